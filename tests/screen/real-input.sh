# real-input.sh: a person at the X server's keyboard and mouse, for screen
# tests run under run-on-screen.sh --wm. Sourced by a test's bash script;
# every step waits for the window it needs, polled by its title.
#
#   ri_fail MESSAGE...           ends the test with status 1 (ri_name names it)
#   ri_wait_window TITLE [SECS]  waits until a window titled TITLE is shown;
#                                prints its id
#   ri_wait_gone TITLE [SECS]    waits until no window titled TITLE is shown
#   ri_wait_until SECS CMD...    polls CMD until it succeeds
#   ri_key KEY...                presses keys (xdotool names: Return, Escape,
#                                Tab, shift+F10, Menu, alt+F4, ctrl+l ...)
#   ri_type TEXT                 types TEXT into the focused window
#   ri_click X Y [BUTTON]        moves the pointer to screen X,Y and clicks
#                                (1 left, 3 right)
#   ri_geometry TITLE            "X Y W H" of the window's inside
#   ri_click_close TITLE         clicks the window manager's close button
#   ri_shot TITLE FILE           a picture of the window
#
# Needs xdotool, xprop and xwininfo (x11-utils) and XSHOT (the project's
# screenshot tool).
ri_name=${ri_name:-screen-test}

ri_fail() {
  echo "$ri_name: $*" >&2
  exit 1
}

ri_wait_until() {
  local secs=$1
  shift
  local tries=$((secs * 10))
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

ri_window_of() {
  xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$" 2>/dev/null | tail -1
}

ri_wait_window() {
  local title=$1 secs=${2:-15} id=""
  for ((i = 0; i < secs * 10; i++)); do
    id=$(ri_window_of "$title")
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || ri_fail "no window titled \"$title\" appeared within $secs s"
  # Mapped is not yet drawn and focused: a moment for the toolkit.
  sleep 0.3
  echo "$id"
}

ri_wait_gone() {
  local title=$1 secs=${2:-15}
  for ((i = 0; i < secs * 10; i++)); do
    [ -z "$(ri_window_of "$title")" ] && return 0
    sleep 0.1
  done
  ri_fail "the window titled \"$title\" is still shown after $secs s"
}

ri_key() {
  for k in "$@"; do
    xdotool key --clearmodifiers "$k" || ri_fail "cannot press $k"
    sleep 0.15
  done
}

ri_type() {
  xdotool type --delay 30 -- "$1" || ri_fail "cannot type \"$1\""
  sleep 0.15
}

ri_click() {
  xdotool mousemove "$1" "$2" sleep 0.1 click "${3:-1}" || ri_fail "cannot click at $1,$2"
  sleep 0.2
}

ri_geometry() {
  local id
  id=$(ri_window_of "$1")
  [ -n "$id" ] || ri_fail "no window titled \"$1\" to measure"
  # xwininfo's absolute corner is the window's own (xdotool's counts the
  # manager's frame in).
  xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# The close button is the right end of the title bar the manager draws above
# the window (openbox's layout ends with it).
ri_click_close() {
  local id x y w h extents top right
  id=$(ri_window_of "$1")
  [ -n "$id" ] || ri_fail "no window titled \"$1\" to close"
  read -r x y w h < <(ri_geometry "$1")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
  right=$(echo "$extents" | cut -d, -f2 | tr -d ' ')
  top=$(echo "$extents" | cut -d, -f3 | tr -d ' ')
  [ -n "$top" ] && [ "$top" -gt 4 ] || ri_fail "the window \"$1\" has no title bar (extents: $extents)"
  ri_click $((x + w + right - 10)) $((y - top / 2))
}

ri_shot() {
  "$XSHOT" shot --title "$1" "$2" || ri_fail "no picture of \"$1\""
}
