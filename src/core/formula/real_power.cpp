// Powers: whole exponents exactly, fractional ones exactly when the base is
// a perfect power, else as an interval from integer k-th roots.
#include "formula/formula.h"
#include "formula/real_ops.h"

#include <cmath>
#include <limits>
#include <utility>

namespace xptable::formula {

namespace {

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

// x^k when it fits 64 bits, else 0.
std::uint64_t power64(std::uint64_t x, std::uint64_t k)
{
    if (x < 2)
        return x;
    std::uint64_t p = 1;
    for (std::uint64_t i = 0; i < k; ++i) {
        if (x != 0 && p > std::numeric_limits<std::uint64_t>::max() / x)
            return 0;
        p *= x;
    }
    return p;
}

// x^k, squares without Boost's general loop.
Int power_of(const Int& x, unsigned k)
{
    if (k == 2)
        return x * x;
    return pow(x, k);
}

// One Newton step for floor(n^(1/k)) from x > 0: never below the floor
// root, and below x whenever x is above it.
Int newton_step(const Int& n, unsigned k, const Int& x)
{
    if (k == 2) {
        Int y = n / x;
        y += x;
        y >>= 1;
        return y;
    }
    Int y = n / pow(x, k - 1);
    y += (k - 1) * x;
    y /= k;
    return y;
}

// The floor root from any start x > 0; quick when x is close.
Int newton_from(const Int& n, unsigned k, Int x)
{
    x = newton_step(n, k, x);  // now at or above the root, whatever x was
    for (;;) {
        if (power_of(x, k) <= n)
            return x;
        Int below = x - 1;
        if (power_of(below, k) <= n)
            return below;
        x = newton_step(n, k, x);
    }
}

[[noreturn]] void not_decided(int precision)
{
    throw Refusal(Refusal::Reason::NotDecided, kUnknownLevel, Decision::FractionalPower, precision);
}

[[noreturn]] void too_long() { throw Refusal(Refusal::Reason::NumberTooLong, kUnknownLevel); }

// Work for a root of a number this long: the same whatever the steps taken,
// so every build spends the same budget.
void charge_root(long long bits, Work& work)
{
    const auto limbs = static_cast<std::uint64_t>(bits / 64 + 1);
    work.add(20 + limbs * limbs / 16);
}

constexpr std::uint64_t kUnitsPerStep = 6;

// x ^ e for a whole e >= 0 by squaring; the size is checked as it grows.
Real whole_power(const Real& x, const Int& e, Work& work)
{
    Real result(std::int64_t{1});
    Real square = x;
    const int bits = bit_length(e);
    // Each step squares (and may multiply) however short the numbers: an
    // interval's ends are whole numbers to copy, shift and round every time.
    work.add(kUnitsPerStep * static_cast<std::uint64_t>(bits));
    for (int i = 0; i < bits; ++i) {
        if (bit_test(e, static_cast<unsigned>(i)))
            result = multiply(result, square, work);
        if (i + 1 < bits)
            square = multiply(square, square, work);
    }
    return result;
}

// floor (or ceil) of 2^precision * (end / 2^shift)^(r/q), end >= 0.
Int root_end(const Int& end, int shift, unsigned r, unsigned q, int precision, bool up, Work& work)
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
    charge_root(bits, work);
    Int root = iroot(m, q);
    if (up && pow(root, q) < m)
        ++root;
    return root;
}

// A float guess from the top 64 bits of m for its q-th root, right to about
// 50 bits; 0 when the root is too long for it.
bool root_guess(const Int& m, unsigned q, Int& x, int& root_bits)
{
    const int bits = bit_length(m);
    root_bits = (bits + static_cast<int>(q) - 1) / static_cast<int>(q);
    if (bits <= 64 || root_bits > 96)
        return false;
    if (q == 2) {
        // Square roots by the float's own sqrt, of an even number of bits.
        const int drop = (bits - 63) & ~1;
        const double top = static_cast<double>(Int(m >> drop).convert_to<std::uint64_t>());
        x = Int(static_cast<std::uint64_t>(std::sqrt(top)) + 1) << (drop / 2);
        return true;
    }
    const int drop = bits - 64;
    const double top = static_cast<double>(Int(m >> drop).convert_to<std::uint64_t>());
    const double log2_root = (std::log2(top) + drop) / q;
    const int whole = static_cast<int>(log2_root) - 52;
    if (whole <= 0)
        x = Int(static_cast<std::uint64_t>(std::exp2(log2_root)) + 1);
    else
        x = Int(static_cast<std::uint64_t>(std::exp2(log2_root - whole)) + 1) << whole;
    return true;
}

// n^(r/q) for n > 0 known not to be a perfect q-th power: [R, R+1] / 2^s
// with R = floor(2^s n^(r/q)) = iroot(n^r 2^(sq)); divided by d^(r/q) when
// d > 1, likewise. The root gets `precision` significant bits (less 3),
// which keeps its numbers short (two limbs for a level's root on the first
// try); a value too large for that many to leave 16 after the point gets
// `precision` bits after the point instead, as does any on the first try
// (but no fewer than 0 then: a cheap first look).
Real irrational_root(const Int& n, const Int& d, unsigned r, unsigned q, int precision, Work& work)
{
    const long long base_bits = static_cast<long long>(bit_length(n)) * r;
    const long long value_bits =
        (static_cast<long long>(bit_length(n) - bit_length(d) + 1) * r + q - 1) / q;
    const long long relative = precision - 3 - value_bits;
    long long shift = precision;
    if (relative >= 16)
        shift = relative;
    else if (precision == kFirstPrecision)
        shift = std::max(0LL, relative);
    if (shift > kMaxRootBits)
        not_decided(precision);
    const int s = static_cast<int>(shift);
    const long long bits = base_bits + static_cast<long long>(s) * q;
    if (bits > kMaxRootBits)
        not_decided(precision);
    Int m = r == 1 ? Int(n << (s * static_cast<int>(q)))
                   : Int(pow(n, r) << (s * static_cast<int>(q)));
    if (d != 1)
        m /= pow(d, r);  // the floor of the quotient has the same floor root
    charge_root(bits, work);
    Int root = iroot(m, q);
    Int next = root + 1;
    return Real::between(std::move(root), std::move(next), s, work);
}

// A whole n >= 0 that is a perfect q-th power: its root in `root`.
bool perfect_power(const Int& n, unsigned q, Int& root, Work& work)
{
    if (bit_length(n) <= 64) {
        const auto small = n.convert_to<std::uint64_t>();
        const std::uint64_t r = iroot64(small, q);
        if (power64(r, q) != small)
            return false;
        root = r;
        return true;
    }
    charge_root(bit_length(n), work);
    root = iroot(n, q);
    return pow(root, q) == n;
}

Real staged_root_power(const Real& x, unsigned r, unsigned q, int precision, Work& work);

Real exact_power(const Int& base_n, const Int& base_d, long long p, unsigned q, int precision,
                 Work& work)
{
    if (base_n == 0) {
        if (p < 0)
            throw Refusal(Refusal::Reason::ZeroToNegativePower, kUnknownLevel);
        return Real();
    }
    if (q > 1 && base_n < 0)
        throw Refusal(Refusal::Reason::NegativeToFractionalPower, kUnknownLevel);
    if (p > 0 && q == 1 && base_d == 1 && p * bit_length(base_n) <= kMaxBits) {
        // A whole number to a whole power: the usual level^2.
        const long long bits = p * bit_length(base_n);
        if (bits <= 63 && base_n > 0) {
            const auto x = base_n.convert_to<std::uint64_t>();
            std::uint64_t y = x;
            for (long long i = 1; i < p; ++i)
                y *= x;
            return Real(Int(y));
        }
        charge_product(bits, work);
        return p == 2 ? Real::whole(base_n * base_n)
                      : Real::whole(pow(base_n, static_cast<unsigned>(p)));
    }
    if (p < 0) {
        // (n/d)^-p = (d/n)^p, the sign kept on top.
        return base_n < 0 ? exact_power(-base_d, -base_n, -p, q, precision, work)
                          : exact_power(base_d, base_n, -p, q, precision, work);
    }
    const Int& n = base_n;
    const Int& d = base_d;
    const long long whole = p / q;
    const auto rest = static_cast<unsigned>(p % q);
    // n/d is not +-1, so n^whole or d^whole has at least `whole` bits more.
    if (static_cast<long long>(std::max(bit_length(n), bit_length(d)) - 1) * whole >= kMaxBits)
        too_long();
    const auto w = static_cast<unsigned>(whole);
    charge_product(static_cast<long long>(std::max(bit_length(n), bit_length(d))) * w, work);
    Real result = w == 0 ? Real(std::int64_t{1})
                         : (d == 1 ? Real::whole(pow(n, w))
                                   : Real::ratio(pow(n, w), pow(d, w), work));
    if (rest == 0)
        return result;
    // n/d in lowest terms is a perfect q-th power only if both are.
    Int root_n, root_d;
    if (perfect_power(n, q, root_n, work) && perfect_power(d, q, root_d, work))
        return multiply(result, Real::ratio(pow(root_n, rest), pow(root_d, rest), work), work);
    if (q > kDirectRootDenominator)
        return multiply(result, staged_root_power(Real::ratio(n, d, work), rest, q, precision, work),
                        work);
    return multiply(result, irrational_root(n, d, rest, q, precision, work), work);
}

// x^(r/q) for x > 0 and a large q (level^2.3544 has q = 1250): one root a
// prime factor of q at a time, each on numbers of about `precision` times
// that factor bits, then the power r by squaring. Taken whole, the q-th
// root would need numbers of precision * q bits, and its Newton steps
// powers of that size: milliseconds a row. A q with a large prime factor
// still meets kMaxRootBits, and is refused as before.
Real staged_root_power(const Real& x, unsigned r, unsigned q, int precision, Work& work)
{
    // The power r widens the interval up to r times: bits kept for that.
    int guard = 2;
    for (unsigned v = r; v > 0; v >>= 1)
        ++guard;
    const int bits = precision + guard;
    Real t = x;
    unsigned left = q;
    for (unsigned f = 2; left > 1;) {
        if (left % f != 0) {
            ++f;
            continue;
        }
        left /= f;
        if (t.is_exact()) {
            const Int n = t.fraction().numerator;
            const Int d = t.fraction().denominator;
            Int root_n, root_d;
            if (perfect_power(n, f, root_n, work) && perfect_power(d, f, root_d, work))
                t = Real::ratio(std::move(root_n), std::move(root_d), work);
            else
                t = irrational_root(n, d, 1, f, bits, work);
            continue;
        }
        const Interval& ends = t.interval();
        if (ends.lower < 0)
            throw NeedPrecision(Decision::PowerBase);
        Int lo = root_end(ends.lower, ends.shift, 1, f, bits, false, work);
        Int hi = root_end(ends.upper, ends.shift, 1, f, bits, true, work);
        t = Real::between(std::move(lo), std::move(hi), bits, work);
    }
    return whole_power(t, Int(r), work);
}

}  // namespace

