/*
 * Does arithmetic on values held either as an exact fraction or as an interval, two integers over
 * 2^shift that enclose the true value. Exact operands give exact results; once an interval takes
 * part, the lower end is rounded down and the upper end up, so the enclosure survives a chain of
 * operations. The decisions further down, such as compare, sign and floor_value, answer only when
 * the whole interval agrees and otherwise throw NeedPrecision. Refusal is for what more precision
 * cannot cure, such as an exact zero divisor. Operations on long numbers are charged to Work along
 * the way.
 */
#include "formula/exact_real.h"

#include "formula/real_ops.h"

#include <climits>
#include <numeric>
#include <utility>

namespace xptable::formula {

namespace {

// The arithmetic does not know which level it is working for, hence kUnknownLevel.
[[noreturn]] void too_long() { throw Refusal(Refusal::Reason::NumberTooLong, kUnknownLevel); }

// Boost's limb is 32 or 64 bits wide depending on the platform, so limb counts are turned into
// bits through this.
constexpr int kLimbBits = static_cast<int>(sizeof(boost::multiprecision::limb_type) * CHAR_BIT);

void check_bits(const Int& x, int allowance = 0)
{
    // The limb count is a cheap upper bound, so the exact length is worked out only for numbers
    // near or over the maximum. Interval ends pass their shift as the allowance, because that many
    // of their bits lie behind the binary point.
    if (static_cast<int>(x.backend().size()) * kLimbBits > kMaxBits + allowance &&
        bit_length(x) > kMaxBits + allowance)
        too_long();
}

bool fits_64(const Int& x) { return x.backend().size() * kLimbBits <= 64; }

// Only numbers over 256 bits cost anything beyond their node.
bool long_number(const Int& x) { return x.backend().size() * kLimbBits > 256; }

void charge_multiply(const Int& x, const Int& y, Work& work)
{
    // A product is about as long as its factors together, so the sum of the two lengths is what
    // gets charged.
    if (long_number(x) || long_number(y))
        charge_product(static_cast<long long>(bit_length(x)) + bit_length(y), work);
}

void charge_divide(const Int& n, const Int& d, Work& work)
{
    if (long_number(n) || long_number(d))
        work.add(static_cast<std::uint64_t>(bit_length(n) / 64 + 1) *
                 static_cast<std::uint64_t>(bit_length(d) / 64 + 1) / 10);
}

// Both ends of x at `shift` bits (shift >= x's own when x is an interval);
// a fraction's ends cost a division as long as its numbers.
void ends(const Real& x, int shift, Int& lo, Int& hi, Work& work)
{
    // A fraction that does not end within shift bits gets two neighbouring integers as its ends.
    // -1/3 at shift 4 is -16/3: the division truncates to -5 with remainder -1, so lo becomes -6
    // and hi is -5.
    if (x.is_exact()) {
        const Fraction& f = x.fraction();
        if (f.is_whole()) {
            lo = f.numerator << shift;
            hi = lo;
            return;
        }
        Int r;
        Int scaled = f.numerator << shift;
        charge_divide(scaled, f.denominator, work);
        divide_qr(scaled, f.denominator, lo, r);
        if (r < 0)
            --lo;
        hi = r == 0 ? lo : lo + 1;
        return;
    }
    const Interval& i = x.interval();
    // Must not be negative. Widening an interval to more bits is exact, so nothing is rounded
    // here.
    const int t = shift - i.shift;
    lo = i.lower << t;
    hi = i.upper << t;
}

// Of the two, at least one an interval.
int common_shift(const Real& x, const Real& y)
{
    // An exact value has no shift of its own and takes the interval's. Of two intervals the larger
    // shift wins, so neither loses bits in ends.
    if (x.is_exact())
        return y.interval().shift;
    if (y.is_exact())
        return x.interval().shift;
    return std::max(x.interval().shift, y.interval().shift);
}

// c * [lo, hi] / 2^s.
Real scale(const Fraction& c, const Interval& x, Work& work)
{
    Int p = c.numerator * x.lower;
    Int q = c.numerator * x.upper;
    // A negative factor turns the interval round: -2 * [3, 5] gives -6 and -10, which must be
    // swapped to keep lower <= upper.
    if (c.numerator < 0)
        std::swap(p, q);
    if (c.is_whole())
        return Real::between(std::move(p), std::move(q), x.shift, work);
    return Real::between(floor_div(p, c.denominator, work), ceil_div(q, c.denominator, work),
                         x.shift, work);
}

// 1 / x for an interval x that does not hold 0, at x's shift.
Real reciprocal(const Interval& x, Work& work)
{
    // With x = v / 2^s, 1/x is (2^(2s) / v) / 2^s, hence the doubled shift in one. At s = 4, [32,
    // 48] stands for 2 to 3 and gives 256/48 rounded down to 5 and 256/32 = 8, so [5, 8] / 16
    // encloses 1/3 to 1/2.
    const int s = x.shift;
    const Int& lo = x.lower;
    const Int& hi = x.upper;
    // An end that merely touches 0 counts too, since the reciprocal has no bound there.
    if (lo <= 0 && hi >= 0)
        throw NeedPrecision(Decision::Divisor);
    const Int one = Int(1) << (2 * s);
    if (lo > 0)
        return Real::between(floor_div(one, hi, work), ceil_div(one, lo, work), s, work);
    // x < 0: 1/x = -(1/-x)
    return Real::between(-ceil_div(one, -hi, work), -floor_div(one, -lo, work), s, work);
}

}  // namespace

int bit_length(const Int& x)
{
    // Measures the magnitude and ignores the sign: 5 and -5 both give 3. Zero has to be caught
    // apart because the count of leading zeros is undefined for it.
    const auto& backend = x.backend();
    const unsigned size = backend.size();
    const auto top = backend.limbs()[size - 1];
    if (top == 0)
        return 0;
    int top_bits;
    if constexpr (sizeof(top) == sizeof(unsigned long long))
        top_bits = kLimbBits - __builtin_clzll(top);
    else
        top_bits = kLimbBits - __builtin_clz(top);
    return static_cast<int>(size - 1) * kLimbBits + top_bits;
}

Int floor_shift(const Int& x, int t)
{
    if (t == 0)
        return x;
    if (x.sign() >= 0) {
        Int r = x;
        r >>= t;
        return r;
    }
    // Shifts a non-negative number in place of the negative one to get a true floor. For x = -5
    // and t = 1, m is 4, shifted 2, and the result is -3.
    Int m = -x - 1;
    m >>= t;
    return -m - 1;
}

Int ceil_shift(const Int& x, int t)
{
    if (t == 0)
        return x;
    // The mirror image of floor_shift: 5 at t = 1 gives (4 >> 1) + 1 = 3, and -5 gives -(5 >> 1) =
    // -2.
    if (x > 0) {
        Int m = x - 1;
        m >>= t;
        return m + 1;
    }
    Int m = -x;
    m >>= t;
    return -m;
}

// d must be positive. The division truncates toward zero and the remainder takes the sign of n, so
// only a negative remainder needs the step down: -7 / 2 gives -3 remainder -1, then -4.
Int floor_div(const Int& n, const Int& d, Work& work)
{
    charge_divide(n, d, work);
    Int q, r;
    divide_qr(n, d, q, r);
    if (r < 0)
        --q;
    return q;
}

Int ceil_div(const Int& n, const Int& d, Work& work)
{
    charge_divide(n, d, work);
    Int q, r;
    divide_qr(n, d, q, r);
    if (r > 0)
        ++q;
    return q;
}

// Brings a fraction into its standard form: positive denominator, lowest terms. The other code
// counts on both, as it cross-multiplies without looking at the denominator's sign. 6 / -4 becomes
// -6 / 4 and then -3 / 2. d must not be 0; divide refuses an exact zero before it gets here.
Real Real::ratio(Int n, Int d, Work& work)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    if (d != 1) {
        if (fits_64(n) && fits_64(d)) {
            // Most values here are small: reduce them without Boost's gcd.
            const bool negative = n < 0;
            const auto un = (negative ? Int(-n) : n).convert_to<std::uint64_t>();
            const auto ud = d.convert_to<std::uint64_t>();
            const std::uint64_t g = std::gcd(un, ud);
            if (g != 1) {
                n = un / g;
                if (negative)
                    n = -n;
                d = ud / g;
            }
        } else {
            const auto size = static_cast<std::uint64_t>(std::max(bit_length(n), bit_length(d)) / 64 + 1);
            // The gcd and the two divisions are charged before they run, by the square of the
            // longer number's size in 64-bit pieces.
            work.add(5 * size * size);
            const Int g = gcd(n, d);
            if (g != 1) {
                n /= g;
                d /= g;
            }
        }
    }
    check_bits(n);
    check_bits(d);
    return Real(Fraction{std::move(n), std::move(d)});
}

