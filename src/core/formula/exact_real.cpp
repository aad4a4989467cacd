#include "formula/exact_real.h"

#include "formula/real_ops.h"

#include <climits>
#include <numeric>
#include <utility>

namespace xptable::formula {

namespace {

using Access = RealAccess;

[[noreturn]] void too_long() { throw Refusal(Refusal::Reason::NumberTooLong, kUnknownLevel); }

constexpr int kLimbBits = static_cast<int>(sizeof(boost::multiprecision::limb_type) * CHAR_BIT);

void check_bits(const Int& x, int allowance = 0)
{
    if (static_cast<int>(x.backend().size()) * kLimbBits > kMaxBits + allowance &&
        bit_length(x) > kMaxBits + allowance)
        too_long();
}

bool fits_64(const Int& x) { return x.backend().size() * kLimbBits <= 64; }

// Only numbers over 256 bits cost anything beyond their node.
bool long_number(const Int& x) { return x.backend().size() * kLimbBits > 256; }

void charge_multiply(const Int& x, const Int& y)
{
    if (long_number(x) || long_number(y))
        charge_product(static_cast<long long>(bit_length(x)) + bit_length(y));
}

void charge_divide(const Int& n, const Int& d)
{
    if (long_number(n) || long_number(d))
        add_work(static_cast<std::uint64_t>(bit_length(n) / 64 + 1) *
                 static_cast<std::uint64_t>(bit_length(d) / 64 + 1) / 10);
}

// Both ends of x at `shift` bits (shift >= x's own when x is an interval).
void ends(const Real& x, int shift, Int& lo, Int& hi)
{
    const Int& a = Access::a(x);
    const Int& b = Access::b(x);
    if (x.exact()) {
        if (b == 1) {
            lo = a << shift;
            hi = lo;
            return;
        }
        Int r;
        divide_qr(Int(a << shift), b, lo, r);
        if (r < 0)
            --lo;
        hi = r == 0 ? lo : lo + 1;
        return;
    }
    const int t = shift - Access::shift(x);
    lo = a << t;
    hi = b << t;
}

int common_shift(const Real& x, const Real& y) { return std::max(x.shift(), y.shift()); }

// c * [lo, hi] / 2^s for an exact c = n / d.
Real scale(const Real& c, const Real& x)
{
    const Int& n = Access::a(c);
    const Int& d = Access::b(c);
    const int s = Access::shift(x);
    Int p = n * Access::a(x);
    Int q = n * Access::b(x);
    if (n < 0)
        std::swap(p, q);
    if (d == 1)
        return Real::between(std::move(p), std::move(q), s);
    return Real::between(floor_div(p, d), ceil_div(q, d), s);
}

// 1 / x for an interval x that does not hold 0, at x's shift.
Real reciprocal(const Real& x)
{
    const int s = Access::shift(x);
    const Int& lo = Access::a(x);
    const Int& hi = Access::b(x);
    if (lo <= 0 && hi >= 0)
        throw NeedPrecision(Decision::Divisor);
    const Int one = Int(1) << (2 * s);
    if (lo > 0)
        return Real::between(floor_div(one, hi), ceil_div(one, lo), s);
    // x < 0: 1/x = -(1/-x)
    return Real::between(-ceil_div(one, -hi), -floor_div(one, -lo), s);
}

}  // namespace

int bit_length(const Int& x)
{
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
    Int m = -x - 1;
    m >>= t;
    return -m - 1;
}

Int ceil_shift(const Int& x, int t)
{
    if (t == 0)
        return x;
    if (x > 0) {
        Int m = x - 1;
        m >>= t;
        return m + 1;
    }
    Int m = -x;
    m >>= t;
    return -m;
}

Int floor_div(const Int& n, const Int& d)
{
    charge_divide(n, d);
    Int q, r;
    divide_qr(n, d, q, r);
    if (r < 0)
        --q;
    return q;
}

Int ceil_div(const Int& n, const Int& d)
{
    charge_divide(n, d);
    Int q, r;
    divide_qr(n, d, q, r);
    if (r > 0)
        ++q;
    return q;
}

Real RealAccess::exact(Int n, Int d)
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
            add_work(5 * size * size);
            const Int g = gcd(n, d);
            if (g != 1) {
                n /= g;
                d /= g;
            }
        }
    }
    check_bits(n);
    check_bits(d);
    return Real(std::move(n), std::move(d), -1);
}

Real RealAccess::integer(Int n)
{
    check_bits(n);
    return Real(std::move(n), Int(1), -1);
}

Real::Real(const Rational& value) : a_(numerator(value)), b_(denominator(value)) {}

Real Real::between(Int lo, Int hi, int shift)
{
    if (lo == hi)
        return RealAccess::exact(std::move(lo), Int(1) << shift);
    check_bits(lo, shift);
    check_bits(hi, shift);
    return Real(std::move(lo), std::move(hi), shift);
}

Rational Real::exact_value() const { return exact() ? Rational(a_, b_) : lower(); }

