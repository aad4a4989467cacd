/*
 * Turns typed text into whole numbers or hundredths without floating point, and hundredths back
 * into text. read_hundredths splits at the point and has read_field_number read the whole part, so
 * both share one digit check. Wrong form is reported ahead of excess size.
 */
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

    // The limit is tested after each digit, so the value never grows past ten times kFieldMax plus
    // 9, however long the text, and 64 bits hold it.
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

FieldNumber read_hundredths(std::string_view text, std::int32_t max_hundredths) noexcept
{
    if (text.empty())
        return {FieldStatus::Empty, 0};
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    std::string_view fraction;
    if (point != std::string_view::npos) {
        fraction = text.substr(point + 1);
        // "2.", ".5" and "2.555" are not the numbers asked for.
        if (fraction.empty() || fraction.size() > 2 || whole.empty())
            return {FieldStatus::NotDigits, 0};
    }
    const FieldNumber w = read_field_number(whole);
    if (w.status == FieldStatus::Empty || w.status == FieldStatus::NotDigits)
        return {FieldStatus::NotDigits, 0};
    // A missing digit counts as 0: "2.5" gives 50 and "2" gives 0. This runs before the size test,
    // so a bad fraction after a huge whole part is still NotDigits.
    std::int32_t part = 0;
    for (std::size_t k = 0; k < 2; ++k) {
        const char c = k < fraction.size() ? fraction[k] : '0';
        if (c < '0' || c > '9')
            return {FieldStatus::NotDigits, 0};
        part = part * 10 + (c - '0');
    }
    // Testing the whole part first keeps the multiplication below within max_hundredths. With a
    // maximum of 250, "3" stops here, while "2.6" goes on and is refused as 260.
    if (w.status == FieldStatus::TooLarge || w.value > max_hundredths / 100)
        return {FieldStatus::TooLarge, 0};
    const std::int32_t hundredths = w.value * 100 + part;
    if (hundredths > max_hundredths)
        return {FieldStatus::TooLarge, 0};
    return {FieldStatus::Ok, hundredths};
}

// Expects 0 or more. The tenths digit is always written, even as 0: 205 becomes "2.0" and then
// "2.05".
std::string decimal_text(std::int32_t hundredths)
{
    const std::int32_t cents = hundredths % 100;
    std::string text = std::to_string(hundredths / 100) + "." + std::to_string(cents / 10);
    if (cents % 10 != 0)
        text += std::to_string(cents % 10);
    return text;
}

}  // namespace xptable