Real Real::whole(Int n)
{
    check_bits(n);
    return Real(Fraction{std::move(n), Int(1)});
}

Real Real::between(Int lo, Int hi, int shift, Work& work)
{
    // An interval that has shrunk to a point becomes an exact fraction again, so later decisions
    // on it need no more precision. The caller must pass lo <= hi.
    if (lo == hi)
        return ratio(std::move(lo), Int(1) << shift, work);
    check_bits(lo, shift);
    check_bits(hi, shift);
    return Real(Interval{std::move(lo), std::move(hi), shift});
}

Rational Real::lower() const
{
    if (is_exact())
        return fraction().value();
    return Rational(interval().lower, Int(1) << interval().shift);
}

Rational Real::upper() const
{
    if (is_exact())
        return fraction().value();
    return Rational(interval().upper, Int(1) << interval().shift);
}

bool settled_floor(const Real& x, Int& out, Work& work)
{
    if (x.is_exact()) {
        const Fraction& f = x.fraction();
        out = f.is_whole() ? f.numerator : floor_div(f.numerator, f.denominator, work);
        return true;
    }
    const Interval& i = x.interval();
    // The floor never falls as x grows, so if both ends share it, so does everything between. At
    // shift 2, [9, 11] is 2.25 to 2.75 and settles on 2, while [7, 9] gives 1 and 2 and is not
    // settled.
    out = floor_shift(i.lower, i.shift);
    return floor_shift(i.upper, i.shift) == out;
}