Rational Real::lower() const
{
    return exact() ? Rational(a_, b_) : Rational(a_, Int(1) << shift_);
}

Rational Real::upper() const
{
    return exact() ? Rational(a_, b_) : Rational(b_, Int(1) << shift_);
}

bool Real::floor(Int& out) const
{
    if (exact()) {
        out = b_ == 1 ? a_ : floor_div(a_, b_);
        return true;
    }
    out = floor_shift(a_, shift_);
    return floor_shift(b_, shift_) == out;
}

bool Real::round_half_up(Int& out) const
{
    if (exact()) {
        out = b_ == 1 ? a_ : floor_div(2 * a_ + b_, 2 * b_);
        return true;
    }
    if (shift_ == 0) {
        out = a_;
        return a_ == b_;
    }
    // floor(x + 1/2) = floor((end + 2^(shift-1)) / 2^shift).
    Int half;
    bit_set(half, static_cast<unsigned>(shift_ - 1));
    Int hi = b_ + half;
    out = a_ + half;
    if (out.sign() >= 0 && hi.sign() >= 0) {
        out >>= shift_;
        hi >>= shift_;
    } else {
        out = floor_shift(out, shift_);
        hi = floor_shift(hi, shift_);
    }
    return out == hi;
}

Real Real::operator-() const
{
    if (exact())
        return Real(-a_, b_, -1);
    return Real(-b_, -a_, shift_);
}

Real operator+(const Real& x, const Real& y)
{
    if (x.exact() && y.exact()) {
        if (x.b_ == 1 && y.b_ == 1)
            return RealAccess::integer(x.a_ + y.a_);
        charge_multiply(x.a_, y.b_);
        charge_multiply(x.b_, y.b_);
        return RealAccess::exact(x.a_ * y.b_ + y.a_ * x.b_, x.b_ * y.b_);
    }
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh);
    ends(y, s, yl, yh);
    return Real::between(xl + yl, xh + yh, s);
}

Real operator-(const Real& x, const Real& y)
{
    if (x.exact() && y.exact()) {
        if (x.b_ == 1 && y.b_ == 1)
            return RealAccess::integer(x.a_ - y.a_);
        charge_multiply(x.a_, y.b_);
        charge_multiply(x.b_, y.b_);
        return RealAccess::exact(x.a_ * y.b_ - y.a_ * x.b_, x.b_ * y.b_);
    }
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh);
    ends(y, s, yl, yh);
    return Real::between(xl - yh, xh - yl, s);
}

Real operator*(const Real& x, const Real& y)
{
    charge_multiply(x.a_, y.b_);
    if (x.exact() && y.exact()) {
        if (x.b_ == 1 && y.b_ == 1)
            return RealAccess::integer(x.a_ * y.a_);
        charge_multiply(x.b_, y.b_);
        return RealAccess::exact(x.a_ * y.a_, x.b_ * y.b_);
    }
    charge_multiply(x.b_, y.a_);
    if (x.exact())
        return scale(x, y);
    if (y.exact())
        return scale(y, x);
    // Both intervals: the products are at s1 + s2 bits; keep the larger shift.
    const int s = common_shift(x, y);
    const int t = std::min(x.shift_, y.shift_);
    if (x.a_ >= 0 && y.a_ >= 0)
        return Real::between(floor_shift(x.a_ * y.a_, t), ceil_shift(x.b_ * y.b_, t), s);
    Int p[4] = {x.a_ * y.a_, x.a_ * y.b_, x.b_ * y.a_, x.b_ * y.b_};
    const Int* lo = &p[0];
    const Int* hi = &p[0];
    for (const Int& v : p) {
        if (v < *lo)
            lo = &v;
        if (v > *hi)
            hi = &v;
    }
    return Real::between(floor_shift(*lo, t), ceil_shift(*hi, t), s);
}

Real operator/(const Real& x, const Real& y)
{
    if (y.exact()) {
        if (y.a_ == 0)
            throw Refusal(Refusal::Reason::DivisionByZero, kUnknownLevel);
        if (x.exact()) {
            charge_multiply(x.a_, y.b_);
            charge_multiply(x.b_, y.a_);
            return RealAccess::exact(x.a_ * y.b_, x.b_ * y.a_);
        }
        return scale(RealAccess::exact(y.b_, y.a_), x);
    }
    return x * reciprocal(y);
}

// ---- decisions ----

namespace {

// c (exact) against the interval x: -1 when c is below all of it, 1 when
// above, 0 when inside; `strict` asks for strictly below/above.
int place(const Real& c, const Real& x, bool strict)
{
    const int s = Access::shift(x);
    const Int& b = Access::b(c);
    Int cs = Access::a(c) << s;
    Int lo = Access::a(x), hi = Access::b(x);
    charge_multiply(hi, b);
    if (b != 1) {
        lo *= b;
        hi *= b;
    }
    if (strict ? cs < lo : cs <= lo)
        return -1;
    if (strict ? cs > hi : cs >= hi)
        return 1;
    return 0;
}

// -1 when x <= y for certain, 1 when x >= y for certain, else 0.
int certain_order(const Real& x, const Real& y)
{
    if (x.exact() && y.exact())
        return compare(x, y) <= 0 ? -1 : 1;
    if (x.exact())
        return place(x, y, false);
    if (y.exact())
        return -place(y, x, false);
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh);
    ends(y, s, yl, yh);
    if (xh <= yl)
        return -1;
    if (xl >= yh)
        return 1;
    return 0;
}

