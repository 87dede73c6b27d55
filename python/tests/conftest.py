"""Paths the module's tests share: the project's data files and sdai-tool.

ctest runs these tests with PYTHONPATH naming the build's module folder and
STEPSDAI_SDAI_TOOL naming the build's sdai-tool.
"""
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(os.environ.get("STEPSDAI_ROOT", pathlib.Path(__file__).resolve().parents[2]))
DATA = ROOT / "python" / "tests" / "data"
AP214 = ROOT / "runtime" / "schema" / "tests" / "data" / "AP214E3_2010.exp"
AP214_FILES = ROOT / "runtime" / "p21" / "tests" / "data" / "ap214"
VALUES_SCHEMA = ROOT / "runtime" / "p21" / "tests" / "data" / "values" / "p21_values.exp"
VALUES_FILE = DATA / "values.stp"


def sdai_tool():
    tool = os.environ.get("STEPSDAI_SDAI_TOOL")
    if not tool:
        pytest.fail("STEPSDAI_SDAI_TOOL does not name sdai-tool (ctest sets it)")
    return tool


def run_python(code, *args, timeout=600):
    """Runs `code` in a new interpreter with the same module path; a crash
    there shows as a signal in the return code instead of ending the tests."""
    return subprocess.run([sys.executable, "-c", code, *map(str, args)], capture_output=True, text=True,
                          timeout=timeout, env=dict(os.environ))