bool settled_half_up(const Real& x, Int& out, Work& work)
{
    if (x.is_exact()) {
        const Fraction& f = x.fraction();
        // floor(n/d + 1/2) written over one denominator. Halves go up, also below zero: 5/2 gives
        // 12 / 4 = 3 and -5/2 gives -8 / 4 = -2.
        out = f.is_whole() ? f.numerator
                           : floor_div(2 * f.numerator + f.denominator, 2 * f.denominator, work);
        return true;
    }
    const Interval& i = x.interval();
    // With shift 0 there is no half bit to add, and shift - 1 below would be negative.
    if (i.shift == 0) {
        out = i.lower;
        return i.lower == i.upper;
    }
    // floor(x + 1/2) = floor((end + 2^(shift-1)) / 2^shift).
    Int half;
    bit_set(half, static_cast<unsigned>(i.shift - 1));
    Int hi = i.upper + half;
    out = i.lower + half;
    // For non-negative numbers a plain shift is already the floor, and it works in place;
    // floor_shift is needed only when a sign is involved.
    if (out.sign() >= 0 && hi.sign() >= 0) {
        out >>= i.shift;
        hi >>= i.shift;
    } else {
        out = floor_shift(out, i.shift);
        hi = floor_shift(hi, i.shift);
    }
    return out == hi;
}

Real Real::operator-() const
{
    if (is_exact())
        return Real(Fraction{-fraction().numerator, fraction().denominator});
    const Interval& i = interval();
    // Negation reverses the order, so the ends change places.
    return Real(Interval{-i.upper, -i.lower, i.shift});
}

Real add(const Real& x, const Real& y, Work& work)
{
    if (x.is_exact() && y.is_exact()) {
        const Fraction& p = x.fraction();
        const Fraction& q = y.fraction();
        // Whole numbers skip the cross-multiplication and the reduction in ratio.
        if (p.is_whole() && q.is_whole())
            return Real::whole(p.numerator + q.numerator);
        charge_multiply(p.numerator, q.denominator, work);
        charge_multiply(p.denominator, q.denominator, work);
        return Real::ratio(p.numerator * q.denominator + q.numerator * p.denominator,
                           p.denominator * q.denominator, work);
    }
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh, work);
    ends(y, s, yl, yh, work);
    return Real::between(xl + yl, xh + yh, s, work);
}

