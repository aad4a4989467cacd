#!/bin/bash
# The test command: installs what is missing, builds every preset, runs every
# test (natively, under sanitizers, fuzzers, and the Windows builds under Wine
# on a virtual display of their own), and ends with one summary line.
set -u
cd "$(dirname "$0")/.."
ROOT=$(pwd)

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0

for preset in native win64 win32 web; do
    echo "=== build: $preset"
    if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
        echo "BUILD FAILED: $preset"
        failed=$((failed + 1))
    fi
done

. scripts/lib/wine-session.sh
wine_session_start --own-display "$ROOT/build/wineprefix"
echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX"

# ctest ends with "NN% tests passed, F tests failed out of T".
run_ctest() {
    local preset=$1 log
    log=$(mktemp)
    echo "=== tests: $preset"
    ctest --preset "$preset" -j2 --timeout 600 2>&1 | tee "$log"
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$line" ]; then
        echo "NO TEST RESULT: $preset"
        failed=$((failed + 1))
    else
        local f t
        f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
        t=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
        passed=$((passed + t - f))
        failed=$((failed + f))
    fi
    rm -f "$log"
}

for preset in native win64 win32; do
    run_ctest "$preset"
done

# The web page in Chromium, against the native exptable; node's test runner
# ends its TAP report with "# pass N" and "# fail M".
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
echo "=== benchmark: web (reported, not tested)"
node tests/web/bench.mjs || echo "web benchmark did not run"

for shot in build/win64/screenshots/*.png build/web/screenshots/*.png; do
    [ -f "$shot" ] && echo "screenshot: $ROOT/$shot"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
