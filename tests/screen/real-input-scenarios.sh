#!/usr/bin/env bash
# The scenarios of real-input-test.sh, run on its X server with its window
# manager: SCENARIO PROGRAM XSHOT SHOTS INPUT...
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scenario=$1 program=$(realpath "$2") XSHOT=$(realpath "$3") shots=$(realpath "$4")
shift 4
export XSHOT
ri_name="real-input $scenario"
# shellcheck source=tests/screen/real-input.sh
source "$here/real-input.sh"
[ -n "${REAL_INPUT_TRACE:-}" ] && set -x

# The programs run for a person: no script, no recorder of their own.
unset QZ_BACKEND QZ_SCREENSHOT_DIR
run_dir=$(mktemp -d)
pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$run_dir"
}
trap finish EXIT
for input in "$@"; do cp -r "$input" "$run_dir/" || ri_fail "cannot copy $input"; done
# What the program said, shown when the scenario fails.
ri_fail() {
  echo "$ri_name: $*" >&2
  "$XSHOT" shot "$shots/$scenario-failure.png" 2>/dev/null && echo "  the screen then: $shots/$scenario-failure.png" >&2
  [ -s "$run_dir/program.log" ] && grep -v "^$" "$run_dir/program.log" | sed "s/^/  program: /" >&2
  [ -s "$states" ] && tail -5 "$states" | sed "s/^/  record: /" >&2
  exit 1
}
states=$run_dir/menu-states.txt
export QZ_MENU_STATES=$states
name=$(basename "$program")
title_of() { echo "Untitled - ${name^}"; }
frame=$(title_of)

# The program's frame, whatever document its title names: its id, its title.
frame_id() { xdotool search --onlyvisible --name " - ${name^}\$" 2>/dev/null | tail -1; }
frame_title() {
  local id
  id=$(frame_id)
  [ -n "$id" ] || ri_fail "no frame of ${name^} is shown"
  xdotool getwindowname "$id"
}

frame_shot() {
  local id
  id=$(frame_id)
  [ -n "$id" ] || ri_fail "no frame of ${name^} to photograph"
  "$XSHOT" shot --id "$id" "$1" || ri_fail "no picture of the frame"
}

start_program() {
  touch "$states"
  (cd "$run_dir" && exec "$program" >>"$run_dir/program.log" 2>&1) &
  pid=$!
  ri_wait_window "$frame" 20 >/dev/null
}

# The program ends within a few seconds, with status 0.
wait_ended() {
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && ri_fail "the program did not end"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || ri_fail "the program ended with status $status"
}

# ---- the menu record ----------------------------------------------------------------

entries() { grep -c '^open ' "$states"; }
last_line() { tail -1 "$states"; }
# The last entry of the record, from its "open" line on.
last_entry() { awk '/^open /{buf=""} {buf=buf $0 "\n"} END{printf "%s", buf}' "$states"; }

# Waits for a menu entry after the first $1 ones whose title is $2.
wait_entry() {
  local before=$1 title=$2
  for _ in $(seq 1 50); do
    if [ "$(entries)" -gt "$before" ]; then
      last_entry | head -1 | grep -qF "open ${3:-bar} \"$title\"" && return 0
    fi
    sleep 0.1
  done
  ri_fail "the menu \"$title\" did not open (last: $(last_entry | head -1))"
}

# Closes the open menus: Escape until the record says closed.
close_menus() {
  for _ in 1 2 3; do
    ri_key Escape
    for _ in $(seq 1 10); do
      [ "$(last_line)" = close ] && return 0
      sleep 0.1
    done
  done
  ri_fail "Escape did not close the menu"
}

# The bar's menus in order, as the record names them.
case $name in
  quarrow) bar=("&File" "&Edit" "&View" "&Help" "STEP" "EXPRESS") ;;
  zentor) bar=("&File" "&Edit" "&View" "&Help" "STEP" "Library") ;;
  *) ri_fail "no menu bar known for $name" ;;
esac

# Opens menu number $1 of the bar from the keyboard: F10, then Right.
open_by_keys() {
  local before
  before=$(entries)
  ri_key F10
  for ((r = 0; r < $1; r++)); do ri_key Right; done
  wait_entry "$before" "${bar[$1]}"
}

