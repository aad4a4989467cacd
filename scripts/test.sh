#!/bin/bash
# The test command: installs what is missing, builds every preset (warnings in
# our own code fail the build), runs every test (natively, under sanitizers,
# fuzzers, and the Windows builds under Wine on a virtual display of their
# own: the 64-bit one under the host's wine64, the shipped 32-bit one under
# scripts/wine32-run.sh's Wine, and the web page in Chromium), then prints how
# long each stage took and ends with one summary line.
set -u
cd "$(dirname "$0")/.."
ROOT=$(pwd)
run_start=$(date +%s)

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
skipped=0

# Warnings in the project's own code are errors (cmake/xp-warnings.cmake),
# also in the release's build of exptable, which reads this.
export XP_WERROR=ON

# What the background job tells the main line, and every stage's time.
state=$(mktemp -d)
times="$state/times"
: >"$times"

# timed NAME COMMAND...: runs COMMAND in this shell and notes its time.
timed() {
    local name=$1 start status
    shift
    start=$(date +%s)
    "$@"
    status=$?
    echo "$name|$(( $(date +%s) - start ))" >>"$times"
    return $status
}

. scripts/lib/wine-session.sh

# The 32-bit Windows run is the longest, so it starts as soon as it can and
# goes on alongside everything else: the 32-bit-capable Wine is set up
# (minutes the first time, mostly downloading) and its prefix prepared while
# the builds run, and its tests start once the i686 build is there. It has a
# display, a Wine server and so a clipboard of its own; its report is shown
# after win64's.
win32_log="$state/win32.log"
(
    timed "wine32 setup (alongside)" scripts/lib/wine32-setup.sh
    status=$?
    echo "$status" >"$state/wine32-setup"
    [ "$status" -eq 0 ] || exit 0
    if ! wine_session_start --own-display --run scripts/wine32-run.sh "$ROOT/build/wineprefix32"; then
        echo "WINE32 SESSION FAILED"
        exit 0
    fi
    while [ ! -f "$state/built-win32" ]; do sleep 1; done
    [ "$(cat "$state/built-win32")" -eq 0 ] || { echo "no i686 build to test"; exit 0; }
    echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX (Wine 10, 32-bit capable)"
    timed "win32 tests (alongside)" ctest --preset win32 -j2 --timeout 600
) >"$win32_log" 2>&1 &
win32_pid=$!

# The i686 build first, so its tests can start early. Builds are niced: the
# tests beside them wait on windows and timers, the builds only on the CPU.
build() {
    local preset=$1 status=0
    echo "=== build: $preset"
    if ! { cmake --preset "$preset" -DXP_WERROR=ON >/dev/null &&
           nice -n 10 cmake --build --preset "$preset"; }; then
        echo "BUILD FAILED: $preset"
        failed=$((failed + 1))
        status=1
    fi
    echo "$status" >"$state/built-$preset"
}
for preset in win32 native win64 web; do
    timed "build $preset" build "$preset"
done

# The release files from these builds, and their checks ("N passed, M failed").
release() {
    local log
    echo "=== release"
    log=$(mktemp)
    if nice -n 10 scripts/release.sh; then
        python3 tests/release/check_release.py | tee "$log"
        line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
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
    rm -f "$log"
}
timed "release" release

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

# The native tests a kind at a time, so each has its own time; the last run
# takes whatever the others leave, so every test runs once.
native_kinds='core core_san fuzz cli'
for kind in $native_kinds; do
    timed "native: $kind" run_ctest --preset native -R "^$kind\\."
done
timed "native: the rest" run_ctest --preset native -E "^($(echo "$native_kinds" | tr ' ' '|'))\\."

win64() {
    wine_session_start --own-display "$ROOT/build/wineprefix"
    echo "=== tests run on DISPLAY=$DISPLAY with WINEPREFIX=$WINEPREFIX"
    run_ctest --preset win64
    # Should the 32-bit Wine be missing, the i686 build's run tests are these,
    # counted as skipped; counted now, while a Wine is there should CTest
    # want to list a test exe again.
    n=$(ctest --preset win64 -N -R '^(core|cli|gui)\.' | sed -n 's/^Total Tests: //p')
    wine_session_stop
}
timed "win64 tests" win64

# The web page in Chromium, against the native exptable; node's test runner
# ends its TAP report with "# pass N" and "# fail M".
web() {
    local log
    echo "=== tests: web"
    log=$(mktemp)
    (cd tests/web && node --test --test-reporter=tap) 2>&1 | tee "$log"
    web_pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -1)
    web_fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -1)
    if [ -z "$web_pass" ] || [ -z "$web_fail" ]; then
        echo "NO TEST RESULT: web"
        failed=$((failed + 1))
    else
        passed=$((passed + web_pass))
        failed=$((failed + web_fail))
    fi
    rm -f "$log"
}
timed "web tests" web

wait_win32() {
    wait "$win32_pid"
    echo "=== win32: the Wine that runs the 32-bit build, and its tests (alongside the rest)"
    cat "$win32_log"
    case $(cat "$state/wine32-setup" 2>/dev/null || echo 1) in
        0) count_results "$win32_log" "--preset win32" ;;
        77)
            # Only the static checks can run; the run tests count as skipped.
            run_ctest --test-dir build/win32/tests/pe
            echo "win32: ${n:-?} tests skipped (32-bit Wine unavailable here)"
            skipped=$((skipped + ${n:-0}))
            ;;
        *)
            echo "WINE32 SETUP FAILED"
            failed=$((failed + 1))
            ;;
    esac
}
timed "win32 (waiting for it)" wait_win32

# Once the machine is quiet again, so the numbers mean something.
bench() {
    echo "=== benchmark: web (reported, not tested)"
    node tests/web/bench.mjs || echo "web benchmark did not run"
}
timed "benchmark" bench

for shot in build/win64/screenshots/*.png build/win32/screenshots/*.png build/web/screenshots/*.png; do
    [ -f "$shot" ] && echo "screenshot: $ROOT/$shot"
done
echo "=== time per stage (seconds; those marked alongside overlap the others)"
while IFS='|' read -r name seconds; do
    printf '  %-28s %5d\n' "$name" "$seconds"
done <"$times"
printf '  %-28s %5d\n' "whole run" $(( $(date +%s) - run_start ))
rm -rf "$state"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
