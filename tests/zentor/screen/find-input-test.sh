#!/usr/bin/env bash
# Zentor's Find used by a person through real X input (xdotool), without a
# script, under a window manager on a private X server: a library named on
# the command line is loaded; Ctrl+F, a part of a synonym and Enter select
# its class below a collapsed branch; Ctrl+F with another text, F3 and
# Shift+F3 go on and back through its matches; a text nothing holds is said
# in the status bar. Each class found is renamed with F2 and the library
# saved with Ctrl+S, so the saved file shows which class was selected.
# Pictures of each step go to SHOTS.
#
#   find-input-test.sh ZENTOR XSHOT SHOTS LIBRARY
set -uo pipefail
if [ $# -ne 4 ]; then
  echo "usage: find-input-test.sh ZENTOR XSHOT SHOTS LIBRARY" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$3"
exec "$here/../../screen/run-on-screen.sh" --shots "$3" --timeout 120 --wm -- bash "$here/find-input-steps.sh" "$@"
