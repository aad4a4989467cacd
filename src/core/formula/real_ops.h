// What the evaluator does with exact values beyond + - * /: decisions,
// min/max/abs, powers, and the integer arithmetic under them.
#pragma once

#include "formula/exact_real.h"

#include <cstdint>

namespace xptable::formula {

// A value's numbers stay within about 4900 decimal digits.
inline constexpr int kMaxBits = 16384;
inline constexpr int kMaxDigits = 4900;
// The number a fractional power takes a root of (its cost grows with the
// square of this).
inline constexpr int kMaxRootBits = 1 << 17;
inline constexpr int kMaxDenominator = 1000;

int bit_length(const Int& x);  // of |x|, 0 for 0
Int floor_shift(const Int& x, int t);  // floor(x / 2^t)
Int ceil_shift(const Int& x, int t);
Int floor_div(const Int& n, const Int& d);  // d > 0
Int ceil_div(const Int& n, const Int& d);

// floor(n^(1/k)), n >= 0, k >= 1: exact, whatever the platform.
Int iroot(const Int& n, unsigned k);
std::uint64_t iroot64(std::uint64_t n, unsigned k);

// -1, 0 or 1; NeedPrecision(Comparison) when the intervals overlap.
int compare(const Real& x, const Real& y);
// The sign, or NeedPrecision(decision) when the interval holds 0.
int sign(const Real& x, Decision decision);
bool truth(const Real& x);  // nonzero
Int floor_value(const Real& x);
Int ceil_value(const Real& x);
Int round_value(const Real& x);  // half up
Real abs(const Real& x);
Real min(const Real& x, const Real& y);
Real max(const Real& x, const Real& y);
// A sum's bound: a whole number, else Refusal (NoValue).
Int whole_bound(const Real& x);
// base ^ exponent, new intervals at `precision` bits.
Real power(const Real& base, const Real& exponent, int precision);

// Work done on long numbers, in budget units (about 20 ns each), counted
// from their lengths alone so that every build counts the same. The
// evaluator takes it after each operation.
void add_work(std::uint64_t units);
std::uint64_t take_work();
// A product (or power) `bits` long.
void charge_product(long long bits);
// Work linear in a value's length, for any operation that made it.
void charge_length(const Real& x);

}  // namespace xptable::formula

namespace xptable::formula {

// The operations' own view of a Real.
struct RealAccess {
    static const Int& a(const Real& x) { return x.a_; }
    static const Int& b(const Real& x) { return x.b_; }
    static int shift(const Real& x) { return x.shift_; }
    // n / d in lowest terms (d != 0), its size checked.
    static Real exact(Int n, Int d);
    static Real integer(Int n);
};

}  // namespace xptable::formula