Real subtract(const Real& x, const Real& y, Work& work)
{
    if (x.is_exact() && y.is_exact()) {
        const Fraction& p = x.fraction();
        const Fraction& q = y.fraction();
        if (p.is_whole() && q.is_whole())
            return Real::whole(p.numerator - q.numerator);
        charge_multiply(p.numerator, q.denominator, work);
        charge_multiply(p.denominator, q.denominator, work);
        return Real::ratio(p.numerator * q.denominator - q.numerator * p.denominator,
                           p.denominator * q.denominator, work);
    }
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh, work);
    ends(y, s, yl, yh, work);
    // The smallest difference takes the highest y and the largest the lowest. The operands count
    // as independent, so an interval [1, 2] minus itself is [-1, 1] and not 0.
    return Real::between(xl - yh, xh - yl, s, work);
}

// Every product is charged as two multiplications of the values' numbers,
// whatever their kinds.
Real multiply(const Real& x, const Real& y, Work& work)
{
    if (x.is_exact() && y.is_exact()) {
        const Fraction& p = x.fraction();
        const Fraction& q = y.fraction();
        charge_multiply(p.numerator, q.denominator, work);
        if (p.is_whole() && q.is_whole())
            return Real::whole(p.numerator * q.numerator);
        charge_multiply(p.denominator, q.denominator, work);
        return Real::ratio(p.numerator * q.numerator, p.denominator * q.denominator, work);
    }
    if (x.is_exact()) {
        const Fraction& c = x.fraction();
        const Interval& i = y.interval();
        charge_multiply(c.numerator, i.upper, work);
        charge_multiply(c.denominator, i.lower, work);
        // Scaling by the fraction itself keeps it exact; turning it into an interval first would
        // widen the result.
        return scale(c, i, work);
    }
    if (y.is_exact()) {
        const Interval& i = x.interval();
        const Fraction& c = y.fraction();
        charge_multiply(i.lower, c.denominator, work);
        charge_multiply(i.upper, c.numerator, work);
        return scale(c, i, work);
    }
    const Interval& i = x.interval();
    const Interval& j = y.interval();
    charge_multiply(i.lower, j.upper, work);
    charge_multiply(i.upper, j.lower, work);
    // The products are at s1 + s2 bits; keep the larger shift.
    const int s = std::max(i.shift, j.shift);
    // Dropping the smaller shift from s1 + s2 leaves the larger: shifts 8 and 12 give a product at
    // 20 bits, and shifting off 8 leaves 12.
    const int t = std::min(i.shift, j.shift);
    if (i.lower >= 0 && j.lower >= 0)
        return Real::between(floor_shift(i.lower * j.lower, t), ceil_shift(i.upper * j.upper, t), s,
                             work);
    // With mixed signs any corner can be the extreme: [-2, 3] * [-5, 4] has the corners 10, -8,
    // -15 and 12, so the result is [-15, 12]. The case above needs just two products because both
    // ranges are non-negative.
    Int p[4] = {i.lower * j.lower, i.lower * j.upper, i.upper * j.lower, i.upper * j.upper};
    const Int* lo = &p[0];
    const Int* hi = &p[0];
    for (const Int& v : p) {
        if (v < *lo)
            lo = &v;
        if (v > *hi)
            hi = &v;
    }
    return Real::between(floor_shift(*lo, t), ceil_shift(*hi, t), s, work);
}

Real divide(const Real& x, const Real& y, Work& work)
{
    if (y.is_exact()) {
        const Fraction& q = y.fraction();
        // Only an exact zero is a certain division by zero. An interval that holds 0 leads
        // reciprocal to throw NeedPrecision instead.
        if (q.numerator == 0)
            throw Refusal(Refusal::Reason::DivisionByZero, kUnknownLevel);
        if (x.is_exact()) {
            const Fraction& p = x.fraction();
            charge_multiply(p.numerator, q.denominator, work);
            charge_multiply(p.denominator, q.numerator, work);
            return Real::ratio(p.numerator * q.denominator, p.denominator * q.numerator, work);
        }
        // ratio moves a negative sign from the new denominator to the numerator, as scale needs a
        // positive denominator.
        const Real inverse = Real::ratio(q.denominator, q.numerator, work);
        return scale(inverse.fraction(), x.interval(), work);
    }
    return multiply(x, reciprocal(y.interval(), work), work);
}

