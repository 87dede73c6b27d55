#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev libgtk-3-dev
  libx11-dev libpng-dev
  libgraphviz-dev
  xvfb xauth
  openbox xdotool x11-utils  # real-input screen tests: a window manager, X input, window look-ups
  util-linux  # setpriv: the export tests run a program without root's rights
  fonts-liberation
  help2man librsvg2-bin  # manual pages from --help, PNG icons from the SVG drawings
  dpkg-dev desktop-file-utils shared-mime-info  # the Debian package's dependencies, entries and file types checked
  clang libclang-rt-dev
  pybind11-dev python3-dev python3-pytest  # the Python module (python/) and its tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
