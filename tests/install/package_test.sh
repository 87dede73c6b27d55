#!/usr/bin/env bash
# The Debian package: built by CPack from the build tree, its file list and
# declared dependencies checked, installed with dpkg into a fresh root that
# knows only the packages it depends on (so dpkg itself checks that they are
# installed), its programs and file types used there, and removed again.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/qz-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) || { echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: ${deb##*/}"

fail=0
failure() { echo "FAIL: $*"; fail=1; }

# Every file of the installed tree, under /usr.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files"
for f in /usr/bin/quarrow /usr/bin/zentor /usr/bin/sdai-tool \
         /usr/share/quarrow-zentor/schemas/INDEX.tsv /usr/share/quarrow-zentor/schemas/AP214E3_2010.exp \
         /usr/share/quarrow-zentor/schemas/built-in/sdai_dictionary_schema.exp \
         /usr/share/quarrow-zentor/examples/tool_crib.exp \
         /usr/share/doc/quarrow-zentor/README.md \
         /usr/share/applications/quarrow.desktop /usr/share/applications/zentor.desktop \
         /usr/share/mime/packages/quarrow-zentor.xml \
         /usr/share/icons/hicolor/scalable/apps/quarrow.svg /usr/share/icons/hicolor/256x256/apps/zentor.png \
         /usr/share/man/man1/quarrow.1.gz /usr/share/man/man1/zentor.1.gz /usr/share/man/man1/sdai-tool.1.gz \
         /usr/share/bash-completion/completions/zentor; do
  grep -qx -- "$f" "$work/files" || failure "the package lacks $f"
done
outside=$(grep -v -e '^/usr/$' -e '^/usr/bin/' -e '^/usr/share/' -e '^/$' "$work/files" || true)
[[ -z $outside ]] || failure "the package puts files outside /usr/bin and /usr/share: $outside"

# The declared dependencies: every shared library the programs need comes
# from a package named in Depends.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
dpkg-deb --extract "$deb" "$work/tree"
declare -A needed_packages=()
for program in quarrow zentor sdai-tool; do
  while read -r library; do
    # (awk reads to the end: a reader that stopped early would end ldconfig
    # with SIGPIPE, which pipefail turns into a failure)
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && path == "" { path = $NF } END { print path }')
    [[ -n $path ]] || { failure "$program needs $library, which this machine does not have"; continue; }
    owner=""
    for candidate in "$(readlink -f "$path")" "$path"; do
      [[ -z $owner ]] || break
      owner=$(dpkg-query --search "$candidate" 2>/dev/null | awk -F: 'NR == 1 { print $1 }') || owner=""
    done
    [[ -n $owner ]] || { failure "no package owns $path ($library, needed by $program)"; continue; }
    needed_packages[$owner]=1
  done < <(objdump -p "$work/tree/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }')
done
depended=" $(sed 's/([^)]*)//g; s/[,|]/ /g' <<<"$depends" | tr -s ' ') "
for package in "${!needed_packages[@]}"; do
  [[ $depended == *" $package "* ]] || failure "Depends does not name $package"
done

# A fresh root whose package database holds only the packages depended on.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/available"
for package in $depended; do
  dpkg-query --status "$package" >> "$root/var/lib/dpkg/status" 2>/dev/null && echo >> "$root/var/lib/dpkg/status" ||
    failure "the dependency $package is not installed on this machine"
done
dpkg --root="$root" --install "$deb" > "$work/dpkg-install.log" 2>&1 || {
  failure "dpkg --install into a fresh root failed:"; cat "$work/dpkg-install.log"; exit 1; }
status=$(dpkg-query --admindir="$root/var/lib/dpkg" --show --showformat='${Status}' quarrow-zentor)
[[ $status == "install ok installed" ]] || failure "after dpkg --install the package is \"$status\""

# The programs from that root, run in another folder, on its examples.
mkdir -p "$work/run"
cd "$work/run"
share=$root/usr/share/quarrow-zentor
"$root/usr/bin/quarrow" compile "$share/examples/tool_crib.exp" -o tool_crib.stp > quarrow.out 2>&1 ||
  { failure "the packaged quarrow cannot compile its example:"; cat quarrow.out; }
"$root/usr/bin/sdai-tool" read tool_crib.stp > read.out 2>&1 ||
  { failure "the packaged sdai-tool cannot read what quarrow wrote:"; cat read.out; }
"$root/usr/bin/zentor" show "$share/examples/supplier_catalogue.stp" > zentor.out 2>&1 ||
  { failure "the packaged zentor cannot show its example:"; cat zentor.out; }
"$root/usr/bin/sdai-tool" read "$source/runtime/p21/tests/data/ap214/FOOT.stp" > foot.out 2>&1 ||
  { failure "the packaged sdai-tool cannot read an AP214 file:"; cat foot.out; }
grep -qx "schema AUTOMOTIVE_DESIGN $share/schemas/AP214E3_2010.exp" foot.out ||
  { failure "the packaged sdai-tool did not find the AP214 schema in its own tree:"; cat foot.out; }
cd "$work"

# The file types: the shared MIME database built from the package's
# definitions (in a copy: the package's own files stay as installed) maps the
# extensions to the types the desktop entries name.
cp -r "$root/usr/share/mime" "$work/mime"
update-mime-database "$work/mime" > "$work/mime.log" 2>&1 || { failure "update-mime-database:"; cat "$work/mime.log"; }
for pair in "text/x-express:*.exp" "model/step:*.stp" "model/step:*.step"; do
  awk -F: -v type="${pair%%:*}" -v glob="${pair#*:}" '$2 == type && $3 == glob { found = 1 } END { exit !found }' \
    "$work/mime/globs2" || failure "the MIME database does not map ${pair#*:} to ${pair%%:*}"
done
grep -qx 'MimeType=text/x-express;' "$root/usr/share/applications/quarrow.desktop" ||
  failure "quarrow.desktop does not open text/x-express"
grep -qx 'MimeType=model/step;' "$root/usr/share/applications/zentor.desktop" ||
  failure "zentor.desktop is not offered model/step"

# Removal leaves nothing of the package behind.
dpkg --root="$root" --purge quarrow-zentor > "$work/dpkg-remove.log" 2>&1 || {
  failure "dpkg --purge failed:"; cat "$work/dpkg-remove.log"; }
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -v '^\.$' || true)
[[ -z $left ]] || failure "after removal these remain: $left"
if dpkg-query --admindir="$root/var/lib/dpkg" --show quarrow-zentor > /dev/null 2>&1; then
  failure "after removal dpkg still knows the package"
fi

((fail == 0)) && echo "ok: built, checked, installed, used and removed"
exit $fail
