// Exact values for formulas: a rational number, or an irrational one held
// as an interval [lo, hi] / 2^shift with whole-number ends. Every operation
// keeps the true value inside; a decision the interval cannot settle throws
// NeedPrecision, and the caller evaluates again with more bits.
#pragma once

// GCC 12 sees an uninitialized `zero` inside boost::rational's normalizing
// code, wrongly; keep its warning out of every file that uses Rational.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/multiprecision/cpp_int.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace xptable::formula {

using Int = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

// What an unsettled decision was about, for the messages.
enum class Decision {
    Floor,
    Ceil,
    Round,
    Comparison,
    Condition,
    Divisor,
    PowerBase,
    SumBound,
    FractionalPower,
    RowHalf,   // round_half_up of a row
    RowWhole,  // floor_of a value
};

// A level not yet known where a value was computed.
inline constexpr std::uint64_t kUnknownLevel = ~std::uint64_t{0};

// The interval does not settle a decision at this precision.
struct NeedPrecision : std::exception {
    Decision decision;
    std::uint64_t level = kUnknownLevel;
    explicit NeedPrecision(Decision d) : decision(d) {}
    const char* what() const noexcept override { return "more precision needed"; }
};

// A level with no value, a decision not settled at the most precision, or a
// limit met. detail_en / detail_pl are one line each, without a prefix.
struct Refusal : std::exception {
    enum Kind { NoValue, Undecidable, Limit };
    enum class Reason {
        DivisionByZero,
        ZeroToNegativePower,
        NegativeToFractionalPower,
        SumBoundNotWhole,
        NotDecided,          // `decision` at `bits`
        IrrationalExponent,
        ExponentDenominator,
        NumberTooLong,
        WorkBudget,
    };
    Kind kind;
    Reason reason;
    Decision decision = Decision::Floor;
    int bits = 0;
    std::uint64_t level = 0;
    std::string detail_en, detail_pl;

    Refusal(Reason why, std::uint64_t at_level, Decision what = Decision::Floor, int at_bits = 0);
    void set_level(std::uint64_t at_level);  // rewrites the details
    const char* what() const noexcept override { return detail_en.c_str(); }
};

class Real {
public:
    Real() = default;  // 0
    Real(const Int& value) : a_(value) {}
    Real(const Rational& value);
    Real(std::int64_t value) : a_(value) {}
    // [lo, hi] / 2^shift, lo <= hi; exact when lo == hi.
    static Real between(Int lo, Int hi, int shift);

    bool exact() const { return shift_ < 0; }
    bool is_zero() const { return exact() && a_ == 0; }
    Rational exact_value() const;  // the value, when exact()
    Rational lower() const;
    Rational upper() const;
    int shift() const { return shift_; }  // -1 when exact

    // The whole number the value rounds to, when the interval settles it.
    bool floor(Int& out) const;
    bool round_half_up(Int& out) const;

    Real operator-() const;
    // Division by an exact 0 throws Refusal (NoValue, level 0); by an
    // interval holding 0, NeedPrecision.
    friend Real operator+(const Real& x, const Real& y);
    friend Real operator-(const Real& x, const Real& y);
    friend Real operator*(const Real& x, const Real& y);
    friend Real operator/(const Real& x, const Real& y);

private:
    friend struct RealAccess;
    Real(Int a, Int b, int shift) : a_(std::move(a)), b_(std::move(b)), shift_(shift) {}
    // Exact: a_ / b_, b_ > 0, in lowest terms. Interval: [a_, b_] / 2^shift_.
    Int a_ = 0;
    Int b_ = 1;
    int shift_ = -1;
};

}  // namespace xptable::formula