# The pointer on a menu's title: just above where its window opened.
declare -A title_at
open_by_mouse() {
  local before at
  before=$(entries)
  at=${title_at[$1]:-}
  [ -n "$at" ] || ri_fail "the title of \"${bar[$1]}\" has no known place"
  ri_click "${at%,*}" "${at#*,}"
  wait_entry "$before" "${bar[$1]}"
}

remember_title() {
  local at
  at=$(last_entry | head -1 | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\)$/\1 \2/p')
  [ -n "$at" ] || ri_fail "the record gives no place for \"${bar[$1]}\""
  read -r x y <<<"$at"
  title_at[$1]="$((x + 12)),$((y - 9))"
}

# Each item of the last entry shows the state its update handler gives.
check_entry() {
  local wrong
  wrong=$(last_entry | grep ' item ' | awk '{s=$(NF-1); r=$NF; sub("shown=","",s); sub("routed=","",r); if (s != r) print}')
  [ -z "$wrong" ] || ri_fail "in $(last_entry | head -1) (${1:-}) the toolkit and the update handlers differ:
$wrong"
}

# expect_items STATE "LABEL=enabled" "LABEL=greyed" ...: items of the last entry.
expect_items() {
  local state=$1
  shift
  for want in "$@"; do
    local label=${want%=*} value=${want##*=} line
    line=$(last_entry | grep -F " \"$label" | head -1)
    [ -n "$line" ] || ri_fail "$state: $(last_entry | head -1) has no item \"$label\""
    echo "$line" | grep -q "shown=$value " || ri_fail "$state: \"$label\" is not $value: $line"
  done
}

# Every menu of the bar from the keyboard and from the mouse; the items
# named for a menu ("INDEX:LABEL=STATE") are checked too.
check_bar() {
  local state=$1
  shift
  for ((m = 0; m < ${#bar[@]}; m++)); do
    open_by_keys "$m"
    check_entry "$state, from the keyboard"
    remember_title "$m"
    for want in "$@"; do [ "${want%%:*}" = "$m" ] && expect_items "$state" "${want#*:}"; done
    close_menus
    open_by_mouse "$m"
    check_entry "$state, from the mouse"
    for want in "$@"; do [ "${want%%:*}" = "$m" ] && expect_items "$state" "${want#*:}"; done
    close_menus
  done
  echo "$ri_name: $state: every menu opened from the keyboard and the mouse, each item as its update handler says"
}

# In the open menu, Down until the item of command $1 is highlighted, then
# Return.
choose_item() {
  for _ in $(seq 1 12); do
    if last_entry | grep -q "^  highlight $1\$" && [ "$(last_entry | grep '^  highlight' | tail -1)" = "  highlight $1" ]; then
      ri_key Return
      return 0
    fi
    ri_key Down
  done
  ri_fail "no item of command $1 could be reached with Down in $(last_entry | head -1)"
}

# choose MENU_INDEX COMMAND: the command through the menu bar, by keys.
choose() {
  open_by_keys "$1"
  expect_command_enabled "$2"
  choose_item "$2"
}

expect_command_enabled() {
  last_entry | grep -q "item $1 .* shown=enabled " || ri_fail "command $1 is not enabled in $(last_entry | head -1)"
}

# A file dialog titled $1: the path typed into its location field.
answer_file_dialog() {
  ri_wait_window "$1" >/dev/null
  ri_key ctrl+l
  ri_type "$2"
  ri_key Return
  ri_wait_gone "$1"
}

# ---- Quarrow -------------------------------------------------------------------------

quarrow_menus() {
  start_program
  local edit=("1:&Undo=greyed" "1:Cu&t=greyed" "1:&Copy=greyed" "1:&Paste=greyed")
  check_bar "at start" "${edit[@]}" "4:Open session=enabled" "4:Export dictionary=greyed" "5:compile=greyed"
  choose 4 32771  # STEP > Open session
  sleep 0.3
  check_bar "session open" "${edit[@]}" "4:Open session=greyed" "4:Export dictionary=greyed" "5:compile=enabled"
  choose 5 32773  # EXPRESS > compile
  answer_file_dialog Open "$run_dir/tool_crib.exp"
  sleep 0.5
  check_bar "compiled" "${edit[@]}" "4:Open session=greyed" "4:Export dictionary=enabled" "5:compile=enabled"
  frame_shot "$shots/quarrow-real-input-compiled.png"
  ri_key alt+f
  ri_key x
  wait_ended
}

# ---- Zentor --------------------------------------------------------------------------

readonly IdOpenSession=32771 IdNew=32772 IdLoad=32773 IdExport=32776 IdLoadSupplier=32778
readonly IdAdd=32798 IdDelete=32799 IdEditName=32802 IdSynonyms=32803 IdViews=32804 IdProperties=32805
readonly context_items=(IdAdd IdDelete IdEditName IdSynonyms IdViews IdProperties)

zentor_open_session() {
  choose 4 $IdOpenSession
  answer_file_dialog Open "$run_dir/site.rpd"
}

# Library > New with the library's name and a supplier typed in.
zentor_new() {
  choose 5 $IdNew
  ri_wait_window Information >/dev/null
  [ -n "${1:-}" ] && ri_key ctrl+a && ri_type "$1"
  if [ -n "${2:-}" ]; then
    # Edit Supplier data is the fourth stop of Tab; the supplier's ID and
    # name follow it.
    ri_key Tab Tab Tab space Tab
    ri_type "$2"
    ri_key Tab
    ri_type "$3"
  fi
  ri_shot Information "$shots/zentor-real-input-information.png"
  ri_key Return
  ri_wait_gone Information
}

# The context menu is open: its six items are there and enabled.
expect_context_menu() {
  check_entry "$1"
  for id in "${context_items[@]}"; do expect_command_enabled "${!id}"; done
}

# A click on the tree's empty middle gives it the focus, and its first item
# is selected.
focus_tree() {
  local title
  title=$(frame_title)
  read -r x y w h < <(ri_geometry "$title")
  ri_click $((x + w / 2)) $((y + h / 2))
}

# The place of the selected item's label: the menu from the keys opens below
# its left end.
item_place=""
context_by_keys() {
  local before
  before=$(entries)
  ri_key "$1"
  wait_entry "$before" "" popup
  local at
  at=$(last_entry | head -1 | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\)$/\1 \2/p')
  read -r x y <<<"$at"
  item_place="$((x + 15)) $((y - 6))"
}

context_by_mouse() {
  local before
  before=$(entries)
  read -r x y <<<"$1"
  ri_click "$x" "$y" 3
  wait_entry "$before" "" popup
}

zentor_menus() {
  start_program
  local edit=("1:&Undo=greyed" "1:Cu&t=greyed" "1:&Copy=greyed" "1:&Paste=greyed")
  check_bar "no session" "${edit[@]}" "4:Open session=enabled" "4:Save repository=greyed" \
    "5:New=greyed" "5:Load=greyed" "5:open=greyed" "5:compile=greyed" "5:Load Supplier Library=greyed" \
    "5:export=greyed" "5:Compiling=enabled"
  zentor_open_session
  check_bar "session open" "${edit[@]}" "4:Open session=greyed" "4:Save repository=greyed" \
    "5:New=enabled" "5:Load=enabled" "5:open=greyed" "5:compile=greyed" "5:Load Supplier Library=greyed" \
    "5:export=greyed" "5:Compiling=enabled"
  zentor_new
  check_bar "library open" "${edit[@]}" "4:Open session=greyed" "5:New=greyed" "5:Load=greyed" \
    "5:compile=greyed" "5:Load Supplier Library=enabled" "5:export=enabled" "5:Compiling=enabled"
  # The root item selected; its context menu from the keys and the mouse.
  focus_tree
  context_by_keys shift+F10
  expect_context_menu "library open, Shift+F10"
  close_menus
  context_by_mouse "$item_place"
  expect_context_menu "library open, right-click"
  close_menus
  choose 5 $IdLoadSupplier
  answer_file_dialog Open "$run_dir/fasteners.stp"
  sleep 0.5
  check_bar "supplier loaded" "${edit[@]}" "4:Open session=greyed" "5:New=greyed" "5:Load=greyed" \
    "5:compile=enabled" "5:Load Supplier Library=greyed" "5:export=enabled" "5:Compiling=enabled"
  context_by_keys shift+F10
  expect_context_menu "supplier loaded, Shift+F10"
  close_menus
  frame_shot "$shots/zentor-real-input-supplier.png"
}

# choose_in_context COMMAND: the open context menu's item, by Down and Return.
choose_in_context() {
  expect_command_enabled "$1"
  choose_item "$1"
}

# A dialog titled $1 shows and is photographed; $2 the keys that close it.
dialog_seen() {
  ri_wait_window "$1" >/dev/null
  ri_shot "$1" "$shots/zentor-real-input-$(echo "$1" | tr 'A-Z ' 'a-z-').png"
  shift
  [ $# -gt 0 ] && ri_key "$@"
}

# Library > export to $1 (a path in the run folder), through the save dialog.
zentor_export() {
  choose 5 $IdExport
  answer_file_dialog "Save As" "$1"
  ri_wait_until 10 test -s "$1" || ri_fail "export wrote no $1"
}

# New Element: the name, Tab, the version, then Enter (or the keys given).
new_element() {
  dialog_seen "New Element"
  ri_type "$1"
  ri_key Tab
  ri_type "$2"
  ri_key "${3:-Return}"
  ri_wait_gone "New Element"
}

zentor_tree() {
  start_program
  zentor_open_session
  zentor_new "Tree test"
  focus_tree
  # Right-click on the root: Add Element, typed into with Tab and Enter.
  context_by_keys shift+F10
  close_menus
  context_by_mouse "$item_place"
  expect_context_menu "right-click on the root"
  choose_in_context $IdAdd
  new_element Bolt 7
  # Escape in the dialog adds nothing.
  context_by_keys Menu
  choose_in_context $IdAdd
  new_element Nut 1 Escape
  # The Menu key on the root: Delete Element refuses with a box.
  context_by_keys Menu
  expect_context_menu "Menu key on the root"
  choose_in_context $IdDelete
  dialog_seen Zentor Return
  ri_wait_gone Zentor
  # Down selects the class; Shift+F10: Edit Name, typed and committed.
  ri_key Down
  context_by_keys shift+F10
  expect_context_menu "Shift+F10 on a class"
  choose_in_context $IdEditName
  sleep 0.5
  ri_key ctrl+a
  ri_type "Hexbolt"
  ri_key Return
  sleep 0.5
  # The class's three dialogs, each closed by Escape.
  context_by_keys shift+F10
  choose_in_context $IdSynonyms
  dialog_seen "Synonimous adding" Escape
  ri_wait_gone "Synonimous adding"
  context_by_keys Menu
  choose_in_context $IdViews
  dialog_seen Dialog Escape
  ri_wait_gone Dialog
  context_by_mouse "$item_place"
  choose_in_context $IdProperties
  dialog_seen "Property dialog" Escape
  ri_wait_gone "Property dialog"
  frame_shot "$shots/zentor-real-input-tree.png"
  # What the dialogs did is in the library: the class as renamed, with its
  # version; nothing of the cancelled one.
  zentor_export "$run_dir/tree.stp"
  grep -q "'Hexbolt'" "$run_dir/tree.stp" || ri_fail "the renamed class is not in the export"
  grep -q "'7'" "$run_dir/tree.stp" || ri_fail "the typed version is not in the export"
  grep -q "'Nut'" "$run_dir/tree.stp" && ri_fail "the class whose dialog Escape closed was added"
  ri_key alt+f
  ri_key x
  wait_ended
}

# The frame's middle is within a few pixels of the screen's (its title bar
# and borders aside).
expect_centred() {
  read -r x y w h < <(ri_geometry "$(frame_title)")
  read -r sw sh < <(xdpyinfo 2>/dev/null | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
  [ -n "$sw" ] || ri_fail "xdpyinfo gives no screen size"
  local dx=$((x + w / 2 - sw / 2)) dy=$((y + h / 2 - sh / 2))
  [ "${dx#-}" -le 12 ] && [ "${dy#-}" -le 20 ] ||
    ri_fail "the frame at ${x},${y} ${w}x${h} is not in the middle of the ${sw}x${sh} screen"
}

zentor_close() {
  # Nothing done: the close button ends the program without a question. The
  # first start is in the middle of the screen; the next one where the frame
  # was left.
  start_program
  expect_centred
  xdotool windowmove "$(frame_id)" 40 60
  sleep 0.5
  read -r moved_x moved_y _ _ < <(ri_geometry "$(frame_title)")
  ri_click_close "$(frame_title)"
  wait_ended
  start_program
  read -r x y _ _ < <(ri_geometry "$(frame_title)")
  [ "$x" = "$moved_x" ] && [ "$y" = "$moved_y" ] ||
    ri_fail "the frame left at $moved_x,$moved_y opens at $x,$y"
  # Print Preview opens in the middle of the screen too; its close button
  # closes it.
  choose 0 57609
  ri_wait_window "Zentor - Print Preview" >/dev/null
  read -r x y w h < <(ri_geometry "Zentor - Print Preview")
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
  local dx=$((x + w / 2 - sw / 2)) dy=$((y + h / 2 - sh / 2))
  [ "${dx#-}" -le 12 ] && [ "${dy#-}" -le 20 ] ||
    ri_fail "Print Preview at ${x},${y} ${w}x${h} is not in the middle of the ${sw}x${sh} screen"
  ri_shot "Zentor - Print Preview" "$shots/zentor-real-input-print-preview.png"
  ri_click_close "Zentor - Print Preview"
  ri_wait_gone "Zentor - Print Preview"
  ri_click_close "$(frame_title)"
  wait_ended
  # A class added and not exported: the close button asks; Cancel keeps the
  # program, No ends it without writing.
  start_program
  zentor_open_session
  zentor_new "Close test"
  focus_tree
  context_by_keys Menu
  choose_in_context $IdAdd
  new_element Washer 2
  ri_click_close "$(frame_title)"
  dialog_seen Zentor Escape
  ri_wait_gone Zentor
  [ -n "$(frame_id)" ] || ri_fail "Cancel in the exit question ended the program"
  ri_click_close "$(frame_title)"
  dialog_seen Zentor alt+n
  wait_ended
  # Yes exports first, then ends.
  start_program
  zentor_open_session
  zentor_new "Close test"
  focus_tree
  context_by_keys Menu
  choose_in_context $IdAdd
  new_element Washer 2
  ri_click_close "$(frame_title)"
  dialog_seen Zentor alt+y
  answer_file_dialog "Save As" "$run_dir/closed.stp"
  wait_ended
  grep -q "'Washer'" "$run_dir/closed.stp" || ri_fail "Yes in the exit question did not export the class"
  echo "$ri_name: the close button ends, asks, keeps or exports as the answers say"
}

# ---- dialogs by their controls ------------------------------------------------------

dialogs() { grep -c '^dialog ' "$states"; }
dialogs_after() { [ "$(dialogs)" -gt "$1" ]; }
# Waits for the dialog titled $1 to open after the first $2 dialogs.
wait_dialog() {
  local before=${2:-$(dialogs)}
  ri_wait_window "$1" >/dev/null
  ri_wait_until 10 dialogs_after "$before" || ri_fail "the record has no dialog \"$1\""
  dialog_entry | head -1 | grep -qF "dialog \"$1\"" || ri_fail "the dialog that opened is not \"$1\": $(dialog_entry | head -1)"
}
# The last dialog entry of the record.
dialog_entry() { awk '/^dialog /{buf=""; on=1} /^(open|close)/{on=0} on{buf=buf $0 "\n"} END{printf "%s", buf}' "$states"; }

# A click in the middle of control $1 of the dialog titled $2 (the record
# places it inside the dialog).
click_control() {
  local line
  line=$(awk -v t="dialog \"$2\"" -v id="$1" '/^dialog /{on=index($0, t)==1} on && $1=="control" && $2==id{l=$0} END{print l}' "$states")
  [ -n "$line" ] || ri_fail "the dialog \"$2\" has no control $1"
  local at size x y w h
  at=$(echo "$line" | sed 's/.* at \([0-9-]*,[0-9-]*\) .*/\1/')
  size=$(echo "$line" | awk '{print $NF}')
  read -r x y w h < <(ri_geometry "$2")
  [ -n "$x" ] || ri_fail "no dialog \"$2\" to click in"
  ri_click $((x + ${at%,*} + ${size%x*} / 2)) $((y + ${at#*,} + ${size#*x} / 2))
}

zentor_path() {
  start_program
  zentor_open_session
  # New, with the library's name and its supplier typed in.
  local before
  before=$(dialogs)
  choose 5 $IdNew
  wait_dialog Information "$before"
  click_control 1000 Information
  ri_key ctrl+a
  ri_type "Fastener library"
  click_control 1036 Information  # Edit Supplier data
  click_control 1024 Information
  ri_type "S-42"
  click_control 1025 Information
  ri_type "Acme Fasteners"
  ri_shot Information "$shots/zentor-real-input-new-supplier.png"
  click_control 1 Information
  ri_wait_gone Information
  case $(frame_title) in *"*"*) ;; *) ri_fail "the title does not show the unexported library: $(frame_title)" ;; esac
  # Three levels of classes, each added under the one before.
  focus_tree
  context_by_keys Menu
  choose_in_context $IdAdd
  new_element Bolt 1
  for class in "Hexagon bolt" "Flange bolt"; do
    ri_key Down
    context_by_keys Menu
    choose_in_context $IdAdd
    new_element "$class" 1
  done
  ri_key Down
  # The deepest class: a synonym, a property and a functional view.
  context_by_keys shift+F10
  before=$(dialogs)
  choose_in_context $IdSynonyms
  wait_dialog "Synonimous adding" "$before"
  click_control 1006 "Synonimous adding"
  ri_type "Collar bolt"
  click_control 1007 "Synonimous adding"
  click_control 1 "Synonimous adding"
  ri_wait_gone "Synonimous adding"
  context_by_mouse "$item_place"
  before=$(dialogs)
  choose_in_context $IdProperties
  wait_dialog "Property dialog" "$before"
  before=$(dialogs)
  click_control 1026 "Property dialog"
  wait_dialog "Add new property" "$before"
  click_control 1002 "Add new property"
  ri_type "Nominal length"
  ri_key Return
  ri_wait_gone "Add new property"
  click_control 1 "Property dialog"
  ri_wait_gone "Property dialog"
  context_by_keys Menu
  before=$(dialogs)
  choose_in_context $IdViews
  wait_dialog Dialog "$before"
  before=$(dialogs)
  click_control 1015 Dialog
  wait_dialog "Function view name" "$before"
  click_control 1002 "Function view name"
  ri_type "Drawing"
  ri_key Return
  ri_wait_gone "Function view name"
  click_control 1 Dialog
  ri_wait_gone Dialog
  frame_shot "$shots/zentor-real-input-built.png"
  zentor_export "$run_dir/fasteners-by-hand.stp"
  titled() { [ "$(frame_title)" = "$1" ]; }
  ri_wait_until 5 titled "fasteners-by-hand.stp - Zentor" ||
    ri_fail "after export the title is \"$(frame_title)\""
  for value in "Fastener library" "S-42" "Acme Fasteners" "Bolt" "Hexagon bolt" "Flange bolt" "Collar bolt" \
    "Nominal length" "Drawing"; do
    grep -qF "'$value'" "$run_dir/fasteners-by-hand.stp" || ri_fail "the export lacks '$value'"
  done
  ri_key alt+f
  ri_key x
  wait_ended
  # A new run loads it: the summary, the tree, and an export that writes the
  # same records.
  start_program
  zentor_open_session
  before=$(dialogs)
  choose 5 $IdLoad
  answer_file_dialog Open "$run_dir/fasteners-by-hand.stp"
  wait_dialog Information "$before"
  ri_shot Information "$shots/zentor-real-input-loaded-information.png"
  ri_key Return
  ri_wait_gone Information
  focus_tree
  for _ in 1 2 3; do ri_key Right Down; done
  frame_shot "$shots/zentor-real-input-loaded.png"
  zentor_export "$run_dir/again.stp"
  diff <(sed -n '/^DATA;/,$p' "$run_dir/fasteners-by-hand.stp") <(sed -n '/^DATA;/,$p' "$run_dir/again.stp") >&2 ||
    ri_fail "the library loaded again is not the one exported"
  ri_key alt+f
  ri_key x
  wait_ended
  echo "$ri_name: built by hand, exported, loaded in a new run: the same library"
}

case $scenario in
  quarrow-menus) quarrow_menus ;;
  zentor-path) zentor_path ;;
  zentor-menus) zentor_menus ;;
  zentor-tree) zentor_tree ;;
  zentor-close) zentor_close ;;
  *) ri_fail "unknown scenario $scenario" ;;
esac
echo "$ri_name: done"
