#!/usr/bin/env bash
# The manual pages (made from --help by help2man) and the bash completion
# (read from --help) hold every subcommand and option the programs accept:
# those their argument parsers compare against, read from the parsers'
# sources, so an option added there without its line in --help fails here.
#   manual_pages_test.sh SOURCE_DIR MAN_DIR COMPLETION QUARROW ZENTOR SDAI_TOOL
set -uo pipefail
source_dir=$(realpath "$1") man_dir=$(realpath "$2") completion=$(realpath "$3")
declare -A binary=([quarrow]=$(realpath "$4") [zentor]=$(realpath "$5") [sdai-tool]=$(realpath "$6"))

# The files whose string literals are each program's options and subcommands.
framework_parsers=(framework/core/program_arguments.cpp framework/core/application.cpp)
declare -A parsers=(
  [quarrow]="compiler/app/batch_options.cpp ${framework_parsers[*]}"
  [zentor]="editor/app/batch_options.cpp ${framework_parsers[*]}"
  [sdai-tool]="$(cd "$source_dir" && echo runtime/tool/*.cpp)")

fail=0
failure() { echo "FAIL: $*"; fail=1; }

# The options: string literals that are one, "-o" or "--diagram".
options_of() {
  local file
  for file in ${parsers[$1]}; do
    [[ -f $source_dir/$file ]] || { failure "no parser source $file for $1"; continue; }
    grep -o '"--\?[A-Za-z][A-Za-z0-9-]*"' "$source_dir/$file" | tr -d '"'
  done | sort -u
}
# The subcommands: the command words handed to parseProgramArguments, or the
# names of sdai-tool's subcommand table.
subcommands_of() {
  case $1 in
    sdai-tool) sed -n 's/^ *{"\([a-z][a-z-]*\)", ".*/\1/p' "$source_dir/runtime/tool/sdai_tool.cpp" ;;
    *) local file=${parsers[$1]%% *}
       sed -n 's/.*parseProgramArguments([^{]*{\([^}]*\)}.*/\1/p' "$source_dir/$file" | grep -o '"[a-z][a-z-]*"' |
         tr -d '"' ;;
  esac
}

# The words of a manual page as man shows them: troff's \- is a hyphen.
page_words() {
  zcat "$man_dir/$1.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g' | tr -c 'A-Za-z0-9-' '\n' | grep -v '^$' | sort -u
}

bindir=$(mktemp -d "${TMPDIR:-/tmp}/qz-completion.XXXXXX")
trap 'rm -rf "$bindir"' EXIT
for program in "${!binary[@]}"; do ln -s "${binary[$program]}" "$bindir/$program"; done

# The words the completion offers after COMMAND-LINE-WORDS... (the last is
# the word being completed).
offered() {
  PATH=$bindir:$PATH bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _qz_complete
    printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" "$@"
}

for program in quarrow zentor sdai-tool; do
  [[ -f $man_dir/$program.1.gz ]] || { failure "no manual page $man_dir/$program.1.gz"; continue; }
  words=$(page_words "$program")
  subcommands=$(subcommands_of "$program" | tr ' ' '\n' | grep -v '^$' | sort -u)
  options=$(options_of "$program")
  [[ -n $options ]] || failure "no options found in the parsers of $program"
  [[ -n $subcommands ]] || failure "no subcommands found in the parser of $program"

  top=$(offered "$program" "")
  offered_options=$(offered "$program" -)
  for subcommand in $subcommands; do
    grep -qx -- "$subcommand" <<<"$words" || failure "the manual page of $program lacks the subcommand $subcommand"
    grep -qx -- "$subcommand" <<<"$top" || failure "completion of $program does not offer the subcommand $subcommand"
    offered_options+=$'\n'$(offered "$program" "$subcommand" -)
  done
  for option in $options; do
    grep -qx -- "$option" <<<"$words" || failure "the manual page of $program lacks the option $option (not in $program --help)"
    grep -qx -- "$option" <<<"$offered_options" || failure "completion of $program does not offer the option $option"
  done
  echo "$program: subcommands" $subcommands "; options" $options
done

# File names: the kinds each place takes.
files=$bindir/files
mkdir -p "$files/folder"
touch "$files/schema.exp" "$files/part.stp" "$files/part2.STEP" "$files/notes.txt"
cd "$files"
check_offer() {
  local want=$1 not=$2; shift 2
  local got
  got=$(offered "$@" | sort | tr '\n' ' ')
  for w in $want; do [[ " $got " == *" $w "* ]] || failure "completion of '$*' offers [$got], not $w"; done
  for w in $not; do [[ " $got " != *" $w "* ]] || failure "completion of '$*' offers $w: [$got]"; done
}
check_offer "schema.exp folder" "part.stp notes.txt" quarrow compile ""
check_offer "part.stp part2.STEP folder" "schema.exp" quarrow compile schema.exp -o ""
check_offer "part.stp part2.STEP" "schema.exp notes.txt" zentor show ""
check_offer "part.stp part2.STEP" "notes.txt" zentor compare part.stp ""
check_offer "schema.exp" "part.stp" sdai-tool read part.stp --schema ""
check_offer "part.stp" "schema.exp" sdai-tool copy ""
check_offer "" "schema.exp part.stp" quarrow compile schema.exp --root ""
check_offer "folder" "schema.exp part.stp" sdai-tool read part.stp --schema-dir ""
check_offer "--diagram-attributes" "--script" quarrow compile schema.exp --diagram-
exit $fail
