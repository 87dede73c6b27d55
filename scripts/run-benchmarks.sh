#!/usr/bin/env bash
# Runs every benchmark the build made (make bench). Figures go to stdout and,
# as JSON, to BUILD/bench-results/.
set -euo pipefail
build=${1:-build}
out="$build/bench-results"
mkdir -p "$out"
found=0
for bin in "$build"/bench/bench_*; do
  [ -x "$bin" ] || continue
  found=1
  name=$(basename "$bin")
  echo "== $name"
  "$bin" --benchmark_out="$out/$name.json" --benchmark_out_format=json
done
[ "$found" -eq 1 ] || { echo "no benchmarks in $build/bench (is Google Benchmark installed?)" >&2; exit 1; }
