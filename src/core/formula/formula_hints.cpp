// Slips a newcomer makes in a formula, recognised once the reader has
// refused it: a decimal comma (2,5), exponent notation (1e3) and a name in
// the wrong letter case (Level). The reader's message stays as it was; the
// hint only adds what was probably meant.
#include "formula/formula.h"
#include "texts/ascii.h"

#include <string>

namespace xptable::formula {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// The byte where a 1-based column of characters starts.
std::size_t byte_at(std::string_view text, int column)
{
    std::size_t at = 0;
    for (int n = 1; n < column && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80)
            ++at;
    }
    return at;
}

// The digits and point of the number that ends just before `end`.
std::size_t number_start(std::string_view text, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && (digit(text[start - 1]) || text[start - 1] == '.'))
        --start;
    return start;
}

}  // namespace

void add_hint(std::string_view text, ReadError& error)
{
    if (error.kind == ReadError::UnknownName) {
        // "Level", "FLOOR": the name there is, in small letters.
        const std::string small = lowered(error.name);
        if (small == error.name)
            return;
        std::string_view names = error.names;
        while (!names.empty()) {
            const std::size_t comma = names.find(", ");
            if (names.substr(0, comma) == small) {
                error.hint = ReadError::LetterCase;
                error.meant = small;
                return;
            }
            names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
        }
        return;
    }
    if (error.kind != ReadError::Expected || error.expected != ReadError::OperatorOrEnd)
        return;
    const std::size_t at = byte_at(text, error.column);
    if (at == 0 || at >= text.size() || !digit(text[at - 1]))
        return;
    const std::size_t start = number_start(text, at);
    const std::string_view whole = text.substr(start, at - start);
    if (text[at] == ',' && at + 1 < text.size() && digit(text[at + 1]) &&
        whole.find('.') == std::string_view::npos) {
        // "2,5" where a number ends: "2.5".
        std::size_t end = at + 1;
        while (end < text.size() && digit(text[end]))
            ++end;
        error.hint = ReadError::DecimalComma;
        error.meant = std::string(whole) + "." + std::string(text.substr(at + 1, end - at - 1));
        return;
    }
    if ((text[at] == 'e' || text[at] == 'E') && at + 1 < text.size()) {
        // "1e3", "2.5E-3": "1*10^3", "2.5*10^-3".
        std::size_t end = at + 1;
        if (text[end] == '+' || text[end] == '-')
            ++end;
        const std::size_t digits = end;
        while (end < text.size() && digit(text[end]))
            ++end;
        if (end == digits || (end < text.size() && letter(text[end])))
            return;
        const std::string_view power = text.substr(at + 1, end - at - 1);
        error.hint = ReadError::ExponentNotation;
        error.meant = std::string(whole) + "*10^" +
                      std::string(power.substr(0, 1) == "+" ? power.substr(1) : power);
    }
}

}  // namespace xptable::formula
