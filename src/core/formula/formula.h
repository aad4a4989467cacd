// The formula language: a designer's expression in `level`, read once and
// evaluated exactly for any level (the XP a level needs, the points earned
// per hour at a level).
//
// Numbers are decimal (2.25 is exactly 9/4), with + - * / ^ (right to left,
// tighter than unary minus), comparisons < <= > >= == != (1 or 0; a chain
// such as 1 < level <= 10 holds when each link does), and, or, not (nonzero
// is true; the right side only when needed), floor, ceil, round (half up),
// abs, min, max (two or more), if(c, a, b) (only the chosen branch) and
// sum(k, from, to, expr) over whole k from..to (0 when to < from).
//
// Values are exact: rationals, or, for fractional powers that are not
// perfect powers, intervals computed at a precision that is doubled until
// every decision is certain. An exponent that is itself irrational is
// refused, as is a fractional exponent whose denominator is over 10000.
#pragma once

#include "formula/exact_real.h"
#include "texts/language.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xptable::formula {

inline constexpr std::size_t kMaxFormulaLength = 4096;  // characters
inline constexpr int kMaxNesting = 100;                 // brackets, functions, signs, powers
// Precision: the bits new intervals are worked out to (after the point, or
// significant for a root), doubled from the first to the most.
inline constexpr int kFirstPrecision = 64;
inline constexpr int kMaxPrecision = 4096;

class Formula;  // immutable once read; share it

// Why a text is not a formula. column is 1-based, in characters.
struct ReadError {
    enum Kind { None, Expected, UnknownName, BadVariable, TooLong, TooDeep, BadCharacter };
    enum Expectation { Operand, OperatorOrEnd, Close, Open, Comma, Digit, VariableName, Equals, NotEquals };
    Kind kind = None;
    int column = 0;
    Expectation expected = Operand;
    std::string name;   // UnknownName, BadVariable; BadCharacter: it, escaped
    std::string names;  // UnknownName: the names there are, joined by ", "
    // A likely slip at the error, and what was probably meant ("2.5",
    // "1*10^3", "level"), for a second sentence.
    enum Hint { NoHint, DecimalComma, ExponentNotation, LetterCase };
    Hint hint = NoHint;
    std::string meant;
};

// Null, with `error` filled in, when the text is not a formula.
std::shared_ptr<const Formula> read(std::string_view text, ReadError& error);
// "column 9: expected ')'" (no program or option prefix).
std::string describe(const ReadError& error, Language language);
// "no value at level 3: division by zero": one line, no prefix.
std::string describe(const Refusal& refusal, Language language);
bool uses_level(const Formula& formula);

// The work one command may take: every row, walk, search and piece of advice
// made for it spends from the same budget, one unit per operation and more
// for long numbers (by the sizes multiplied or divided), roots and powers (a
// unit is at most about 40 ns here), counted the same on every build, so a
// hostile formula stops within about a second or two and every build refuses
// the same requests. A sum with more terms left than the budget is refused
// before it starts. A plain row costs a few units (level^2.5 about 25); a
// formula table of millions of rows may need more than the default.
struct Budget {
    static constexpr std::uint64_t kDefaultWork = 40'000'000;
    explicit Budget(std::uint64_t work = kDefaultWork) : total(work), left(work) {}
    std::uint64_t total;
    std::uint64_t left;
    void spend(std::uint64_t units)
    {
        if (units > left) {
            left = 0;
            throw Refusal(Refusal::Reason::WorkBudget, 0);
        }
        left -= units;
    }
    bool ran_out() const { return left == 0; }
};

// Evaluates one formula for one table. A sum whose start and terms do not
// depend on `level` carries its running total from row to row, so rows
// asked for in rising order cost one new term each. Exact results of the
// last few levels are kept too.
class Evaluator {
public:
    Evaluator(std::shared_ptr<const Formula> formula, Budget& budget);
    ~Evaluator();
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;

    // Throws NeedPrecision (with its level) or Refusal.
    Real value(std::uint64_t level, int precision_bits);
    // One node's value, the sums around it at the given variables (by
    // slot): for a filter that asks only where its estimate cannot decide.
    // Throws as value() does.
    Real node_value(std::uint32_t node, std::uint64_t level, const std::int64_t* vars,
                    int precision_bits);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs compute(precision) at 64, 128, ... kMaxPrecision bits until the
// rounding of its result is certain, and returns that whole number. `level`
// names the row in a refusal. Throws Refusal when even the most precision
// does not settle it.
template <class Compute>
Int round_half_up(std::uint64_t level, Compute compute);
template <class Compute>
Int floor_of(std::uint64_t level, Compute compute);

// ---- implementation ----

namespace detail {
template <class Compute, class Settle>
Int decide(std::uint64_t level, Decision decision, Compute& compute, Settle settle)
{
    for (int precision = kFirstPrecision;; precision *= 2) {
        try {
            const Real value = compute(precision);
            Int out;
            if (settle(value, out))
                return out;
            if (precision >= kMaxPrecision)
                throw Refusal(Refusal::Reason::NotDecided, level, decision, precision);
        } catch (const NeedPrecision& need) {
            if (precision >= kMaxPrecision)
                throw Refusal(Refusal::Reason::NotDecided,
                              need.level == kUnknownLevel ? level : need.level, need.decision,
                              precision);
        } catch (Refusal& refusal) {
            // From compute's own arithmetic: this row's.
            if (refusal.level == kUnknownLevel)
                refusal.level = level;
            throw;
        }
    }
}
}  // namespace detail

template <class Compute>
Int round_half_up(std::uint64_t level, Compute compute)
{
    return detail::decide(level, Decision::RowHalf, compute,
                          [](const Real& v, Int& out) { return v.round_half_up(out); });
}

template <class Compute>
Int floor_of(std::uint64_t level, Compute compute)
{
    return detail::decide(level, Decision::RowWhole, compute,
                          [](const Real& v, Int& out) { return v.floor(out); });
}

}  // namespace xptable::formula
