#!/bin/sh
# Installs everything the build, the tests, the run command and the release
# need on Debian 12. Does nothing when all of it is already there. Also the web
# tests' npm packages. Must run as root (or with sudo).
#
#   scripts/install-deps.sh            everything (the test command)
#   scripts/install-deps.sh --web      only what building the web page needs
#   scripts/install-deps.sh --release  only what scripts/release.sh needs
set -eu

# The one list of packages, in groups; each option takes the groups it needs.
# Boost's headers: the core's big numbers (Boost.Multiprecision), every build.
BUILD="
cmake
ninja-build
python3
libboost-dev
"
NATIVE="
g++
"
# GoogleTest's sources: every preset but web configures its tests from them.
GTEST="
googletest
libgtest-dev
"
NATIVE_TESTS="
clang
libclang-rt-14-dev
libbenchmark-dev
librsvg2-bin
sqlite3
mariadb-server
"
WINDOWS="
g++-mingw-w64-x86-64-posix
g++-mingw-w64-i686-posix
binutils-mingw-w64-x86-64
binutils-mingw-w64-i686
"
WINDOWS_TESTS="
wine64
fonts-wine
xvfb
xdotool
x11-utils
imagemagick
debootstrap
"
WEB="
emscripten
nodejs
"
WEB_TESTS="
chromium
"
RELEASE="
dpkg-dev
lintian
man-db
groff-base
"

case "${1:-}" in
    "") PACKAGES="$BUILD $GTEST $NATIVE $NATIVE_TESTS $WINDOWS $WINDOWS_TESTS $WEB $WEB_TESTS $RELEASE"
        npm_tests=yes ;;
    --web) PACKAGES="$BUILD $WEB"; npm_tests=no ;;
    --release) PACKAGES="$BUILD $GTEST $NATIVE $WINDOWS $WEB $RELEASE"; npm_tests=no ;;
    *) echo "usage: $0 [--web|--release]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# The web page's tests run under Node.js with npm; a Node.js from elsewhere
# may bring its own npm, and Debian's npm package would conflict with it.
if [ "$npm_tests" = yes ]; then
    command -v npm >/dev/null 2>&1 || missing="$missing npm"
fi

# Another apt or dpkg (unattended upgrades, a second test run) may hold the
# locks: wait for it, up to ten minutes, rather than fail.
LOCK_WAIT=600
apt_update() {
    # apt-get update does not wait for the lists lock by itself.
    deadline=$(( $(date +%s) + LOCK_WAIT ))
    log=$(mktemp)
    while ! $SUDO apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT update -q >"$log" 2>&1; do
        if ! grep -q 'Could not get lock' "$log" || [ "$(date +%s)" -ge "$deadline" ]; then
            cat "$log"
            rm -f "$log"
            return 1
        fi
        echo "install-deps: apt is busy, waiting"
        sleep 5
    done
    cat "$log"
    rm -f "$log"
}

if [ -n "$missing" ]; then
    echo "install-deps: installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    apt_update
    # shellcheck disable=SC2086
    $SUDO apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT install -y -q --no-install-recommends $missing
fi

[ "$npm_tests" = yes ] || exit 0

# The web page's browser tests: playwright-core from npm, exactly as locked.
# It drives Debian's chromium and downloads no browser of its own.
WEB_TESTS="$(dirname "$0")/../tests/web"
if [ ! -f "$WEB_TESTS/node_modules/.package-lock.json" ] ||
   ! cmp -s "$WEB_TESTS/package-lock.json" "$WEB_TESTS/node_modules/.lock-installed"; then
    echo "install-deps: npm ci in tests/web"
    (cd "$WEB_TESTS" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts &&
     cp package-lock.json node_modules/.lock-installed)
fi
