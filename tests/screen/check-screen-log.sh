#!/usr/bin/env bash
# Checks what a program showed on screen against what it should have shown.
#
#   check-screen-log.sh LOG EXPECTED XSHOT
#
# LOG is the window log the on-screen backend writes beside its screenshots:
# one "window ..." line per window it showed, with " shot=FILE" naming the
# screenshot, followed by one indented line per control the window really
# holds, geometry after " @ ". The geometry and the shot fields depend on the
# installed fonts and are left out of the comparison with EXPECTED; every
# screenshot named must exist and must not be blank.
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: check-screen-log.sh LOG EXPECTED XSHOT" >&2
  exit 2
fi
log=$1 expected=$2 xshot=$3
if [ ! -s "$log" ]; then
  echo "check-screen-log: $log: no windows were logged" >&2
  exit 1
fi
status=0
if ! diff -u "$expected" <(sed -e 's/ @ .*$//' -e 's/ shot=[^ ]*$//' "$log"); then
  echo "check-screen-log: the windows shown differ from $expected (- expected, + shown)" >&2
  status=1
fi
dir=$(dirname "$log")
shots=0
while read -r shot; do
  shots=$((shots + 1))
  if [ ! -f "$dir/$shot" ]; then
    echo "check-screen-log: screenshot $dir/$shot is missing" >&2
    status=1
  elif ! "$xshot" check "$dir/$shot"; then
    status=1
  fi
done < <(sed -n 's/^window .* shot=\([^ ]*\)$/\1/p' "$log")
if [ "$shots" -eq 0 ]; then
  echo "check-screen-log: $log names no screenshot" >&2
  status=1
fi
exit $status
