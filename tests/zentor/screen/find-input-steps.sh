#!/usr/bin/env bash
# The steps of find-input-test.sh, run on the private X server it starts.
#
#   find-input-steps.sh ZENTOR XSHOT SHOTS LIBRARY
set -uo pipefail
program=$1 xshot=$2 shots=$3 library=$4
name=zentor-find
run_dir=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$run_dir"
}
trap cleanup EXIT
fail() { echo "find-input-test: $*" >&2; exit 1; }

# A window by its whole title, or nothing.
window_of() {
  xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$" 2>/dev/null | tail -1
}
wait_window() {
  for _ in $(seq 1 150); do
    [ -n "$(window_of "$1")" ] && { sleep 0.4; return 0; }
    sleep 0.1
  done
  fail "no window titled \"$1\" appeared"
}
wait_gone() {
  for _ in $(seq 1 100); do
    [ -z "$(window_of "$1")" ] && return 0
    sleep 0.1
  done
  fail "the window titled \"$1\" is still shown"
}
key() { for k in "$@"; do xdotool key --clearmodifiers "$k" || fail "cannot press $k"; sleep 0.3; done; }
type_text() { xdotool type --delay 40 "$1" || fail "cannot type $1"; sleep 0.3; }
shot() {
  sleep 0.3
  "$xshot" shot --id "$(window_of "$1")" "$shots/$name-$2.png" || { "$xshot" list >&2; fail "no picture of \"$1\""; }
  "$xshot" check "$shots/$name-$2.png" || fail "picture $2 is blank"
}
# Ctrl+F, the text typed over the last one (the dialog's picture when a
# name is given), Enter.
find_text() {
  key ctrl+f
  wait_window Find
  key ctrl+a
  type_text "$1"
  [ $# -gt 1 ] && shot Find "$2"
  key Return
  wait_gone Find
}
# F2 on the selected class, its new code, Enter.
rename_to() {
  key F2
  key ctrl+a
  type_text "$1"
  key Return
}

command -v xdotool >/dev/null || fail "xdotool is needed"

cp "$library" "$run_dir/find.stp"
unset QZ_BACKEND QZ_SCREENSHOT_DIR
cd "$run_dir" && "$program" find.stp &
pid=$!
wait_window Information
key Return
title="find.stp - Zentor"
wait_window "$title"
xdotool windowsize "$(window_of "$title")" 700 480
sleep 0.5
shot "$title" 01-loaded

# Bolt's branch collapsed with Left: Find opens it to reach Anchor.
key Down Left
shot "$title" 02-collapsed
find_text plug 03-find-dialog
shot "$title" 04-found-plug
rename_to "Wall plug"

# "screw" from Anchor on: Wood screw, F3 round to Bolt (by a synonym),
# Shift+F3 back round to Wood screw.
find_text screw
key F3 shift+F3
shot "$title" 05-shift-f3
rename_to "Screw for wood"

# Nothing holds it: the status bar says so.
find_text Rivet
shot "$title" 06-not-found

key ctrl+s
sleep 1
grep -q "CLASS_BSU('Wall plug'" "$run_dir/find.stp" || fail "Find of \"plug\" did not select Anchor"
grep -q "CLASS_BSU('Screw for wood'" "$run_dir/find.stp" || fail "F3 and Shift+F3 did not end on Wood screw"
grep -q "CLASS_BSU('Bolt'" "$run_dir/find.stp" || fail "Bolt was renamed"

# File > Exit: saved, so no question.
key alt+f x
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "zentor ended with status $status"
echo "find-input-test: Ctrl+F, F3, Shift+F3 and the not-found message work through real input"
