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

#include "formula/refusal.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace xptable::formula {

using Int = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

// The interval does not settle a decision at this precision.
struct NeedPrecision : std::exception {
    Decision decision;
    std::uint64_t level = kUnknownLevel;
    explicit NeedPrecision(Decision d) : decision(d) {}
    const char* what() const noexcept override { return "more precision needed"; }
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