// The same for a caller's own arithmetic: work outside an evaluation is
// charged to no budget.

bool Real::floor(Int& out) const
{
    // Unlike floor_value, this reports an undecided floor by returning false and does not throw
    // NeedPrecision.
    Work uncounted;
    return settled_floor(*this, out, uncounted);
}

bool Real::round_half_up(Int& out) const
{
    Work uncounted;
    return settled_half_up(*this, out, uncounted);
}

Real operator+(const Real& x, const Real& y)
{
    Work uncounted;
    return add(x, y, uncounted);
}

Real operator-(const Real& x, const Real& y)
{
    Work uncounted;
    return subtract(x, y, uncounted);
}

Real operator*(const Real& x, const Real& y)
{
    Work uncounted;
    return multiply(x, y, uncounted);
}

Real operator/(const Real& x, const Real& y)
{
    // Dropping the budget does not drop the other checks: a zero divisor or an overlong number
    // still throws.
    Work uncounted;
    return divide(x, y, uncounted);
}

// ---- decisions ----

namespace {

// c (exact) against the interval x: -1 when c is below all of it, 1 when
// above, 0 when inside; `strict` asks for strictly below/above.
int place(const Fraction& c, const Interval& x, bool strict, Work& work)
{
    // Multiplies the ends by the denominator so that no division has to round. For c = 1/3 and x =
    // [6, 7] / 16, cs is 16 and lo is 18, so c lies below.
    const Int& b = c.denominator;
    Int cs = c.numerator << x.shift;
    Int lo = x.lower, hi = x.upper;
    charge_multiply(lo, b, work);
    charge_multiply(hi, b, work);
    if (b != 1) {
        lo *= b;
        hi *= b;
    }
    // An equal end is enough for min and max, where a tie yields the same value either way.
    // compare asks for strict, because touching ranges leave open whether the values are equal.
    if (strict ? cs < lo : cs <= lo)
        return -1;
    if (strict ? cs > hi : cs >= hi)
        return 1;
    return 0;
}

// -1 when x <= y for certain, 1 when x >= y for certain, else 0.
int certain_order(const Real& x, const Real& y, Work& work)
{
    if (x.is_exact() && y.is_exact())
        return compare(x, y, work) <= 0 ? -1 : 1;
    if (x.is_exact())
        return place(x.fraction(), y.interval(), false, work);
    // place tells where y lies against x, so the sign is turned to give x against y.
    if (y.is_exact())
        return -place(y.fraction(), x.interval(), false, work);
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh, work);
    ends(y, s, yl, yh, work);
    if (xh <= yl)
        return -1;
    if (xl >= yh)
        return 1;
    return 0;
}

template <bool kMin>
Real extreme(const Real& x, const Real& y, Work& work)
{
    const int order = certain_order(x, y, work);
    if (order != 0)
        return (order < 0) == kMin ? x : y;
    // The ranges overlap, so neither operand is certain to win, but the ends can still be bounded
    // one by one: for [1, 5] and [2, 3] the minimum lies in [1, 3] and the maximum in [2, 5].
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh, work);
    ends(y, s, yl, yh, work);
    if (kMin)
        return Real::between(xl < yl ? xl : yl, xh < yh ? xh : yh, s, work);
    return Real::between(xl > yl ? xl : yl, xh > yh ? xh : yh, s, work);
}

}  // namespace

