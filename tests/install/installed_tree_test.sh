#!/usr/bin/env bash
# The installed tree: `cmake --install BUILD --prefix P` into a fresh folder,
# then the three programs run from another folder on public files, with the
# source and build trees hidden behind empty folders (a private mount
# namespace) where the machine allows it, so that anything they still read
# from there fails here.
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/qz-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix run=$work/run
mkdir -p "$run"
for tree in "$source" "$build"; do
  case "$work/" in "$tree"/*) echo "FAIL: the test folder $work lies inside $tree"; exit 1;; esac
done

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

fail=0
expect_file() {
  [[ -f $prefix/$1 ]] || { echo "FAIL: not installed: $1"; fail=1; }
}
for f in bin/quarrow bin/zentor bin/sdai-tool \
         share/quarrow-zentor/schemas/INDEX.tsv share/quarrow-zentor/schemas/AP214E3_2010.exp \
         share/quarrow-zentor/schemas/built-in/sdai_dictionary_schema.exp \
         share/quarrow-zentor/schemas/built-in/iso13584_library_schema.exp \
         share/quarrow-zentor/examples/tool_crib.exp \
         share/quarrow-zentor/examples/supplier_catalogue.stp \
         share/doc/quarrow-zentor/README.md \
         share/applications/quarrow.desktop share/applications/zentor.desktop \
         share/mime/packages/quarrow-zentor.xml \
         share/icons/hicolor/scalable/apps/quarrow.svg share/icons/hicolor/48x48/apps/zentor.png \
         share/man/man1/quarrow.1.gz share/man/man1/zentor.1.gz share/man/man1/sdai-tool.1.gz \
         share/bash-completion/completions/quarrow share/bash-completion/completions/sdai-tool; do
  expect_file "$f"
done
((fail == 0)) || exit 1

# Public files the programs read below, copied before the trees are hidden.
cp "$source/runtime/schema/tests/data/ap203.exp" "$source/runtime/schema/tests/data/AP214E3_2010.exp" \
   "$source/runtime/p21/tests/data/ap214/FOOT.stp" "$source/tests/zentor/data/fasteners.stp" "$run/"

cat > "$work/checks.sh" <<'CHECKS'
set -uo pipefail
prefix=$1 run=$2
cd "$run"
fail=0
# check NAME EXPECTED-STATUS PATTERN COMMAND...: the command's status and a
# line of its output (standard output and error together) matching PATTERN.
check() {
  local name=$1 status=$2 pattern=$3; shift 3
  local out got=0
  out=$("$@" 2>&1) || got=$?
  if [[ $got != "$status" ]] || ! grep -Eq -- "$pattern" <<<"$out"; then
    echo "FAIL: $name: exit $got (wanted $status), output without /$pattern/:"
    sed 's/^/    /' <<<"$out" | head -20
    fail=1
  else
    echo "ok: $name"
  fi
}
bin=$prefix/bin share=$prefix/share/quarrow-zentor
check "quarrow --version" 0 '^Quarrow 1\.0$' "$bin/quarrow" --version
check "quarrow compile the installed example" 0 '^summary: entities=[1-9]' \
  "$bin/quarrow" compile "$share/examples/tool_crib.exp" -o tool_crib.stp
check "quarrow compile AP203" 0 '^summary: entities=[1-9][0-9]+' "$bin/quarrow" compile ap203.exp -o ap203.stp
check "sdai-tool reads the dictionary written" 0 'instances' "$bin/sdai-tool" read ap203.stp
check "sdai-tool reads the installed schemas" 0 'iso13584_library_schema' "$bin/sdai-tool" schema "$share"/schemas/built-in/*.exp
check "sdai-tool reads an AP214 file" 0 'instances' "$bin/sdai-tool" read FOOT.stp --schema AP214E3_2010.exp
# The schema an exchange file names is found among the installed ones, beside
# the program's bin folder (the build tree it falls back on is hidden).
check "sdai-tool finds the AP214 schema by name where it is installed" 0 \
  "^schema AUTOMOTIVE_DESIGN $share/schemas/AP214E3_2010.exp\$" "$bin/sdai-tool" read FOOT.stp
check "sdai-tool schemas lists the installed folder" 0 "^AUTOMOTIVE_DESIGN	$share/schemas/AP214E3_2010.exp\$" \
  "$bin/sdai-tool" schemas
check "sdai-tool copies it" 0 '' "$bin/sdai-tool" copy FOOT.stp FOOT-copy.stp --schema AP214E3_2010.exp
check "zentor show a library" 0 '^library ' "$bin/zentor" show fasteners.stp
check "zentor show the installed example" 0 '^library Second Supplier Catalogue' \
  "$bin/zentor" show "$share/examples/supplier_catalogue.stp"
check "zentor compare" 0 '^summary: pairs=[1-9]' "$bin/zentor" compare fasteners.stp "$share/examples/supplier_catalogue.stp"
check "the installed example script builds and exports its library" 0 '^script held$' \
  "$bin/zentor" --script "$share/examples/fastener_library.script"
check "the library it exported" 0 '^library ' "$bin/zentor" show fastener_library.stp
for tree in "${@:3}"; do
  if [[ -d $tree && -n $(ls -A "$tree") ]]; then echo "FAIL: $tree is not hidden"; fail=1; fi
done
exit $fail
CHECKS

hide=()
if unshare --mount --propagation private true 2>/dev/null; then
  hide=(unshare --mount --propagation private)
  script="mount -t tmpfs -o size=1m none '$source'"
  case "$build/" in "$source"/*) ;; *) script+=" && mount -t tmpfs -o size=1m none '$build'";; esac
  if "${hide[@]}" sh -c "$script" 2>/dev/null; then
    echo "the source and build trees are hidden while the installed programs run"
  else
    echo "note: cannot mount over the trees here; the installed programs run with them in place"
    hide=()
  fi
else
  echo "note: no private mount namespace here; the installed programs run with the trees in place"
fi
if ((${#hide[@]})); then
  "${hide[@]}" bash -c "$script && exec bash '$work/checks.sh' '$prefix' '$run' '$source' '$build'"
else
  bash "$work/checks.sh" "$prefix" "$run"
fi
