// A formula's refusal, apart from the arithmetic (exact_real.h): a table's
// refusal carries one without its includers reading the big-number headers.
#pragma once

#include <cstdint>
#include <exception>

namespace xptable::formula {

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

}  // namespace xptable::formula
