#!/usr/bin/env bash
# One screen test: plays SCRIPT with PROGRAM on a private X server, then
# checks the windows it showed against EXPECTED and every screenshot for
# being more than one colour. The screenshots stay in SHOTS for people to
# look at. The program runs in a fresh folder holding copies of FILES (a
# folder with what it holds), so that names in the script are relative to it
# and nothing lands in the tree.
#
#   screen-test.sh PROGRAM SCRIPT EXPECTED XSHOT SHOTS [FILES...]
set -uo pipefail
if [ $# -lt 5 ]; then
  echo "usage: screen-test.sh PROGRAM SCRIPT EXPECTED XSHOT SHOTS [FILES...]" >&2
  exit 2
fi
program=$1 script=$2 expected=$3 xshot=$4 shots=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/qz-screen-run.XXXXXX")
trap 'rm -rf "$run_dir"' EXIT
[ $# -gt 0 ] && cp -R "$@" "$run_dir"/
name=$(basename "$program")
mkdir -p "$shots"
# Two builds of the tree may run the same test at once: one at a time per
# screenshot folder.
exec 9>"$shots/.lock"
flock -w 300 9 || { echo "screen-test: $shots is busy" >&2; exit 1; }
rm -f "$shots/$name"-*.png "$shots/$name-windows.txt"

(cd "$run_dir" && "$here/run-on-screen.sh" --shots "$shots" --xshot "$xshot" --timeout 90 -- "$program" --script "$script")
status=$?
if [ "$status" -ne 0 ]; then
  echo "screen-test: $name --script $script ended with status $status" >&2
  exit 1
fi
"$here/check-screen-log.sh" "$shots/$name-windows.txt" "$expected" "$xshot" || exit 1
echo "screen-test: $(grep -c '^window ' "$shots/$name-windows.txt") windows of $name shown as expected; screenshots in $shots"
