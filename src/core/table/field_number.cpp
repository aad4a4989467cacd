#include "table/field_number.h"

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

namespace xptable {

FieldNumber read_tenths(std::string_view text, std::int32_t max_tenths) noexcept
{
    if (text.empty())
        return {FieldStatus::Empty, 0};
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    std::string_view fraction;
    if (point != std::string_view::npos) {
        fraction = text.substr(point + 1);
        // "2.", ".5" and "2.55" are not the one-decimal numbers asked for.
        if (fraction.size() != 1 || whole.empty())
            return {FieldStatus::NotDigits, 0};
    }
    const FieldNumber w = read_field_number(whole);
    if (w.status == FieldStatus::Empty || w.status == FieldStatus::NotDigits)
        return {FieldStatus::NotDigits, 0};
    if (!fraction.empty() && (fraction[0] < '0' || fraction[0] > '9'))
        return {FieldStatus::NotDigits, 0};
    if (w.status == FieldStatus::TooLarge || w.value > max_tenths / 10)
        return {FieldStatus::TooLarge, 0};
    const std::int32_t tenths = w.value * 10 + (fraction.empty() ? 0 : fraction[0] - '0');
    if (tenths > max_tenths)
        return {FieldStatus::TooLarge, 0};
    return {FieldStatus::Ok, tenths};
}

std::string tenths_text(std::int32_t tenths)
{
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace xptable
