// Each row's exact value. Power and exponential rows are irrational in
// general; a floating-point estimate with a proven error bound picks the
// whole number, and only when it lands within that bound of a half does
// exact integer arithmetic decide. The estimate uses nothing but +, -, *, /
// and frexp/ldexp (no platform pow, exp or log, whose last bits differ
// between C libraries), and whatever its last bits, the decision is exact:
// every build gives the same numbers.
#include "table/curve.h"

#include "formula/estimate.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace xptable {
namespace {

using boost::multiprecision::cpp_int;
using namespace estimate;

cpp_int power(std::uint64_t base, std::uint64_t exponent)
{
    return boost::multiprecision::pow(cpp_int(base), static_cast<unsigned>(exponent));
}

// The nearest whole number, half up, of a value estimated as `x` from an
// exponent `y` (the error grows with |y|). `at_least(h)` says exactly
// whether the value is at least h / 2.
template <class AtLeast>
std::uint64_t round_exactly(double x, double y, AtLeast at_least)
{
    // The estimates' relative error stays below (|y| + 2) * 8 units of 2^-52;
    // this bound is 32 times that.
    const double margin = x * ((std::fabs(y) + 4) * 0x1p-44) + 0x1p-40;
    if (!(x - margin <= static_cast<double>(kValueCap)))
        return kHuge;
    const double t = x + 0.5;
    auto n = static_cast<std::uint64_t>(t);
    const double frac = t - static_cast<double>(n);
    if (frac < margin)
        while (n > 0 && !at_least(2 * n - 1))
            --n;
    if (frac > 1 - margin)
        while (at_least(2 * n + 1))
            ++n;
    return n > kValueCap ? kHuge : n;
}

std::uint64_t gcd(std::uint64_t a, std::uint64_t b) noexcept
{
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// a * b, or kHuge past kValueCap.
std::uint64_t capped_product(std::uint64_t a, std::uint64_t b) noexcept
{
    if (a == 0 || b == 0)
        return 0;
    return a > kValueCap / b ? kHuge : a * b;
}

}  // namespace

std::uint64_t round_significant(std::uint64_t value, int digits) noexcept
{
    if (digits <= 0 || value == kHuge)
        return value;
    std::uint64_t scale = 1;
    for (std::uint64_t v = value; v >= 10; v /= 10)
        scale *= 10;
    for (int d = 1; d < digits && scale > 1; ++d)
        scale /= 10;
    if (scale == 1)
        return value;
    const std::uint64_t rounded = (value + scale / 2) / scale * scale;
    return rounded > kValueCap ? kHuge : rounded;
}

RowEvaluator::RowEvaluator(const TableRequest& request) noexcept : round_(request.round)
{
    // Only a scaled shape is worked out here; the other sources are walked
    // in order (rows_depend_on_earlier), and read as 0 by this.
    const Scaled* s = scaled(request);
    if (!s)
        return;
    curve_ = curve_of(s->shape);
    mf_ = static_cast<std::uint64_t>(s->multiplier < 0 ? 0 : s->multiplier) *
          static_cast<std::uint64_t>(speed_factor(s->speed));
    closed_form_ = (curve_ == Curve::Quadratic || curve_ == Curve::Linear) && round_ == 0;
    if (const auto* power = std::get_if<shape::Power>(&s->shape)) {
        exponent_ = power->exponent / 100.0;
        double b = 1;
        for (int k = 0; k < 9; ++k) {
            binomial_[k] = b;
            b = b * (exponent_ - k) / (k + 1);
        }
        const auto t = static_cast<std::uint64_t>(power->exponent);
        const std::uint64_t g = gcd(t, 100);
        p_ = t / g;
        q_ = 100 / g;
    } else if (const auto* exponential = std::get_if<shape::Exponential>(&s->shape)) {
        const auto k = static_cast<std::uint64_t>(exponential->growth);
        const std::uint64_t g = gcd(10000 + k, 10000);
        u_ = (10000 + k) / g;
        v_ = 10000 / g;
        growth_ = static_cast<double>(k) / 10000;
        // ln(1 + g) = 2 atanh(g / (2 + g)); g / (2 + g) <= 1/3.
        log_ratio_ = two_atanh(growth_ / (2 + growth_));
    }
}

std::uint64_t RowEvaluator::operator()(std::uint64_t level) const
{
    return round_significant(curve_value(level), round_);
}

std::uint64_t RowEvaluator::curve_value(std::uint64_t level) const
{
    if (level == 0 || mf_ == 0)
        return 0;
    switch (curve_) {
    case Curve::Quadratic:
        return level > kValueCap ? kHuge : capped_product(capped_product(level, level), mf_);
    case Curve::Linear: return capped_product(level, mf_);
    case Curve::Power: return power_value(level);
    case Curve::Exponential: return exponential_value(level);
    case Curve::Formula: break;  // worked out in order (rows_walk.cpp)
    }
    return kHuge;
}

std::uint64_t RowEvaluator::next(Cursor& c) const
{
    return round_significant(next_unrounded(c), round_);
}

std::uint64_t RowEvaluator::next_unrounded(Cursor& c) const
{
    const std::uint64_t level = c.next++;
    // From level 64 on, u = 1/(level - 1) <= 1/63: nine terms of the series
    // leave less than 2^-53 out.
    if (curve_ != Curve::Power || q_ == 1 || mf_ == 0 || level < 64 || level > kValueCap) {
        c.steps = kFresh;
        return curve_value(level);
    }
    double x = 0, y = 0;
    if (c.steps >= kFresh) {
        x = power_estimate(level, c.y);
        y = c.y;
        c.steps = 0;
    } else {
        // Each step adds at most 2 units of 2^-53; 63 of them stay far
        // inside what a larger y (8 more) adds to the bound.
        const double u = 1 / static_cast<double>(level - 1);
        double series = binomial_[8];
        for (int k = 7; k >= 0; --k)
            series = series * u + binomial_[k];
        x = c.x * series;
        y = c.y + 8;
        ++c.steps;
    }
    c.x = x;
    return power_decided(level, x, y);
}

double RowEvaluator::power_estimate(std::uint64_t level, double& y) const
{
    y = exponent_ * fast_log(static_cast<double>(level));
    return static_cast<double>(mf_) * fast_exp(y);
}

std::uint64_t RowEvaluator::power_decided(std::uint64_t level, double x, double y) const
{
    return round_exactly(x, y, [&](std::uint64_t half_twice) {
        return power_at_least(level, half_twice);
    });
}

std::uint64_t RowEvaluator::power_value(std::uint64_t level) const
{
    // MF * level^P: from level^p's size alone, it is past the cap.
    if (level > kValueCap)
        return kHuge;
    if (q_ == 1) {  // a whole exponent: exact in integers
        std::uint64_t v = mf_;
        for (std::uint64_t k = 0; k < p_; ++k)
            v = capped_product(v, level);
        return v;
    }
    double y = 0;
    const double x = power_estimate(level, y);
    return power_decided(level, x, y);
}

bool RowEvaluator::power_at_least(std::uint64_t level, std::uint64_t half_twice) const
{
    // MF * level^(p/q) >= h / 2  <=>  (2 MF)^q * level^p >= h^q
    return power(2 * mf_, q_) * power(level, p_) >= power(half_twice, q_);
}

std::uint64_t RowEvaluator::exponential_value(std::uint64_t level) const
{
    const double y = static_cast<double>(level) * log_ratio_;
    if (y > 709)
        return kHuge;
    const double x = static_cast<double>(mf_) * expm1_estimate(y) / growth_;
    return round_exactly(x, y, [&](std::uint64_t half_twice) {
        return exponential_at_least(level, half_twice);
    });
}

bool RowEvaluator::exponential_at_least(std::uint64_t level, std::uint64_t half_twice) const
{
    // With 1 + g = u / v, row i is MF * (u^i - v^i) / (v^(i-1) * (u - v)), so
    // it is at least h / 2 exactly when 2 MF (u^i - v^i) >= h (u - v) v^(i-1).
    return (power(u_, level) - power(v_, level)) * (2 * mf_) >=
           power(v_, level - 1) * (half_twice * (u_ - v_));
}

}  // namespace xptable
