#!/usr/bin/env bash
# The steps of view-input-test.sh, run on the private X server it starts.
#
#   view-input-steps.sh QUARROW XSHOT SHOTS SOURCE
set -uo pipefail
program=$1 xshot=$2 shots=$3 source=$4
name=quarrow-view
run_dir=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$run_dir"
}
trap cleanup EXIT
fail() { echo "view-input-test: $*" >&2; exit 1; }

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
click() { xdotool mousemove "$1" "$2" sleep 0.15 click --repeat "${3:-1}" --delay 80 1 || fail "cannot click at $1,$2"; sleep 0.4; }
shot() { sleep 0.3; "$xshot" shot --title "$1" "$shots/$name-$2.png" || fail "no picture of \"$1\""; "$xshot" check "$shots/$name-$2.png" || fail "picture $2 is blank"; }
# The inside of a window: X Y W H.
geometry() {
  xwininfo -id "$(window_of "$1")" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

command -v xdotool >/dev/null && command -v xwininfo >/dev/null || fail "xdotool and xwininfo are needed"

cp "$source" "$run_dir/widget.exp"
unset QZ_BACKEND QZ_SCREENSHOT_DIR
cd "$run_dir" && "$program" widget.exp &
pid=$!
title="widget.exp - Quarrow"
wait_window "$title"
xdotool windowsize "$(window_of "$title")" 900 640
sleep 0.5
read -r fx fy fw fh < <(geometry "$title")
shot "$title" 01-opened

# STEP > Open session: the menu bar's STEP title, then its first item.
click $((fx + 161)) $((fy + 11))
key Down Return
sleep 0.3
shot "$title" 02-session

# F5 compiles the open source: it has an error, so the problem box comes.
key F5
box=$(xdotool search --onlyvisible --name "^Quarrow\$" 2>/dev/null | tail -1)
for _ in $(seq 1 50); do
  [ -n "$box" ] && break
  sleep 0.1
  box=$(xdotool search --onlyvisible --name "^Quarrow\$" 2>/dev/null | tail -1)
done
[ -n "$box" ] || fail "F5 did not compile widget.exp (no problem box)"
sleep 0.4
"$xshot" shot --id "$box" "$shots/$name-03-problem-box.png" || fail "no picture of the problem box"
key Return
wait_gone Quarrow
shot "$title" 04-compiled

# The view: summary line, tree, bar, problems list (header and rows).
read -r fx fy fw fh < <(geometry "$title")
top=$((fy + 50))          # below the menu bar and toolbar: the summary
list_header=$(( fy + 50 + 20 + (fh - 50 - 20 - 22) - ( (fh - 50 - 20 - 22) / 3 > 90 ? (fh - 50 - 20 - 22) / 3 : 90 ) + 6 ))
row1=$((list_header + 28))
row2=$((row1 + 18))

# A double-click on the first problem opens the source at its line.
click $((fx + 300)) "$row1" 2
shot "$title" 05-source-first-problem

# Enter on the second problem opens its line.
click $((fx + 300)) "$row2"
key Return
shot "$title" 06-source-second-problem

# A click on the "Line" heading sorts by line; again, the other way.
click $((fx + 100)) $((list_header + 8))
shot "$title" 07-sorted-by-line
click $((fx + 100)) $((list_header + 8))
shot "$title" 08-sorted-by-line-down

# The bar between tree and list, dragged 120 pixels up.
bar=$((list_header - 3))
xdotool mousemove $((fx + 450)) "$bar" sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove $((fx + 450)) $((bar - 60)) sleep 0.2 mousemove $((fx + 450)) $((bar - 120)) sleep 0.2 mouseup 1
sleep 0.5
shot "$title" 09-bar-dragged

# The bar between tree and source, dragged 150 pixels left.
xdotool mousemove $((fx + 453)) $((fy + 200)) sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove $((fx + 380)) $((fy + 200)) sleep 0.2 mousemove $((fx + 303)) $((fy + 200)) sleep 0.2 mouseup 1
sleep 0.5
shot "$title" 09b-source-bar-dragged

# Typing a name in the tree finds its entity.
click $((fx + 60)) $((fy + 80))
xdotool type --delay 60 "prec"
sleep 0.5
shot "$title" 10-typed-prec

# The source fixed on disk; F5 reads it again: no problem box now.
sed -i "s/TYPE gauge = INTEGER;/TYPE gauge_code = INTEGER;/; s/lenght/length/" "$run_dir/widget.exp"
key F5
sleep 1.5
[ -z "$(xdotool search --onlyvisible --name "^Quarrow\$" 2>/dev/null)" ] || fail "F5 did not read the fixed source again (a problem box came)"
shot "$title" 11-compiled-again

# View > Sort by name.
key alt+v
key n
shot "$title" 12-sorted-by-name

# STEP > Export dictionary: the file dialog takes a typed name.
click $((fx + 161)) $((fy + 11))
key Down Down Return
wait_window "Save As"
key ctrl+a
xdotool type --delay 30 "$run_dir/widget.stp"
key Return
sleep 1
[ -s "$run_dir/widget.stp" ] || fail "the dictionary was not exported"
grep -q "'widget'" "$run_dir/widget.stp" || fail "the export lacks the entity the fixed source declares after its error"
grep -q "'lenght'" "$run_dir/widget.stp" && fail "the export still holds the misspelt type of the first compile"

# File > Exit.
key alt+f x
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "quarrow ended with status $status"

# The next run: the bar stands where it was dragged to.
cd "$run_dir" && "$program" widget.exp &
pid=$!
wait_window "$title"
xdotool windowsize "$(window_of "$title")" 900 640
sleep 0.5
read -r fx fy fw fh < <(geometry "$title")
click $((fx + 161)) $((fy + 11))
key Down Return F5
sleep 1
shot "$title" 13-next-run
key alt+f x
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the second run"
pid=""
echo "view-input-test: open, session, F5, problems, sorting, bar, type-ahead, F5 again, export and the next run work through real input"
