#!/bin/sh
# Instructions a row under callgrind, formulas beside the built-in curves
# they spell out: each table's count less the same table's at 2 levels (3
# between chosen ends), over the rows between. Targets (curve_bench.cpp):
# level^2.5 within 2x of the power curve, level^2 within 2x of quadratic,
# the published table under 3000 a row, the curves no slower.
#   tests/bench/per_row_instructions.sh build/native/bin/exptable
set -eu
exe=${1:-build/native/bin/exptable}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

count() {  # levels, then the options
    levels=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$tmp/out" "$exe" --levels "$levels" "$@" \
        >/dev/null 2>"$tmp/err" || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$tmp/err"
}

row() {  # label, levels, options
    label=$1
    levels=$2
    shift 2
    many=$(count "$levels" "$@")
    few=$(count "$small" "$@")
    echo "$label: $(( (many - few) / (levels - small) ))"
}

small=2  # levels of the table subtracted
scaled="--speed fast --multiplier 1"
row "curve power 2.5" 4000 $scaled --curve power --exponent 2.5
row "formula level^2.5" 4000 $scaled --curve formula --formula 'level^2.5'
row "curve quadratic" 4000 $scaled --curve quadratic
row "formula level^2" 4000 $scaled --curve formula --formula 'level^2'
row "curve exponential 1%" 1500 $scaled --curve exponential --growth 1
row "formula published, 99 levels" 99 $scaled --curve formula \
    --formula 'floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4)'
small=3  # chosen ends need three levels
row "ends power 2.5" 4000 --first 10 --last 1000000000 --curve power --exponent 2.5