int compare(const Real& x, const Real& y, Work& work)
{
    if (x.is_exact() && y.is_exact()) {
        const Fraction& p = x.fraction();
        const Fraction& q = y.fraction();
        charge_multiply(p.numerator, q.denominator, work);
        charge_multiply(q.numerator, p.denominator, work);
        // Denominators are positive, so cross-multiplying keeps the order.
        const int c = (p.is_whole() && q.is_whole())
                          ? p.numerator.compare(q.numerator)
                          : Int(p.numerator * q.denominator).compare(q.numerator * p.denominator);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    int c;
    if (x.is_exact()) {
        c = place(x.fraction(), y.interval(), true, work);
    } else if (y.is_exact()) {
        c = -place(y.fraction(), x.interval(), true, work);
    } else {
        const int s = common_shift(x, y);
        Int xl, xh, yl, yh;
        ends(x, s, xl, xh, work);
        ends(y, s, yl, yh, work);
        c = xh < yl ? -1 : (xl > yh ? 1 : 0);
    }
    // Intervals can prove less or greater but not equal, so 0 is returned only for two exact
    // values.
    if (c == 0)
        throw NeedPrecision(Decision::Comparison);
    return c;
}

int sign(const Real& x, Decision decision)
{
    if (x.is_exact())
        return x.fraction().numerator.sign();
    if (x.interval().lower > 0)
        return 1;
    if (x.interval().upper < 0)
        return -1;
    // Reached also when an end is exactly 0. A zero sign therefore comes from exact values alone,
    // and the caller's decision travels with the exception.
    throw NeedPrecision(decision);
}

bool truth(const Real& x) { return sign(x, Decision::Condition) != 0; }

Int floor_value(const Real& x, Work& work)
{
    Int out;
    if (!settled_floor(x, out, work))
        throw NeedPrecision(Decision::Floor);
    return out;
}

Int ceil_value(const Real& x, Work& work)
{
    if (x.is_exact())
        return ceil_div(x.fraction().numerator, x.fraction().denominator, work);
    const Interval& i = x.interval();
    // Both ends must round up to the same number: at shift 2, [9, 11] gives 3 twice, but [8, 9]
    // gives 2 and 3 and throws.
    Int out = ceil_shift(i.lower, i.shift);
    if (ceil_shift(i.upper, i.shift) != out)
        throw NeedPrecision(Decision::Ceil);
    return out;
}

Int round_value(const Real& x, Work& work)
{
    Int out;
    if (!settled_half_up(x, out, work))
        throw NeedPrecision(Decision::Round);
    return out;
}

Real abs(const Real& x, Work& work)
{
    if (x.is_exact())
        return x.fraction().numerator < 0 ? -x : x;
    const Interval& i = x.interval();
    if (i.lower >= 0)
        return x;
    if (i.upper <= 0)
        return -x;
    // The interval straddles 0, so the smallest magnitude is 0 and the largest is that of the
    // farther end: [-3, 2] becomes [0, 3].
    const Int neg = -i.lower;
    return Real::between(Int(0), neg > i.upper ? neg : i.upper, i.shift, work);
}

Real min(const Real& x, const Real& y, Work& work) { return extreme<true>(x, y, work); }
Real max(const Real& x, const Real& y, Work& work) { return extreme<false>(x, y, work); }

Int whole_bound(const Real& x)
{
    if (x.is_exact()) {
        if (!x.fraction().is_whole())
            throw Refusal(Refusal::Reason::SumBoundNotWhole, kUnknownLevel);
        return x.fraction().numerator;
    }
    // An interval never yields a bound here; it only decides which exception is right. At shift 2,
    // [9, 11] lies strictly between 2 and 3 and is refused, while [8, 9] may still be exactly 2
    // and asks for more precision.
    const Interval& i = x.interval();
    const Int lo = floor_shift(i.lower, i.shift);
    // Strictly between two whole numbers: certainly not whole.
    if (lo == floor_shift(i.upper, i.shift) && (lo << i.shift) != i.lower)
        throw Refusal(Refusal::Reason::SumBoundNotWhole, kUnknownLevel);
    throw NeedPrecision(Decision::SumBound);
}

namespace {
std::uint64_t limbs(long long bits) { return static_cast<std::uint64_t>(bits / 64 + 1); }
}  // namespace

void charge_product(long long bits, Work& work)
{
    // The integer division swallows short products: 640 bits add 11 * 11 / 64 = 1, and anything
    // below 448 bits adds nothing.
    if (bits > 256)
        work.add(limbs(bits) * limbs(bits) / 64);
}

void charge_length(const Real& x, Work& work)
{
    // Copying, adding, comparing: linear in the numbers' length.
    const Int& a = x.is_exact() ? x.fraction().numerator : x.interval().lower;
    const Int& b = x.is_exact() ? x.fraction().denominator : x.interval().upper;
    // One long number is enough to charge the pair, by their joint length: 4096 bits together add
    // 4.
    if (long_number(a) || long_number(b))
        work.add(static_cast<std::uint64_t>(bit_length(a) + bit_length(b)) / 1024);
}

}  // namespace xptable::formula
