#!/usr/bin/env bash
# Runs a Quarrow script on screen (Xvfb, wxWidgets backend) in a fresh folder
# holding the example schema, and keeps the screenshots.
#
#   run-screen-session.sh QUARROW XSHOT SCRIPT EXAMPLES_DIR SHOTS_DIR
set -euo pipefail
quarrow=$1 xshot=$2 script=$3 examples=$4 shots=$5
here=$(cd "$(dirname "$0")" && pwd)
screen="$here/../screen/run-on-screen.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quarrow-screen.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$examples/tool_crib.exp" "$work/"
cp "$script" "$work/session.txt"
rm -rf "$shots"
mkdir -p "$shots"

cd "$work"
status=0
bash "$screen" --shots "$shots" --xshot "$xshot" --timeout 120 -- "$quarrow" --script session.txt || status=$?
if [ "$status" -ne 0 ]; then
  echo "run-screen-session: quarrow --script ended with status $status" >&2
  exit "$status"
fi
if ! ls "$shots"/*.png >/dev/null 2>&1; then
  echo "run-screen-session: no screenshot was taken in $shots" >&2
  exit 1
fi
[ -s crib.stp ] || { echo "run-screen-session: the export wrote no crib.stp" >&2; exit 1; }
echo "screenshots: $shots"
