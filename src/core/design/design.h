// A design kept in a file: the JSON that --format json writes holds every
// input of the table (curve, formula, ends, earn, rounding, levels, name,
// semicolon), and read_design takes it back. The reader is strict: an
// unknown field, a field of the wrong type or out of range, or fields that
// do not go together are refused with the field named, never guessed at.
#pragma once

#include "table/exp_table.h"
#include "texts/language.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace xptable {

// The largest design file: its "xp" list may be as long as any table's.
inline constexpr std::uint64_t kDesignTextMax = 64u * 1024u * 1024u;

// Every input a design file can hold; a field left out is not set.
struct Design {
    std::optional<int> speed;  // kFast, kNormal or kSlow
    std::optional<std::int32_t> levels;
    std::optional<std::int32_t> multiplier;
    std::optional<std::uint32_t> first;
    std::optional<std::uint32_t> last;
    std::optional<Curve> curve;
    std::optional<int> exponent;  // hundredths, as shape::Power
    std::optional<int> growth;    // hundredths of a percent, as shape::Exponential
    std::optional<Expression> formula;
    std::optional<int> round;
    std::optional<Expression> earn;
    std::optional<std::string> name;
    bool semicolon = false;
};

enum class DesignStatus {
    Ok,
    TooLarge,      // more than kDesignTextMax bytes
    NotJson,       // `line`: `found` where `expected` should be
    NotObject,     // not one JSON object
    UnknownField,  // `field`
    Twice,         // `field` given twice
    WrongValue,    // `field`'s value is not `expected`
    BadFormula,    // `field` ("formula" or "earn"): `found` is why
    Imported,      // "curve":"imported": a table brought in, no design
    Missing,       // `field` is needed (levels, or the curve's parameter)
    NotWithCurve,  // `field` goes only with another curve
    EndsAndScale,  // first/last together with speed/multiplier
    OneEnd,        // first without last or last without first
    EndsOrder,     // last not above first
};

// What a field's value must be, for WrongValue.
enum class DesignValue { Text, Whole, Decimal, Boolean, Speed, Curve, Numbers };

struct DesignResult {
    DesignStatus status = DesignStatus::Ok;
    std::uint64_t line = 0;
    std::string field;  // as written in the file, made safe for a message
    DesignValue value = DesignValue::Text;  // WrongValue: what it must be
    std::int64_t min = 0, max = 0;          // its range (Whole, in hundredths for Decimal)
    std::string found;  // NotJson: what stood there; BadFormula: the reason
    std::string found_polish;  // BadFormula: the reason in Polish
    Design design;      // when Ok
};

// Reads a design file. The table's own outputs ("limit", "xp", "hours",
// "total_hours") may be there and are not read beyond their form.
DesignResult read_design(std::string_view text);

// Why a design cannot be read, in one line without a prefix.
std::string describe(const DesignResult& result, Language language);

// The request the design asks for, with the defaults filled in: the speed
// and multiplier by scale_of (table/scale.h), a multiplier still left out
// being 1. Only for a design read Ok.
TableRequest design_request(const Design& design);

}  // namespace xptable
