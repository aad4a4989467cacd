#!/bin/sh
# Installs everything the build, the tests and the run command need on Debian 12.
# Does nothing when all of it is already there. Must run as root (or with sudo).
set -eu

PACKAGES="
cmake
ninja-build
g++
clang
libclang-rt-14-dev
googletest
libgtest-dev
libbenchmark-dev
g++-mingw-w64-x86-64-posix
g++-mingw-w64-i686-posix
binutils-mingw-w64-x86-64
binutils-mingw-w64-i686
wine64
fonts-wine
xvfb
xdotool
x11-utils
imagemagick
python3
debootstrap
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
