#!/bin/bash
# The test command: installs what is missing, builds every preset, runs every
# test (natively, under sanitizers, fuzzers, and the Windows builds under Wine
# on a virtual display of their own: the 64-bit one under the host's wine64,
# the shipped 32-bit one under scripts/wine32-run.sh's Wine, and the web page
# in Chromium), and ends with one summary line.
set -u
cd "$(dirname "$0")/.."
ROOT=$(pwd)

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
skipped=0

# The 32-bit-capable Wine (minutes the first time, mostly downloading) is
# prepared while the builds keep the processors busy.
setup_log=$(mktemp)
(
    start=$(date +%s)
    scripts/lib/wine32-setup.sh
    status=$?
    echo "wine32: setup took $(( $(date +%s) - start )) s"
    exit $status
) >"$setup_log" 2>&1 &
setup_pid=$!

for preset in native win64 win32 web; do
    echo "=== build: $preset"
    if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
        echo "BUILD FAILED: $preset"
        failed=$((failed + 1))
    fi
done

# The release files from these builds, and their checks ("N passed, M failed").
echo "=== release"
release_log=$(mktemp)
if scripts/release.sh; then
    python3 tests/release/check_release.py | tee "$release_log"
    line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$release_log" | tail -1)
    if [ -z "$line" ]; then
        echo "NO TEST RESULT: release"
        failed=$((failed + 1))
    else
        passed=$((passed + $(echo "$line" | cut -d' ' -f1)))
        failed=$((failed + $(echo "$line" | cut -d' ' -f3)))
    fi
else
    echo "RELEASE FAILED"
    failed=$((failed + 1))
fi
rm -f "$release_log"

echo "=== wine32: the Wine that runs the 32-bit build"
wait "$setup_pid"
setup_status=$?
cat "$setup_log"
rm -f "$setup_log"
case $setup_status in
    0) wine32=yes ;;
    77) wine32=no ;;
    *) wine32=no; echo "WINE32 SETUP FAILED"; failed=$((failed + 1)) ;;
esac

. scripts/lib/wine-session.sh

# ctest ends with "NN% tests passed, F tests failed out of T"; T counts the
# skipped ones, listed as "(Skipped)", which are not passes.
count_results() {
    local log=$1 what=$2 line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$line" ]; then
        echo "NO TEST RESULT: $what"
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
}

run_ctest() {
    local log
    log=$(mktemp)
    echo "=== tests: $*"
    ctest -j2 --timeout 600 "$@" 2>&1 | tee "$log"
    count_results "$log" "$*"
    rm -f "$log"
}

run_ctest --preset native

# The 32-bit Windows run goes alongside the 64-bit one, each with a display,
# a Wine server and so a clipboard of its own; its report follows win64's.
win32_log=$(mktemp)
if [ "$wine32" = yes ]; then
    (
        wine_session_start --own-display --run scripts/wine32-run.sh "$ROOT/build/wineprefix32" ||
            { echo "WINE32 SESSION FAILED"; exit 1; }
        echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX (Wine 10, 32-bit capable)"
        ctest --preset win32 -j2 --timeout 600
    ) >"$win32_log" 2>&1 &
    win32_pid=$!
fi

wine_session_start --own-display "$ROOT/build/wineprefix"
echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX"
run_ctest --preset win64
if [ "$wine32" != yes ]; then
    # The i686 build's run tests are win64's; counted now, while a Wine is
    # there should CTest want to list a test exe again.
    n=$(ctest --preset win64 -N -R '^(core|cli|gui)\.' | sed -n 's/^Total Tests: //p')
fi
wine_session_stop

# The web page in Chromium, against the native exptable, while the 32-bit
# run goes on; node's test runner ends its TAP report with "# pass N" and
# "# fail M".
echo "=== tests: web"
web_log=$(mktemp)
(cd tests/web && node --test --test-reporter=tap) 2>&1 | tee "$web_log"
web_pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$web_log" | tail -1)
web_fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$web_log" | tail -1)
if [ -z "$web_pass" ] || [ -z "$web_fail" ]; then
    echo "NO TEST RESULT: web"
    failed=$((failed + 1))
else
    passed=$((passed + web_pass))
    failed=$((failed + web_fail))
fi
rm -f "$web_log"

if [ "$wine32" = yes ]; then
    wait "$win32_pid"
    echo "=== tests: --preset win32 (ran alongside win64)"
    cat "$win32_log"
    count_results "$win32_log" "--preset win32"
else
    # Only the static checks can run; the run tests count as skipped.
    run_ctest --test-dir build/win32/tests/pe
    echo "win32: ${n:-?} tests skipped (32-bit Wine unavailable here)"
    skipped=$((skipped + ${n:-0}))
fi
rm -f "$win32_log"

# Once the machine is quiet again, so the numbers mean something.
echo "=== benchmark: web (reported, not tested)"
node tests/web/bench.mjs || echo "web benchmark did not run"

for shot in build/win64/screenshots/*.png build/win32/screenshots/*.png build/web/screenshots/*.png; do
    [ -f "$shot" ] && echo "screenshot: $ROOT/$shot"
done
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
