#!/usr/bin/env bash
# Runs one command on a private X server (Xvfb) and always stops the server.
#
#   run-on-screen.sh [--shots DIR] [--xshot PATH] [--timeout SECONDS] [--size WxH]
#                    [--wm] -- COMMAND [ARGS...]
#
# --wm runs a window manager (openbox) on the server, so windows get frames
# with close buttons and are placed and focused as on a desktop.
#
# The command sees:
#   DISPLAY, XAUTHORITY        the private server, with its own cookie
#   HOME, XDG_CONFIG_HOME,     a fresh settings folder, so no run touches the
#   QZ_SETTINGS_DIR            user's settings (and ~/.config always exists)
#   QZ_BACKEND=wx              the programs put their windows on screen even
#                              when they run a --script
#   QZ_SCREENSHOT_DIR=DIR      where the on-screen backend saves a PNG of every
#                              window it shows (default: screenshots/ at the
#                              project root)
#   QZ_XSHOT=PATH              the screenshot tool the backend runs (--xshot,
#                              else $XSHOT, else xshot on the PATH)
# Exit status: the command's; 124 when it ran out of time; 3 when no X
# server could be started.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
shots="$root/screenshots"
limit=60
size=1280x1024
wm=0
xshot=${XSHOT:-$(command -v xshot || true)}

while [ $# -gt 0 ]; do
  case "$1" in
    --shots) shots=$2; shift 2 ;;
    --xshot) xshot=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --wm) wm=1; shift ;;
    --) shift; break ;;
    *) echo "run-on-screen: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: run-on-screen.sh [--shots DIR] [--xshot PATH] [--timeout SECONDS] [--size WxH] [--wm] -- COMMAND [ARGS...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
  echo "run-on-screen: Xvfb and xauth are needed (Debian packages xvfb, xauth)" >&2
  exit 3
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qz-screen.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -9 "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export XAUTHORITY="$work/Xauthority"
touch "$XAUTHORITY"
cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')

# Pick a free display number; parallel runs race for the lock, so a server
# that gives up at once is retried on the next number.
start=$(( 100 + RANDOM % 400 ))
display=""
for (( n = start; n < start + 40; n++ )); do
  [ -e "/tmp/.X$n-lock" ] && continue
  xauth -q add ":$n" . "$cookie" 2>/dev/null
  rm -f "$work/ready"
  Xvfb ":$n" -auth "$XAUTHORITY" -screen 0 "${size}x24" -nolisten tcp -noreset \
       -displayfd 3 3>"$work/ready" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/ready" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$work/ready" ]; then
    display=":$n"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
if [ -z "$display" ]; then
  echo "run-on-screen: could not start Xvfb; its last words:" >&2
  cat "$work/xvfb.log" >&2 2>/dev/null
  exit 3
fi

mkdir -p "$work/home/.config" "$shots"
export DISPLAY="$display"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export QZ_SETTINGS_DIR="$work/home/.config"
export QZ_BACKEND=wx
export QZ_SCREENSHOT_DIR="$shots"
[ -n "$xshot" ] && export QZ_XSHOT="$xshot"
export NO_AT_BRIDGE=1
export GSETTINGS_BACKEND=memory  # no desktop settings service to write to
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY

if [ "$wm" -eq 1 ]; then
  if ! command -v openbox >/dev/null || ! command -v xprop >/dev/null; then
    echo "run-on-screen: --wm needs openbox and xprop (Debian packages openbox, x11-utils)" >&2
    exit 3
  fi
  # A configuration of its own: no desktop menu, no user's settings.
  mkdir -p "$work/home/.config/openbox"
  cat >"$work/home/.config/openbox/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <theme><titleLayout>NLIMC</titleLayout></theme>
</openbox_config>
RC
  openbox --config-file "$work/home/.config/openbox/rc.xml" --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # The manager is up once it names itself on the root window.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "run-on-screen: the window manager did not start; its last words:" >&2
    cat "$work/wm.log" >&2 2>/dev/null
    exit 3
  fi
fi

timeout --kill-after=5 "$limit" "$@"
status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "run-on-screen: \"$*\" did not finish within $limit seconds" >&2
  status=124
fi
exit "$status"
