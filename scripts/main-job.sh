#!/usr/bin/env bash
# The main job: shows what the build can do so far.
set -euo pipefail
build=${1:-build}
if [ -x "$build/runtime/sdai-tool" ]; then
  "$build/runtime/sdai-tool" schema runtime/schemas/*.exp
fi
