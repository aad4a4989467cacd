// Inside the core: each row's exact value for every curve, with the
// per-request constants worked out once.
#pragma once

#include "table/exp_table.h"

#include <cstdint>

namespace xptable {


class RowEvaluator {
public:
    explicit RowEvaluator(const TableRequest& request) noexcept;
    // Row `level`'s final value, or kHuge past kValueCap.
    std::uint64_t operator()(std::uint64_t level) const;
    // i * i * step or i * step, with no rounding to digits: the writers'
    // fast path.
    bool closed_form() const noexcept { return closed_form_; }
    std::uint64_t step() const noexcept { return mf_; }
    bool square() const noexcept { return curve_ == Curve::Quadratic; }

    // Rows read in order: each power row's estimate steps on from the one
    // before (times (1 + 1/i)^P, a short series) instead of being worked out
    // afresh, three times cheaper; every 64th is worked out afresh, which
    // keeps the error within the same bound.
    struct Cursor {
        std::uint64_t next = 0;  // the row it stands at
        double x = 0, y = 0;     // the last estimate, and ln's multiple at the last fresh one
        int steps = kFresh;      // since the last fresh estimate
    };
    // Row `cursor.next`'s value, the same as operator() gives; moves on.
    std::uint64_t next(Cursor& cursor) const;
    // The same before rounding to significant digits.
    std::uint64_t next_unrounded(Cursor& cursor) const;
    std::uint64_t unrounded(std::uint64_t level) const { return curve_value(level); }
    int round() const noexcept { return round_; }

private:
    static constexpr int kFresh = 64;
    std::uint64_t curve_value(std::uint64_t level) const;
    std::uint64_t power_value(std::uint64_t level) const;
    // MF * level^P estimated afresh; `y` gets P ln(level), which sets its
    // error bound.
    double power_estimate(std::uint64_t level, double& y) const;
    // The whole number an estimate `x` (its bound set by `y`) stands for.
    std::uint64_t power_decided(std::uint64_t level, double x, double y) const;
    std::uint64_t exponential_value(std::uint64_t level) const;
    // Whether the exact value is at least half_twice / 2.
    bool power_at_least(std::uint64_t level, std::uint64_t half_twice) const;
    bool exponential_at_least(std::uint64_t level, std::uint64_t half_twice) const;

    Curve curve_ = Curve::Quadratic;
    std::uint64_t mf_ = 0;
    int round_;
    bool closed_form_ = false;
    // Power: P = p / q in lowest terms.
    std::uint64_t p_ = 1, q_ = 1;
    double exponent_ = 1;
    double binomial_[9] = {};  // binom(P, k): (1 + u)^P's series
    // Exponential: 1 + G/100 = u / v in lowest terms, and ln(1 + G/100).
    std::uint64_t u_ = 1, v_ = 1;
    double growth_ = 0, log_ratio_ = 0;
};

// Rounds half up to `digits` significant digits (0: unchanged).
std::uint64_t round_significant(std::uint64_t value, int digits) noexcept;

}  // namespace xptable
