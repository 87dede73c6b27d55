#!/usr/bin/env bash
# Shows every dialog resource of PROGRAM on a private X server and measures
# it (the script statement expect-dialogs-fit): the test fails, listing
# them, when a control's text does not fit its control or a one-line edit or
# combo box is not one line high. A screenshot of each dialog stays in SHOTS.
#
#   dialogs-fit-test.sh PROGRAM XSHOT SHOTS
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: dialogs-fit-test.sh PROGRAM XSHOT SHOTS" >&2
  exit 2
fi
program=$1 xshot=$2 shots=$3
here=$(cd "$(dirname "$0")" && pwd)
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/qz-dialogs-fit.XXXXXX")
trap 'rm -rf "$run_dir"' EXIT
echo "expect-dialogs-fit" > "$run_dir/dialogs-fit.script"
mkdir -p "$shots"
exec 9>"$shots/.lock"
flock -w 300 9 || { echo "dialogs-fit-test: $shots is busy" >&2; exit 1; }
rm -f "$shots"/*.png "$shots"/*-windows.txt
(cd "$run_dir" && "$here/run-on-screen.sh" --shots "$shots" --xshot "$xshot" --timeout 90 -- \
  "$program" --backend wx --script dialogs-fit.script)
