#!/usr/bin/env bash
# The programs as a person meets them: started without a script on a private
# X server with a window manager, driven by real X key presses and mouse
# clicks (xdotool), each step waiting for the window it expects.
#
#   real-input-test.sh SCENARIO PROGRAM XSHOT SHOTS INPUT...
#
# SCENARIO  quarrow-menus  every menu of Quarrow, from the keyboard and the
#                          mouse, in each of its states
#           zentor-menus   the same for Zentor, with the class tree's context
#                          menu
#           zentor-tree    the context menu by right-click, Shift+F10 and the
#                          Menu key, each item chosen once and its dialog seen;
#                          typing into a dialog, Enter, Escape and Tab
#           zentor-close   the frame closed by the window manager's close
#                          button, with and without unexported changes
#           zentor-path    a library built by hand, exported, and loaded again
#                          in a new run
# INPUT: the files the scenario opens, copied into its run folder.
#
# Every open menu's items are compared as GTK holds them with what the update
# handlers say (the backend's QZ_MENU_STATES record, menu_states.h).
set -uo pipefail
if [ $# -lt 4 ]; then
  echo "usage: real-input-test.sh SCENARIO PROGRAM XSHOT SHOTS INPUT..." >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$4"
exec "$here/run-on-screen.sh" --wm --shots "$4" --timeout 240 -- bash "$here/real-input-scenarios.sh" "$@"
