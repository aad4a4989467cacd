#!/bin/bash
# A GoogleTest program's tests under Wine, where every process costs about a
# second (several under the 32-bit emulation): the program runs a few times
# in all, its tests shared out by GoogleTest's sharding, and each test is
# still a CTest test of its own that reads its result from the run that had it.
#
#   gtest_batch.sh --run LOGS INDEX TOTAL EMULATOR PROGRAM
#       runs shard INDEX (from 0) of TOTAL into LOGS/INDEX.log; fails only
#       when the program stops before its end (a crash, a hang)
#   gtest_batch.sh LOGS EMULATOR PROGRAM --gtest_filter=TEST [ARGS...]
#       TEST's output from the logs, and its status: 0 passed, 1 failed
#       (or never reached); a skipped test says "[  SKIPPED ]"
#   gtest_batch.sh LOGS EMULATOR PROGRAM ARGS...
#       anything else (CTest's listing of the tests) runs the program itself
set -u

if [ "$1" = --run ]; then
    logs=$2 index=$3 total=$4
    shift 4
    mkdir -p "$logs"
    log="$logs/$index.log"
    rm -f "$log"
    GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$index "$@" --gtest_color=no >"$log" 2>&1 </dev/null
    status=$?
    tr -d '\r' <"$log"
    # GoogleTest's closing line, whatever the tests' outcome.
    if ! tr -d '\r' <"$log" | grep -qE '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.'; then
        echo "gtest_batch: the run stopped before its end (status $status)"
        exit 1
    fi
    exit 0
fi

logs=$1 emulator=$2 program=$3
shift 3
case "${1:-}" in
    --gtest_filter=*) name=${1#--gtest_filter=} ;;
    *) exec "$emulator" "$program" "$@" ;;
esac

# From "[ RUN      ] TEST" to the line with its outcome ("[       OK ] TEST (..",
# "[  FAILED  ] TEST, where GetParam() = .." or "[  SKIPPED ] TEST (..").
for log in "$logs"/*.log; do
    [ -f "$log" ] || continue
    section=$(tr -d '\r' <"$log" | awk -v n="$name" '
        function ends(tag,   rest) {
            if (index($0, tag n) != 1) return 0
            rest = substr($0, length(tag n) + 1, 1)
            return rest == " " || rest == "," || rest == ""
        }
        !on && $0 == "[ RUN      ] " n { on = 1 }
        on { print }
        on && (ends("[       OK ] ") || ends("[  FAILED  ] ") || ends("[  SKIPPED ] ")) { exit }')
    [ -n "$section" ] || continue
    echo "$section"
    case $(echo "$section" | tail -1) in
        "[       OK ] "*) exit 0 ;;
        "[  SKIPPED ] "*) exit 0 ;;
        *) echo "gtest_batch: $name did not pass (the run is in $log)"; exit 1 ;;
    esac
done
echo "gtest_batch: $name is in no run's log under $logs (its run stopped before it)"
exit 1
