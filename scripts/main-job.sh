#!/usr/bin/env bash
# The main job (run by `make run` after the build): Quarrow compiles the
# example schema that ships with the project and one real schema, writes each
# dictionary as a STEP exchange file under out/ and says where it is.
#
#   bash scripts/main-job.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
quarrow="$build/compiler/app/quarrow"
out="$root/out"

if [ ! -x "$quarrow" ]; then
  echo "main-job: $quarrow is missing; build first (make build)" >&2
  exit 2
fi

mkdir -p "$out"
# Quarrow keeps its settings in a folder of this run, not in the user's home.
export QZ_SETTINGS_DIR="$out/settings"

schemas=(
  "compiler/examples/tool_crib.exp"        # our example: every construct the compiler reads
  "runtime/schema/tests/data/ap203.exp"    # a real application protocol schema
)

status=0
for source in "${schemas[@]}"; do
  name=$(basename "$source" .exp)
  target="$out/$name.stp"
  echo "== $source"
  rc=0
  (cd "$root" && "$quarrow" compile "$source" -o "$target" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "main-job: quarrow compile $source ended with status $rc" >&2
    status=1
  elif [ ! -s "$target" ]; then
    echo "main-job: $target was not written" >&2
    status=1
  fi
done

sdai_tool="$build/runtime/sdai-tool"
if [ "$status" -eq 0 ]; then
  echo "== dictionaries written (instances as the toolkit reads them back):"
  for source in "${schemas[@]}"; do
    target="$out/$(basename "$source" .exp).stp"
    if [ -x "$sdai_tool" ]; then
      count=$("$sdai_tool" read "$target" | sed -n 's/^instances //p') || status=1
    else
      count=$(grep -c '^#[0-9]' "$target")
    fi
    echo "   $target ($count instances)"
  done
fi
# The runtime's built-in schemas, as its own EXPRESS reader finds them.
if [ -x "$sdai_tool" ]; then
  echo "== built-in schemas (name, entities, types):"
  (cd "$root" && "$sdai_tool" schema runtime/schemas/*.exp) || status=1
fi
exit "$status"
