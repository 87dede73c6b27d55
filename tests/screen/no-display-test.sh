#!/usr/bin/env bash
# A program started for the screen where no display can be opened says so
# and ends with status 2; it neither crashes nor hangs.
#
#   no-display-test.sh PROGRAM
set -uo pipefail
program=$1
failed=0
# case: DISPLAY value (empty: unset) | QZ_BACKEND (empty: unset, so the
# program picks the on-screen backend itself) | message on standard error
while IFS='|' read -r display backend message; do
  vars=(-u DISPLAY -u QZ_BACKEND)
  [ -n "$display" ] && vars+=("DISPLAY=$display")
  [ -n "$backend" ] && vars+=("QZ_BACKEND=$backend")
  out=$(env "${vars[@]}" timeout 20 "$program" 2>&1)
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF "$message" <<<"$out"; then
    echo "no-display-test: DISPLAY=\"$display\": status $status, output: $out" >&2
    echo "  expected status 2 and: $message" >&2
    failed=1
  fi
done <<'CASES'
||cannot open a window: no display is set (DISPLAY is empty)
|wx|cannot open a window: no display is set (DISPLAY is empty)
:987||cannot open the display ":987" (no X server there, or access refused)
CASES
exit $failed
