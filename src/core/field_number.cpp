#include "field_number.h"

namespace xptable {

FieldNumber read_field_number(std::string_view text) noexcept
{
    if (text.empty())
        return {FieldStatus::Empty, 0};

    // Check every byte first, so "99999999999x" reads as a typo, not as too large.
    for (char c : text)
        if (c < '0' || c > '9')
            return {FieldStatus::NotDigits, 0};

    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > kFieldMax)
            return {FieldStatus::TooLarge, 0};
    }
    return {FieldStatus::Ok, static_cast<std::int32_t>(value)};
}

}  // namespace xptable
