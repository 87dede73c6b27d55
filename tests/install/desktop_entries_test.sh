#!/usr/bin/env bash
# The desktop entries: valid by desktop-file-validate, each naming an icon
# that is drawn at every size installed (PNGs of those pixel sizes) and file
# types that the package's MIME definitions define.
#   desktop_entries_test.sh PACKAGING_SOURCE_DIR RENDERED_ICONS_DIR
set -uo pipefail
packaging=$1 icons=$2
fail=0
failure() { echo "FAIL: $*"; fail=1; }

defined_types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$packaging/quarrow-zentor.xml")
for entry in "$packaging"/quarrow.desktop "$packaging"/zentor.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || failure "desktop-file-validate ${entry##*/}: $out"
  [[ -z $out ]] || failure "desktop-file-validate ${entry##*/} warns: $out"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [[ -f $packaging/icons/$icon.svg ]] || failure "${entry##*/}: no drawing icons/$icon.svg"
  for folder in "$icons"/*x*; do
    size=${folder##*/}
    png=$folder/$icon.png
    [[ -f $png ]] || { failure "no $size icon $icon.png"; continue; }
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
      awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [[ "${width}x${height}" == "$size" ]] || failure "$png is ${width}x${height}, not $size"
  done
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [[ $exec_line == *" %f" ]] || failure "${entry##*/}: Exec=$exec_line does not pass the file opened"
  for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    grep -qx -- "$type" <<<"$defined_types" || failure "${entry##*/} names $type, which quarrow-zentor.xml does not define"
  done
done
sizes=$(cd "$icons" && ls -d *x* | sort -n | tr '\n' ' ')
((fail == 0)) && echo "ok: both entries valid; icons at $sizes"
exit $fail
