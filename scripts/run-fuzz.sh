#!/usr/bin/env bash
# Long fuzz runs: every fuzz target of a fuzz build (make fuzz-build) at once,
# each for SECONDS, with its corpus kept in BUILD/fuzz-corpus/NAME between
# runs. Leaks are looked for in the smoke runs only: the targets keep their
# session between inputs, and a leak scan after each input would cost more
# than the input. Each target's log is BUILD/fuzz-logs/NAME.log; findings (crash-*,
# leak-*, timeout-*) land in BUILD/fuzz-findings/NAME/. Prints the totals.
#   scripts/run-fuzz.sh BUILD SECONDS
set -uo pipefail
build=${1:?usage: run-fuzz.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzz.sh BUILD SECONDS}
targets=("$build"/tests/fuzz/fuzz_*)
[[ -x "${targets[0]}" ]] || { echo "no fuzz targets in $build/tests/fuzz (make fuzz-build)"; exit 2; }
pids=()
names=()
for target in "${targets[@]}"; do
  [[ -x "$target" && -f "$target" && "$target" != *.seeds ]] || continue
  name=$(basename "$target")
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-logs" "$build/fuzz-findings/$name"
  read -r -a seeds < <(tr ';' ' ' < "$target.seeds")
  "$target" -max_total_time="$seconds" -max_len=4096 -detect_leaks=0 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$name/" "$build/fuzz-corpus/$name" "${seeds[@]}" \
    > "$build/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "${names[$i]}: FINDING, see $build/fuzz-logs/${names[$i]}.log"
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/${names[$i]}.log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$build/fuzz-logs/${names[$i]}.log" | grep -o '[0-9]*$')
  echo "${names[$i]}: ${runs:-?} executions, ${rate:-?} per second, over ${seconds} s"
done
exit $status
