#!/usr/bin/env bash
# The main job (run by `make run` after the build): Quarrow compiles the
# example schema that ships with the project and one real schema, writes each
# dictionary as a STEP exchange file under out/ and says where it is; then
# Zentor builds the sample library, shows it and compares it with a second.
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
  (cd "$root" && "$sdai_tool" schema runtime/builtin_schemas/*.exp) || status=1
fi

# Zentor builds the sample library through the script that ships with the
# project, exports it to out/, reads it back in a new process and compares
# it with a second shipped library.
zentor="$build/editor/zentor"
if [ ! -x "$zentor" ]; then
  echo "main-job: $zentor is missing; build first (make build)" >&2
  status=1
else
  script="$root/editor/examples/fastener_library.script"
  catalogue="$out/supplier_catalogue.stp"
  library="$out/fastener_library.stp"
  cp "$root/editor/examples/supplier_catalogue.stp" "$catalogue"
  rm -f "$library"
  echo "== zentor --script editor/examples/fastener_library.script"
  # Names in the script are relative to the folder zentor runs in: out/.
  rc=0
  (cd "$out" && "$zentor" --script "$script" > "$out/fastener_library.transcript" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ] || [ ! -s "$library" ]; then
    echo "main-job: the sample library script ended with status $rc; its transcript:" >&2
    cat "$out/fastener_library.transcript" >&2
    status=1
  else
    echo "== zentor show $library"
    "$zentor" show "$library" || status=1
    echo "== zentor compare $library $catalogue"
    echo "   (the equal codes, the equal synonyms with their pair, the summary)"
    comparison="$out/fastener_library.comparison"
    if "$zentor" compare "$library" "$catalogue" > "$comparison"; then
      awk '/^not-equal /{pair=$0; next}
           /^synonym-equal /{if (pair != "") print pair; pair=""; print; next}
           {print}' "$comparison"
    else
      status=1
    fi
    echo "== library files:"
    echo "   $library (the sample library, built by the script)"
    echo "   $catalogue (the second library it is compared with)"
    echo "   $comparison (every pair compared)"
    echo "   $out/fastener_library.transcript (what the script did)"
  fi
fi
exit "$status"
