// Reading a number typed into one of the window's fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace xptable {

// The largest number a field may hold: everything downstream is signed 32-bit.
inline constexpr std::int32_t kFieldMax = 2147483647;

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

}  // namespace xptable