template <bool kMin>
Real extreme(const Real& x, const Real& y)
{
    const int order = certain_order(x, y);
    if (order != 0)
        return (order < 0) == kMin ? x : y;
    const int s = common_shift(x, y);
    Int xl, xh, yl, yh;
    ends(x, s, xl, xh);
    ends(y, s, yl, yh);
    if (kMin)
        return Real::between(xl < yl ? xl : yl, xh < yh ? xh : yh, s);
    return Real::between(xl > yl ? xl : yl, xh > yh ? xh : yh, s);
}

}  // namespace

int compare(const Real& x, const Real& y)
{
    if (x.exact() && y.exact()) {
        const Int& xa = Access::a(x);
        const Int& ya = Access::a(y);
        const Int& xb = Access::b(x);
        const Int& yb = Access::b(y);
        charge_multiply(xa, yb);
        charge_multiply(ya, xb);
        const int c = (xb == 1 && yb == 1) ? xa.compare(ya) : Int(xa * yb).compare(ya * xb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    int c;
    if (x.exact()) {
        c = place(x, y, true);
    } else if (y.exact()) {
        c = -place(y, x, true);
    } else {
        const int s = common_shift(x, y);
        Int xl, xh, yl, yh;
        ends(x, s, xl, xh);
        ends(y, s, yl, yh);
        c = xh < yl ? -1 : (xl > yh ? 1 : 0);
    }
    if (c == 0)
        throw NeedPrecision(Decision::Comparison);
    return c;
}

int sign(const Real& x, Decision decision)
{
    if (x.exact())
        return Access::a(x).sign();
    if (Access::a(x) > 0)
        return 1;
    if (Access::b(x) < 0)
        return -1;
    throw NeedPrecision(decision);
}

bool truth(const Real& x) { return sign(x, Decision::Condition) != 0; }

Int floor_value(const Real& x)
{
    Int out;
    if (!x.floor(out))
        throw NeedPrecision(Decision::Floor);
    return out;
}

Int ceil_value(const Real& x)
{
    if (x.exact())
        return ceil_div(Access::a(x), Access::b(x));
    Int out = ceil_shift(Access::a(x), x.shift());
    if (ceil_shift(Access::b(x), x.shift()) != out)
        throw NeedPrecision(Decision::Ceil);
    return out;
}

Int round_value(const Real& x)
{
    Int out;
    if (!x.round_half_up(out))
        throw NeedPrecision(Decision::Round);
    return out;
}

Real abs(const Real& x)
{
    if (x.exact())
        return Access::a(x) < 0 ? -x : x;
    if (Access::a(x) >= 0)
        return x;
    if (Access::b(x) <= 0)
        return -x;
    const Int neg = -Access::a(x);
    return Real::between(Int(0), neg > Access::b(x) ? neg : Access::b(x), x.shift());
}

Real min(const Real& x, const Real& y) { return extreme<true>(x, y); }
Real max(const Real& x, const Real& y) { return extreme<false>(x, y); }

Int whole_bound(const Real& x)
{
    if (x.exact()) {
        if (Access::b(x) != 1)
            throw Refusal(Refusal::Reason::SumBoundNotWhole, kUnknownLevel);
        return Access::a(x);
    }
    const int s = x.shift();
    const Int lo = floor_shift(Access::a(x), s);
    // Strictly between two whole numbers: certainly not whole.
    if (lo == floor_shift(Access::b(x), s) && (lo << s) != Access::a(x))
        throw Refusal(Refusal::Reason::SumBoundNotWhole, kUnknownLevel);
    throw NeedPrecision(Decision::SumBound);
}

namespace {
thread_local std::uint64_t pending_work = 0;

std::uint64_t limbs(long long bits) { return static_cast<std::uint64_t>(bits / 64 + 1); }
}  // namespace

void add_work(std::uint64_t units) { pending_work += units; }

std::uint64_t take_work()
{
    const std::uint64_t w = pending_work;
    pending_work = 0;
    return w;
}

void charge_product(long long bits)
{
    if (bits > 256)
        add_work(limbs(bits) * limbs(bits) / 64);
}

void charge_length(const Real& x)
{
    // Copying, adding, comparing: linear in the numbers' length.
    if (long_number(Access::a(x)) || long_number(Access::b(x)))
        add_work(static_cast<std::uint64_t>(bit_length(Access::a(x)) + bit_length(Access::b(x))) /
                 1024);
}

}  // namespace xptable::formula
