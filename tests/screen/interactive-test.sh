#!/usr/bin/env bash
# A program started for a person, without a script: its frame comes up, the
# keyboard opens Help > About through the menu bar, Enter closes the About
# box, and File > Exit ends the program with status 0.
#
#   interactive-test.sh PROGRAM XSHOT INPUT SHOTS FRAME_TITLE ABOUT_TITLE
set -uo pipefail
if [ $# -ne 6 ]; then
  echo "usage: interactive-test.sh PROGRAM XSHOT INPUT SHOTS FRAME_TITLE ABOUT_TITLE" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$4"
exec "$here/run-on-screen.sh" --shots "$4" --timeout 90 -- bash -c '
program=$1 xshot=$2 input=$3 shots=$4 frame=$5 about=$6
name=$(basename "$program")
run_dir=$(mktemp -d)
trap "rm -rf \"$run_dir\"" EXIT
unset QZ_BACKEND QZ_SCREENSHOT_DIR
cd "$run_dir" && "$program" &
pid=$!
fail() { echo "interactive-test: $name: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
"$xshot" find "$frame" --timeout 20 >/dev/null || fail "no window titled \"$frame\" appeared"
sleep 0.5
geometry=$("$xshot" list | grep -F " shown $frame" | tail -1 | cut -d" " -f2)
size=${geometry%%+*}; pos=${geometry#*+}
x=$(( ${pos%%+*} + ${size%%x*} / 2 )); y=$(( ${pos#*+} + ${size#*x} / 2 ))
"$input" move "$x" "$y" wait 200 || fail "cannot move the pointer"
"$xshot" shot --title "$frame" "$shots/$name-interactive-frame.png" || fail "no picture of the frame"
"$xshot" check "$shots/$name-interactive-frame.png" || fail "the frame is blank"
"$input" key Alt+H wait 400 key a
"$xshot" find "$about" --timeout 10 >/dev/null || fail "Help > About did not open \"$about\""
sleep 0.3
"$xshot" shot --title "$about" "$shots/$name-interactive-about.png" || fail "no picture of the About box"
"$input" key Return wait 500
for _ in $(seq 1 30); do
  "$xshot" find "$about" >/dev/null 2>&1 || break
  sleep 0.2
done
"$xshot" find "$about" >/dev/null 2>&1 && fail "Enter did not close \"$about\""
"$input" key Alt+F wait 400 key x
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "ended with status $status"
echo "interactive-test: $name: frame, About box and Exit work from the keyboard"
' interactive-test "$@"
