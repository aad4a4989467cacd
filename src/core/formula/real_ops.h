// What the evaluator does with exact values: + - * / and decisions,
// min/max/abs, powers, and the integer arithmetic under them. Each counts
// its work on long numbers into `work`.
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
inline constexpr int kMaxDenominator = 10000;
// Past this denominator a fractional power takes its root a prime factor at
// a time (real_power.cpp); up to it, in one step, as it always has.
inline constexpr unsigned kDirectRootDenominator = 1000;

int bit_length(const Int& x);  // of |x|, 0 for 0
Int floor_shift(const Int& x, int t);  // floor(x / 2^t)
Int ceil_shift(const Int& x, int t);
Int floor_div(const Int& n, const Int& d, Work& work);  // d > 0
Int ceil_div(const Int& n, const Int& d, Work& work);

// floor(n^(1/k)), n >= 0, k >= 1: exact, whatever the platform.
Int iroot(const Int& n, unsigned k);
std::uint64_t iroot64(std::uint64_t n, unsigned k);

// Division by an exact 0 throws Refusal (NoValue, level unknown); by an
// interval holding 0, NeedPrecision.
Real add(const Real& x, const Real& y, Work& work);
Real subtract(const Real& x, const Real& y, Work& work);
Real multiply(const Real& x, const Real& y, Work& work);
Real divide(const Real& x, const Real& y, Work& work);

// The whole number x rounds to, in `out`, when the interval settles it.
bool settled_floor(const Real& x, Int& out, Work& work);
bool settled_half_up(const Real& x, Int& out, Work& work);

// -1, 0 or 1; NeedPrecision(Comparison) when the intervals overlap.
int compare(const Real& x, const Real& y, Work& work);
// The sign, or NeedPrecision(decision) when the interval holds 0.
int sign(const Real& x, Decision decision);
bool truth(const Real& x);  // nonzero
Int floor_value(const Real& x, Work& work);
Int ceil_value(const Real& x, Work& work);
Int round_value(const Real& x, Work& work);  // half up
Real abs(const Real& x, Work& work);
Real min(const Real& x, const Real& y, Work& work);
Real max(const Real& x, const Real& y, Work& work);
// A sum's bound: a whole number, else Refusal (NoValue).
Int whole_bound(const Real& x);
// base ^ exponent, new intervals at `precision` bits.
Real power(const Real& base, const Real& exponent, int precision, Work& work);

// A product (or power) `bits` long; the units are about 20 ns each.
void charge_product(long long bits, Work& work);
// Work linear in a value's length, for any operation that made it.
void charge_length(const Real& x, Work& work);

}  // namespace xptable::formula
