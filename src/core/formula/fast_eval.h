// A fast filter in front of the exact evaluator. Each value is first
// worked out in doubles as an enclosure [lower, upper] that surely holds
// the exact value (every inexact step widened outward by a step of the last
// bit, so no rounding mode is needed), and as the exact fraction itself
// while it fits 64 bits. Only where an enclosure cannot settle a decision
// (floor, ceil, round, a comparison, a condition) does the exact evaluator
// decide that node; where the estimate cannot stand in for the exact value
// at all (a number the exact side would refuse as too long, a divisor that
// may be 0) it gives up and the caller asks the exact evaluator for the
// row. The exact side is the judge: whatever the estimate says, the
// decisions, values and refusals are the exact ones.
#pragma once

#include "formula/formula.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace xptable::formula {

// An enclosure of an exact value. When `den` > 0 the value is num/den
// exactly (lowest terms); otherwise `bits` > 0 bounds the length of the
// fraction the exact side holds, and 0 says the exact side holds an
// interval (an irrational power).
struct Estimate {
    double lower = 0, upper = 0;
    std::int64_t num = 0, den = 1;
    int bits = 0;

    bool exact() const { return den > 0; }
    static Estimate whole(std::int64_t n);
};

namespace fast {
// The arithmetic of estimates; false when the result cannot be carried on
// (the exact side's numbers may grow long, a divisor may be 0, a value
// leaves the range doubles hold with room to spare).
bool add(const Estimate& x, const Estimate& y, Estimate& out);
bool subtract(const Estimate& x, const Estimate& y, Estimate& out);
bool multiply(const Estimate& x, const Estimate& y, Estimate& out);
bool divide(const Estimate& x, const Estimate& y, Estimate& out);
// The whole number x rounds to, half up, when the enclosure settles it and
// it lies within +-2^53.
bool half_up(const Estimate& x, std::int64_t& out);
}  // namespace fast

// Evaluates one formula for one table, like Evaluator, and from the same
// budget: one unit a node as there, more for a fractional power. Carried
// sums carry their estimated totals from row to row.
class FastEvaluator {
public:
    FastEvaluator(std::shared_ptr<const Formula> formula, Budget& budget);
    ~FastEvaluator();
    FastEvaluator(const FastEvaluator&) = delete;
    FastEvaluator& operator=(const FastEvaluator&) = delete;

    // The value at `level`, enclosed, or false: ask the exact evaluator.
    // Throws Refusal where the exact evaluator would refuse the row.
    bool estimate(std::uint64_t level, Estimate& out);
    // The same without the copy: null for false, else valid until the next call.
    const Estimate* estimated(std::uint64_t level);
    // A table's row: mf times the value at `level`, half up, in `out` when
    // the estimate settles it (Settled); Refused with `why` where the exact
    // evaluator would refuse the row; else Exact: ask the exact side.
    enum class Row { Settled, Exact, Refused };
    Row row(std::uint64_t level, std::int64_t mf, std::int64_t& out, Refusal& why);
    // Rows level, level+1, ... (at most `count`) as row() gives them one
    // by one, into out[], in one call: the table's rows pay the call once a
    // block. Goes on while each row is Settled, above the one before
    // (`above` before the first) and at most `most`; returns how many rows
    // it worked out, the last of them in `last` (Settled with its value in
    // out, Exact, or Refused with `why`). No row after that one is touched.
    std::size_t rows(std::uint64_t level, std::size_t count, std::int64_t mf, std::int64_t above,
                     std::int64_t most, std::int64_t* out, Row& last, Refusal& why);
    // After this many rows given up, the filter stands aside for the table.
    static constexpr int kMaxGiveUps = 32;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace xptable::formula