std::uint64_t iroot64(std::uint64_t n, unsigned k)
{
    if (k == 1 || n < 2)
        return n;
    if (k >= 64)
        return 1;
    if (k == 2) {
        // sqrt is correctly rounded: at most a step off.
        std::uint64_t x = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
        if (x > 0xFFFFFFFFu)
            x = 0xFFFFFFFFu;
        while (x * x > n)
            --x;
        while (x < 0xFFFFFFFFu && (x + 1) * (x + 1) <= n)
            ++x;
        return x;
    }
    // A float guess, then exact steps: the result never depends on the guess.
    const double guess = std::pow(static_cast<double>(n), 1.0 / k);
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
    Int x;
    int root_bits;
    if (root_guess(n, k, x, root_bits))
        return newton_from(n, k, std::move(x));  // one step nearly always lands
    // The root of the top half first: a start right to half the bits.
    const int t = root_bits / 2;
    x = (iroot(n >> (t * static_cast<int>(k)), k) + 1) << t;
    return newton_from(n, k, std::move(x));
}

Real power(const Real& base, const Real& exponent, int precision, Work& work)
{
    if (!exponent.is_exact())
        throw Refusal(Refusal::Reason::IrrationalExponent, kUnknownLevel);
    const Int& p_int = exponent.fraction().numerator;
    const Int& q_int = exponent.fraction().denominator;
    if (q_int > kMaxDenominator)
        throw Refusal(Refusal::Reason::ExponentDenominator, kUnknownLevel);
    const unsigned q = q_int.convert_to<unsigned>();
    if (p_int == 0)
        return Real(std::int64_t{1});

    if (base.is_exact()) {
        const Int& n = base.fraction().numerator;
        const Int& d = base.fraction().denominator;
        if (d == 1 && n == 1)
            return Real(std::int64_t{1});
        if (n < 0 && q > 1)
            throw Refusal(Refusal::Reason::NegativeToFractionalPower, kUnknownLevel);
        if (d == 1 && n == -1)
            return Real(std::int64_t{p_int % 2 != 0 ? -1 : 1});
        if (n != 0 && bit_length(p_int) > 40)
            too_long();  // (n/d)^p with |n/d| not 1 and p over 2^40
        return exact_power(n, d, p_int.convert_to<long long>(), q, precision, work);
    }

    // An interval base.
    Int p = p_int;
    if (q == 1) {
        Real x = base;
        if (p < 0) {
            sign(base, Decision::PowerBase);
            x = divide(Real(std::int64_t{1}), base, work);
            p = -p;
        }
        return whole_power(x, p, work);
    }
    const Interval& range = base.interval();
    if (range.upper < 0)
        throw Refusal(Refusal::Reason::NegativeToFractionalPower, kUnknownLevel);
    if (range.lower < 0 || (range.lower == 0 && p < 0))
        throw NeedPrecision(Decision::PowerBase);
    Real x = base;
    if (p < 0) {
        x = divide(Real(std::int64_t{1}), base, work);
        p = -p;
    }
    Int w, r;
    divide_qr(p, q_int, w, r);
    Real result = whole_power(x, w, work);
    if (r == 0)
        return result;
    const unsigned rest = r.convert_to<unsigned>();
    if (x.is_exact())
        return multiply(result,
                        exact_power(x.fraction().numerator, x.fraction().denominator, rest, q,
                                    precision, work),
                        work);
    if (q > kDirectRootDenominator)
        return multiply(result, staged_root_power(x, rest, q, precision, work), work);
    const Interval& ends = x.interval();
    Int root_lo = root_end(ends.lower, ends.shift, rest, q, precision, false, work);
    Int root_hi = root_end(ends.upper, ends.shift, rest, q, precision, true, work);
    return multiply(result, Real::between(std::move(root_lo), std::move(root_hi), precision, work),
                    work);
}

}  // namespace xptable::formula
