#!/bin/sh
# Installs everything the build, the tests and the run command need on Debian 12.
# Does nothing when all of it is already there. Also the web tests' npm packages. Must run as root (or with sudo).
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
librsvg2-bin
python3
emscripten
nodejs
chromium
debootstrap
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# The web page's tests run under Node.js with npm; a Node.js from elsewhere
# may bring its own npm, and Debian's npm package would conflict with it.
command -v npm >/dev/null 2>&1 || missing="$missing npm"

if [ -n "$missing" ]; then
    echo "install-deps: installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# The web page's browser tests: playwright-core from npm, exactly as locked.
# It drives Debian's chromium and downloads no browser of its own.
WEB_TESTS="$(dirname "$0")/../tests/web"
if [ ! -f "$WEB_TESTS/node_modules/.package-lock.json" ] ||
   ! cmp -s "$WEB_TESTS/package-lock.json" "$WEB_TESTS/node_modules/.lock-installed"; then
    echo "install-deps: npm ci in tests/web"
    (cd "$WEB_TESTS" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts &&
     cp package-lock.json node_modules/.lock-installed)
fi
