// Powers: whole exponents exactly, fractional ones exactly when the base is
// a perfect power, else as an interval from integer k-th roots.
#include "real_ops.h"

#include <cmath>
#include <limits>
#include <utility>

namespace xptable::formula {

namespace {

using Access = RealAccess;

// x^k <= n, without overflow.
bool power_at_most(std::uint64_t x, unsigned k, std::uint64_t n)
{
    std::uint64_t p = 1;
    for (unsigned i = 0; i < k; ++i) {
        if (x != 0 && p > n / x)
            return false;
        p *= x;
    }
    return p <= n;
}

// One Newton step for floor(n^(1/k)) from x > 0; never below the root.
Int newton_step(const Int& n, unsigned k, const Int& x)
{
    const Int xk1 = pow(x, k - 1);
    return ((k - 1) * x + n / xk1) / k;
}

Int newton_from(const Int& n, unsigned k, Int x)
{
    x = newton_step(n, k, x);  // now at or above the root, whatever x was
    for (;;) {
        Int y = newton_step(n, k, x);
        if (y >= x)
            return x;
        x = std::move(y);
    }
}

[[noreturn]] void not_decided(int precision)
{
    throw Refusal(Refusal::Reason::NotDecided, kUnknownLevel, Decision::FractionalPower, precision);
}

std::uint64_t root_cost(int bits, unsigned k)
{
    const std::uint64_t limbs = static_cast<std::uint64_t>(bits) / 64 + 1;
    unsigned log_k = 1;
    while ((1u << log_k) < k)
        ++log_k;
    return 1 + limbs * limbs * log_k / 16;
}

// x ^ e for a whole e >= 0 by squaring; the size is checked as it grows.
Real whole_power(const Real& x, const Int& e)
{
    Real result(std::int64_t{1});
    Real square = x;
    const int bits = bit_length(e);
    for (int i = 0; i < bits; ++i) {
        if (bit_test(e, static_cast<unsigned>(i)))
            result = result * square;
        if (i + 1 < bits)
            square = square * square;
    }
    return result;
}

// floor and ceil of 2^precision * (end / 2^shift)^(r/q) for end >= 0.
Int root_end(const Int& end, int shift, unsigned r, unsigned q, int precision, bool up,
             std::uint64_t& cost)
{
    if (end == 0)
        return Int(0);
    const long long bits = static_cast<long long>(bit_length(end)) * r +
                           static_cast<long long>(precision) * q;
    if (bits > kMaxRootBits)
        not_decided(precision);
    Int m = pow(end, r) << (precision * static_cast<int>(q));
    const int drop = shift * static_cast<int>(r);
    m = up ? ceil_shift(m, drop) : floor_shift(m, drop);
    cost += root_cost(static_cast<int>(bits), q);
    Int root = iroot(m, q);
    if (up && pow(root, q) < m)
        ++root;
    return root;
}

}  // namespace

std::uint64_t iroot64(std::uint64_t n, unsigned k)
{
    if (k == 1 || n < 2)
        return n;
    if (k >= 64)
        return 1;
    // A float guess, then exact steps: the result never depends on the guess.
    double guess = std::pow(static_cast<double>(n), 1.0 / k);
    std::uint64_t x = guess >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                                      : static_cast<std::uint64_t>(guess);
    while (x > 0 && !power_at_most(x, k, n))
        --x;
    while (power_at_most(x + 1, k, n))
        ++x;
    return x;
}

Int iroot(const Int& n, unsigned k)
{
    if (k == 1 || n < 2)
        return n;
    const int bits = bit_length(n);
    if (bits <= 64)
        return Int(iroot64(n.convert_to<std::uint64_t>(), k));
    if (static_cast<unsigned>(bits) <= k)
        return Int(1);  // 2 <= n < 2^k
    const int root_bits = (bits + static_cast<int>(k) - 1) / static_cast<int>(k);
    if (root_bits <= 96) {
        // A float guess from the top 64 bits: about 50 bits right.
        const int drop = bits - 64;
        const double top = static_cast<double>(Int(n >> drop).convert_to<std::uint64_t>());
        const double log2_root = (std::log2(top) + drop) / k;
        const int whole = static_cast<int>(log2_root) - 52;
        Int x;
        if (whole <= 0) {
            x = Int(static_cast<std::uint64_t>(std::exp2(log2_root)) + 1);
        } else {
            const double mantissa = std::exp2(log2_root - whole);
            x = Int(static_cast<std::uint64_t>(mantissa) + 1) << whole;
        }
        return newton_from(n, k, std::move(x));
    }
    // The root of the top half first: a start right to half the bits.
    const int t = root_bits / 2;
    Int x = (iroot(n >> (t * static_cast<int>(k)), k) + 1) << t;
    return newton_from(n, k, std::move(x));
}

Real power(const Real& base, const Real& exponent, int precision, std::uint64_t& cost)
{
    if (!exponent.exact())
        throw Refusal(Refusal::Reason::IrrationalExponent, kUnknownLevel);
    Int p = Access::a(exponent);
    const Int& q_int = Access::b(exponent);
    if (q_int > kMaxDenominator)
        throw Refusal(Refusal::Reason::ExponentDenominator, kUnknownLevel);
    const unsigned q = q_int.convert_to<unsigned>();
    if (p == 0)
        return Real(std::int64_t{1});

    if (base.exact()) {
        Int n = Access::a(base);
        Int d = Access::b(base);
        if (n == 0) {
            if (p < 0)
                throw Refusal(Refusal::Reason::ZeroToNegativePower, kUnknownLevel);
            return Real();
        }
        if (q > 1 && n < 0)
            throw Refusal(Refusal::Reason::NegativeToFractionalPower, kUnknownLevel);
        if (p < 0) {
            p = -p;
            std::swap(n, d);
            if (d < 0) {
                n = -n;
                d = -d;
            }
        }
        if (d == 1 && (n == 1 || n == -1))
            return Real(std::int64_t{n < 0 && bit_test(p, 0) ? -1 : 1});
        Int w, r;
        divide_qr(p, q_int, w, r);
        // n/d is not +-1, so n^w or d^w has at least w bits: check first.
        const Int shortest_growth = Int(std::max(bit_length(n), bit_length(d)) - 1) * w;
        if (shortest_growth >= kMaxBits)
            throw Refusal(Refusal::Reason::NumberTooLong, kUnknownLevel);
        const unsigned whole = w.convert_to<unsigned>();
        Real result = whole == 0 ? Real(std::int64_t{1})
                                 : Access::exact(pow(n, whole), pow(d, whole));
        if (r == 0)
            return result;
        const unsigned rest = r.convert_to<unsigned>();
        // n/d in lowest terms is a perfect q-th power only if both are.
        const Int root_n = iroot(n, q);
        if (pow(root_n, q) == n) {
            const Int root_d = iroot(d, q);
            if (pow(root_d, q) == d)
                return result * Access::exact(pow(root_n, rest), pow(root_d, rest));
        }
        cost += 1;
        // floor(2^P (n/d)^(r/q)) = iroot(floor(n^r 2^(Pq) / d^r)); irrational,
        // so the value lies strictly between it and the next number.
        const long long bits = static_cast<long long>(bit_length(n)) * rest +
                               static_cast<long long>(precision) * q;
        if (bits > kMaxRootBits)
            not_decided(precision);
        Int m = pow(n, rest) << (precision * static_cast<int>(q));
        if (d != 1)
            m /= pow(d, rest);
        cost += root_cost(static_cast<int>(bits), q);
        Int root = iroot(m, q);
        Int next = root + 1;
        return result * Real::between(std::move(root), std::move(next), precision);
    }

    // An interval base.
    if (q == 1) {
        Real x = base;
        if (p < 0) {
            sign(base, Decision::PowerBase);
            x = Real(std::int64_t{1}) / base;
            p = -p;
        }
        return whole_power(x, p);
    }
    const Int& lo = Access::a(base);
    const Int& hi = Access::b(base);
    if (hi < 0)
        throw Refusal(Refusal::Reason::NegativeToFractionalPower, kUnknownLevel);
    if (lo < 0 || (lo == 0 && p < 0))
        throw NeedPrecision(Decision::PowerBase);
    Real x = base;
    if (p < 0) {
        x = Real(std::int64_t{1}) / base;
        p = -p;
    }
    Int w, r;
    divide_qr(p, q_int, w, r);
    Real result = whole_power(x, w);
    if (r == 0)
        return result;
    const unsigned rest = r.convert_to<unsigned>();
    const int s = x.shift();
    if (!x.exact()) {
        Int root_lo = root_end(Access::a(x), s, rest, q, precision, false, cost);
        Int root_hi = root_end(Access::b(x), s, rest, q, precision, true, cost);
        return result * Real::between(std::move(root_lo), std::move(root_hi), precision);
    }
    return result * power(x, Real(Rational(Int(rest), q_int)), precision, cost);
}

}  // namespace xptable::formula
