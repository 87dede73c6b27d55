#!/usr/bin/env bash
# Long fuzz runs: every fuzz target of a fuzz build (make fuzz-build) at once,
# each for SECONDS, with its corpus kept in BUILD/fuzz-corpus/NAME between
# runs. FUZZ_WORKERS processes fuzz each target (default 1);
# FUZZ_WORKERS_<target>, e.g. FUZZ_WORKERS_quarrow_compile=8, sets it for one
# target. The workers share the target's corpus folder and take each other's
# finds from it. Leaks are looked for in the smoke runs only: the targets
# keep their session between inputs, and a leak scan after each input would
# cost more than the input. Worker K's log is BUILD/fuzz-logs/NAME-K.log;
# findings (crash-*, leak-*, timeout-*) land in BUILD/fuzz-findings/NAME/.
# Prints each target's totals.
#   scripts/run-fuzz.sh BUILD SECONDS
set -uo pipefail
build=${1:?usage: run-fuzz.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzz.sh BUILD SECONDS}
targets=("$build"/tests/fuzz/fuzz_*)
[[ -x "${targets[0]}" ]] || { echo "no fuzz targets in $build/tests/fuzz (make fuzz-build)"; exit 2; }
pids=()
owners=()
names=()
for target in "${targets[@]}"; do
  [[ -x "$target" && -f "$target" ]] || continue
  name=$(basename "$target")
  workers_var="FUZZ_WORKERS_${name#fuzz_}"
  workers=${!workers_var:-${FUZZ_WORKERS:-1}}
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-logs" "$build/fuzz-findings/$name"
  rm -f "$build/fuzz-logs/$name"-*.log
  read -r -a seeds < <(tr ';' ' ' < "$target.seeds")
  read -r -a options < <(tr ';' ' ' < "$target.options")
  for ((k = 1; k <= workers; k++)); do
    "$target" -max_total_time="$seconds" -max_len=4096 -detect_leaks=0 -timeout=20 -print_final_stats=1 \
      -reload=1 "${options[@]}" -artifact_prefix="$build/fuzz-findings/$name/" \
      "$build/fuzz-corpus/$name" "${seeds[@]}" > "$build/fuzz-logs/$name-$k.log" 2>&1 &
    pids+=($!)
    owners+=("$name")
  done
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "${owners[$i]}: FINDING, see the logs $build/fuzz-logs/${owners[$i]}-*.log"
  fi
done
for name in "${names[@]}"; do
  logs=("$build/fuzz-logs/$name"-*.log)
  runs=$(cat "${logs[@]}" | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' | awk '{ s += $1 } END { print s }')
  rate=$(cat "${logs[@]}" | grep -o 'stat::average_exec_per_sec: *[0-9]*' | grep -o '[0-9]*$' | awk '{ s += $1 } END { print s }')
  echo "$name: ${runs:-?} executions over ${#logs[@]} workers, ${rate:-?} per second in all, over ${seconds} s"
done
exit $status
