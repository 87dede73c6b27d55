"""The example script of python/examples on a real file and on a broken one."""
import subprocess
import sys

from conftest import AP214, AP214_FILES, ROOT

SCRIPT = ROOT / "python" / "examples" / "step_summary.py"


def run(*args):
    return subprocess.run([sys.executable, str(SCRIPT), *map(str, args)], capture_output=True, text=True)


def test_the_summary_lists_products_and_counts_every_instance():
    result = run(AP214_FILES / "as1-oc-214.stp", "--schema", AP214)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0].endswith("as1-oc-214.stp: 6425 instances of schema AUTOMOTIVE_DESIGN")
    assert "product #1903 'bolt' 'bolt'" in lines
    counts = [line.split() for line in lines if not line.startswith(("product ", str(AP214_FILES)))]
    assert sum(int(count) for count, _ in counts) == 6425
    assert counts[0] == ["3506", "cartesian_point"]


def test_a_file_the_toolkit_refuses_is_reported_with_its_place():
    broken = ROOT / "tests" / "zentor" / "data" / "broken.stp"
    result = run(broken)
    assert result.returncode == 1
    assert result.stderr.startswith(f"{broken}:9:29: error: ")
