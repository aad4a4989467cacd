// Floating-point estimates of ln and exp with a known error bound, from
// nothing but +, -, *, / and the bits of a double (no platform pow, exp or
// log, whose last bits differ between C libraries). The power curves and
// the formulas' fast path both decide with them, widening by the bound.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace xptable::estimate {

inline constexpr double kLn2Hi = 6.93147180369123816490e-01;  // ln 2 split so j * kLn2Hi is exact
inline constexpr double kLn2Lo = 1.90821492927058770002e-10;
inline constexpr double kInvLn2 = 1.44269504088896338700e+00;

// 1/1, 1/3, 1/5 ... for atanh's series, and 1/k! for exp's.
struct Coefficients {
    double odd[24];
    double factorial[21];
};

constexpr Coefficients make_coefficients()
{
    Coefficients c{};
    for (int j = 0; j < 24; ++j)
        c.odd[j] = 1.0 / (2 * j + 1);
    double f = 1;
    for (int k = 0; k < 21; ++k) {
        if (k > 0)
            f *= k;
        c.factorial[k] = 1.0 / f;
    }
    return c;
}

inline constexpr Coefficients kC = make_coefficients();

// 2 atanh(s) = ln((1 + s) / (1 - s)), for |s| <= 1/3.
inline double two_atanh(double s) noexcept
{
    const double s2 = s * s;
    double sum = 0;
    for (int j = 23; j >= 0; --j)
        sum = sum * s2 + kC.odd[j];
    return 2 * s * sum;
}

// ln x, x > 0 and finite; relative error a few units in the last place.
inline double log_estimate(double x) noexcept
{
    int e = 0;
    double m = std::frexp(x, &e);  // exact: x = m * 2^e, m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    const double ed = e;
    return ed * kLn2Hi + (ed * kLn2Lo + two_atanh((m - 1) / (m + 1)));
}

// e^r for |r| <= 0.35.
inline double exp_reduced(double r) noexcept
{
    double sum = 0;
    for (int k = 20; k >= 0; --k)
        sum = sum * r + kC.factorial[k];
    return sum;
}

inline double exp_estimate(double y) noexcept
{
    if (y > 709)
        return std::numeric_limits<double>::infinity();
    const double j = std::floor(y * kInvLn2 + 0.5);
    const double r = (y - j * kLn2Hi) - j * kLn2Lo;
    return std::ldexp(exp_reduced(r), static_cast<int>(j));
}

// The per-row estimates work from tables of ln(1 + k/256) and 2^(k/256),
// made once with the series above, so a row needs only short series:
// about four times faster, with the same error bound.
struct Tables {
    double log_c[257];   // ln(1 + k/256)
    double exp2_k[256];  // 2^(k/256)
};

inline const Tables& tables()
{
    static const Tables t = [] {
        Tables made{};
        for (int k = 0; k <= 256; ++k)
            made.log_c[k] = log_estimate(1 + k / 256.0);
        for (int k = 0; k < 256; ++k)
            made.exp2_k[k] = exp_estimate(k * (kLn2Hi + kLn2Lo) / 256);
        return made;
    }();
    return t;
}

// The IEEE 754 fields straight from the bits: frexp and ldexp are calls
// into the C library, slower than the rest of a row together.
inline std::uint64_t bits_of(double x) noexcept
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double from_bits(std::uint64_t b) noexcept
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// ln x for x >= 1 (and finite).
inline double fast_log(double x) noexcept
{
    const std::uint64_t b = bits_of(x);
    const auto e = static_cast<int>(b >> 52) - 1023;
    const double m = from_bits((b & 0x000fffffffffffffu) | 0x3ff0000000000000u);  // [1, 2)
    const int k = static_cast<int>((m - 1) * 256);
    const double c = 1 + k / 256.0;
    const double s = (m - c) / (m + c);  // |s| < 1/512
    const double s2 = s * s;
    const double atanh2 = 2 * s * (1 + s2 * (kC.odd[1] + s2 * (kC.odd[2] + s2 * kC.odd[3])));
    const double ed = e;
    return ed * kLn2Hi + (ed * kLn2Lo + tables().log_c[k] + atanh2);
}

// e^y for 0 <= y <= 709.
inline double fast_exp(double y) noexcept
{
    if (y > 709)
        return std::numeric_limits<double>::infinity();
    const auto ni = static_cast<std::int64_t>(y * (256 * kInvLn2) + 0.5);  // floor: both >= 0
    const auto n = static_cast<double>(ni);
    const double r = (y - n * (kLn2Hi / 256)) - n * (kLn2Lo / 256);  // |r| <= ln 2 / 512
    const double er =
        1 + r * (1 + r * (kC.factorial[2] +
                          r * (kC.factorial[3] + r * (kC.factorial[4] + r * kC.factorial[5]))));
    const auto scale = from_bits(static_cast<std::uint64_t>((ni >> 8) + 1023) << 52);  // 2^(n / 256)
    return tables().exp2_k[ni & 255] * er * scale;
}

// e^y - 1 without the cancellation near 0.
inline double expm1_estimate(double y) noexcept
{
    if (std::fabs(y) >= 0.5)
        return fast_exp(y) - 1;
    double sum = 0;
    for (int k = 20; k >= 1; --k)
        sum = sum * y + kC.factorial[k];
    return sum * y;
}

}  // namespace xptable::estimate
