// Reading a number typed into one of the window's fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/limits.h"

namespace xptable {

enum class FieldStatus {
    Ok,
    Empty,      // nothing typed
    NotDigits,  // anything but ASCII 0-9: blanks, signs, separators, letters
    TooLarge,   // digits only, but above kFieldMax
};

struct FieldNumber {
    FieldStatus status;
    std::int32_t value;  // 0 unless status is Ok
};

// Accepts one or more ASCII digits and nothing else; leading zeros are fine.
// Never wraps: a number above kFieldMax is refused, not reduced.
FieldNumber read_field_number(std::string_view text) noexcept;

// A decimal with at most two digits after a point ("2", "2.5", "2.35",
// "10.0"), as hundredths (250 for "2.5"); refused as NotDigits when it has
// any other form, and as TooLarge above `max_hundredths`. The range's low
// end is the caller's.
FieldNumber read_hundredths(std::string_view text, std::int32_t max_hundredths) noexcept;

// Hundredths as the reader takes them, with one decimal at least and a
// second only when it counts: 250 as "2.5", 200 as "2.0", 235 as "2.35".
std::string decimal_text(std::int32_t hundredths);

}  // namespace xptable
