#!/bin/bash
# The test command: installs what is missing, builds every preset, runs every
# test (natively, under sanitizers, fuzzers, and the Windows builds under Wine
# on a virtual display of their own: the 64-bit one under the host's wine64,
# the shipped 32-bit one under scripts/wine32-run.sh's Wine), and ends with
# one summary line.
set -u
cd "$(dirname "$0")/.."
ROOT=$(pwd)

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
skipped=0

for preset in native win64 win32; do
    echo "=== build: $preset"
    if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
        echo "BUILD FAILED: $preset"
        failed=$((failed + 1))
    fi
done

echo "=== wine32: the Wine that runs the 32-bit build"
setup_start=$(date +%s)
scripts/lib/wine32-setup.sh
case $? in
    0) wine32=yes ;;
    77) wine32=no ;;
    *) wine32=no; echo "WINE32 SETUP FAILED"; failed=$((failed + 1)) ;;
esac
echo "wine32: setup took $(( $(date +%s) - setup_start )) s"

. scripts/lib/wine-session.sh

# ctest ends with "NN% tests passed, F tests failed out of T"; T counts the
# skipped ones, listed as "(Skipped)", which are not passes.
run_ctest() {
    local log
    log=$(mktemp)
    echo "=== tests: $*"
    ctest -j2 --timeout 600 "$@" 2>&1 | tee "$log"
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$line" ]; then
        echo "NO TEST RESULT: $*"
        failed=$((failed + 1))
    else
        local f t s
        f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
        t=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
        s=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
        passed=$((passed + t - f - s))
        failed=$((failed + f))
        skipped=$((skipped + s))
    fi
    rm -f "$log"
}

run_ctest --preset native

wine_session_start --own-display "$ROOT/build/wineprefix"
echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX"
run_ctest --preset win64
wine_session_stop

if [ "$wine32" = yes ] &&
    wine_session_start --own-display --run scripts/wine32-run.sh "$ROOT/build/wineprefix32"; then
    echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX (Wine 10, 32-bit capable)"
    run_ctest --preset win32
    wine_session_stop
else
    [ "$wine32" = yes ] && { echo "WINE32 SESSION FAILED"; failed=$((failed + 1)); }
    # Only the static checks can run: the run tests of the i686 build, the
    # same as win64's, count as skipped.
    run_ctest --test-dir build/win32/tests/pe
    n=$(ctest --preset win64 -N -R '^(core|cli|gui)\.' | sed -n 's/^Total Tests: //p')
    echo "win32: ${n:-?} tests skipped (32-bit Wine unavailable here)"
    skipped=$((skipped + ${n:-0}))
fi

for shot in build/win64/screenshots/*.png build/win32/screenshots/*.png; do
    [ -f "$shot" ] && echo "screenshot: $ROOT/$shot"
done
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
