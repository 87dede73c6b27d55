#!/usr/bin/env bash
# A program started for the screen where no display can be opened says so
# and ends with status 2; it neither crashes nor hangs.
#
#   no-display-test.sh PROGRAM
set -uo pipefail
program=$1
failed=0
# case: DISPLAY value | message expected on standard error
while IFS='|' read -r display message; do
  if [ -z "$display" ]; then
    out=$(env -u DISPLAY QZ_BACKEND=wx timeout 20 "$program" 2>&1)
  else
    out=$(DISPLAY="$display" QZ_BACKEND=wx timeout 20 "$program" 2>&1)
  fi
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF "$message" <<<"$out"; then
    echo "no-display-test: DISPLAY=\"$display\": status $status, output: $out" >&2
    echo "  expected status 2 and: $message" >&2
    failed=1
  fi
done <<'CASES'
|cannot open a window: no display is set (DISPLAY is empty)
:987|cannot open the display ":987" (no X server there, or access refused)
CASES
exit $failed
