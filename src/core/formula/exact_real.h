// Exact values for formulas: a fraction, or an irrational value held as an
// interval [lo, hi] / 2^shift with whole-number ends. Every operation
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
#include <variant>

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
// limit met: what happened and where, as data. Its words are describe's
// (formula.h), made only when a message is shown.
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
    std::uint64_t level = 0;  // kUnknownLevel until the row is known

    Refusal(Reason why, std::uint64_t at_level, Decision what = Decision::Floor, int at_bits = 0)
        : kind(kind_of(why)), reason(why), decision(what), bits(at_bits), level(at_level)
    {
    }
    const char* what() const noexcept override { return "formula refused"; }

    static constexpr Kind kind_of(Reason why)
    {
        switch (why) {
        case Reason::DivisionByZero:
        case Reason::ZeroToNegativePower:
        case Reason::NegativeToFractionalPower:
        case Reason::SumBoundNotWhole: return NoValue;
        case Reason::NotDecided:
        case Reason::IrrationalExponent: return Undecidable;
        case Reason::ExponentDenominator:
        case Reason::NumberTooLong:
        case Reason::WorkBudget: return Limit;
        }
        return Limit;
    }
};

// Work done on long numbers, in budget units, counted from their lengths
// alone so that every build counts the same. The arithmetic adds to it as it
// goes; the evaluator spends what was gathered after each operation.
class Work {
public:
    void add(std::uint64_t units) { units_ += units; }
    std::uint64_t take() { return std::exchange(units_, 0); }

private:
    std::uint64_t units_ = 0;
};

// numerator / denominator, in lowest terms, denominator > 0.
struct Fraction {
    Int numerator = 0;
    Int denominator = 1;
    bool is_whole() const { return denominator == 1; }
    Rational value() const { return Rational(numerator, denominator); }
};

// A value known only to lie in [lower, upper] / 2^shift, lower < upper.
struct Interval {
    Int lower;
    Int upper;
    int shift = 0;
};

// A formula's value: a fraction, or an interval around an irrational one.
class Real {
public:
    Real() = default;  // 0
    Real(const Int& value) : value_(Fraction{value, 1}) {}
    Real(const Rational& value) : value_(Fraction{numerator(value), denominator(value)}) {}
    Real(std::int64_t value) : value_(Fraction{value, 1}) {}
    // n / d, d != 0, reduced; Refusal (level unknown) when a number is too long.
    static Real ratio(Int n, Int d, Work& work);
    static Real whole(Int n);
    // [lo, hi] / 2^shift, lo <= hi: a fraction when lo == hi.
    static Real between(Int lo, Int hi, int shift, Work& work);

    bool is_exact() const { return value_.index() == 0; }
    const Fraction& fraction() const { return std::get<Fraction>(value_); }
    const Interval& interval() const { return std::get<Interval>(value_); }
    // The least and the most the value can be; both the value when exact.
    Rational lower() const;
    Rational upper() const;

    // A caller's own arithmetic between evaluations, which no budget counts
    // (real_ops.h has the same, counted, for the evaluator). floor and
    // round_half_up say whether the interval settles the whole number.
    bool floor(Int& out) const;
    bool round_half_up(Int& out) const;
    Real operator-() const;
    // Division by an exact 0 throws Refusal (NoValue, level unknown); by an
    // interval holding 0, NeedPrecision.
    friend Real operator+(const Real& x, const Real& y);
    friend Real operator-(const Real& x, const Real& y);
    friend Real operator*(const Real& x, const Real& y);
    friend Real operator/(const Real& x, const Real& y);

private:
    explicit Real(Fraction f) : value_(std::move(f)) {}
    explicit Real(Interval i) : value_(std::move(i)) {}
    std::variant<Fraction, Interval> value_;
};

}  // namespace xptable::formula
