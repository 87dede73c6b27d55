#!/usr/bin/env bash
# Quarrow's results view used by a person through real X input (xdotool),
# without a script, under a window manager on a private X server:
#   - a source given on the command line is open before any session, the
#     title names it and the status bar says how to compile it;
#   - STEP > Open session from the menu bar, F5 compiles: the problem box
#     comes and Enter closes it;
#   - a double-click on a problem and Enter on another open the source at
#     their lines; a click on a column heading sorts the list;
#   - the bar between tree and list and the one between tree and source are
#     dragged;
#   - typing a name in the tree finds the entity;
#   - the source is fixed on disk and F5 compiles it again: no problem box;
#     the dictionary exported afterwards holds what the fixed source says;
#   - File > Exit; in the next run the bar is where it was left.
# Pictures of each step go to SHOTS; what the steps change is checked on the
# window titles, the boxes that open and the exported file.
#
#   view-input-test.sh QUARROW XSHOT SHOTS SOURCE
set -uo pipefail
if [ $# -ne 4 ]; then
  echo "usage: view-input-test.sh QUARROW XSHOT SHOTS SOURCE" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$3"
exec "$here/../../screen/run-on-screen.sh" --shots "$3" --timeout 150 --wm -- bash "$here/view-input-steps.sh" "$@"
