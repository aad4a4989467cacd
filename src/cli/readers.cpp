/*
 * Turns the text given for one option into its member of Options. read_only picks the reader by
 * the Kind's type and reaches the member through the pointer the Kind carries; read_value then
 * runs the option's own further check, if it has one. That check comes after the member is filled,
 * so an error does not mean the member is still empty. The same members later tell `given` whether
 * the option has appeared, and `alternatives` and `listed` put a word's choices into text.
 */
#include "readers.h"

#include "suggest.h"
#include "table/field_number.h"
#include "texts/ascii.h"

#include <algorithm>

namespace exptable {
namespace {

// "--curve 'linaer' is not a curve; did you mean linear?", or without a
// near name, what it takes.
std::string not_one_of(std::string_view option, std::string_view value, std::string_view what,
                       const std::vector<std::string_view>& known, std::string_view accepts)
{
    const std::string line = std::string(option) + " " + shown(value) + " is not " +
                             std::string(what) + "; ";
    const std::string mean = did_you_mean(nearest_names(value, known));
    return line + (mean.empty() ? "give " + std::string(accepts) : mean);
}

// "-5" for a field that takes digits only: a sign the reader would call
// "not a number", though the number itself reads.
bool negative(std::string_view text, bool decimal)
{
    // A lone "-" is too short to hold a number and stays "not a number".
    if (text.size() < 2 || text[0] != '-')
        return false;
    // Reads what follows the sign by the same rules as the caller, so "-2.5" counts as negative
    // for a decimal but not for a whole number.
    const xptable::FieldNumber n = decimal ? xptable::read_hundredths(text.substr(1), xptable::kFieldMax)
                                           : xptable::read_field_number(text.substr(1));
    // Too large still means a number was there, so a huge negative one is called negative. "-0" is
    // not: its value is 0, and the complaint is then about the sign.
    return n.status == xptable::FieldStatus::TooLarge ||
           (n.status == xptable::FieldStatus::Ok && n.value > 0);
}

// Same rules as the window's fields: digits only, no wrapping.
Error read_number(std::string_view option, std::string_view text, std::int64_t low,
                  std::int64_t high, std::optional<std::int32_t>& into)
{
    const std::string range =
        "give a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    const xptable::FieldNumber n = xptable::read_field_number(text);
    // Two limits apply: the reader's own, reported as TooLarge, and the option's `high`, compared
    // here. Both end in the same words, so the user sees a single range. `into` is set on success
    // alone.
    switch (n.status) {
    case xptable::FieldStatus::Ok:
        if (n.value < low)
            return std::string(option) + " " + shown(text) + " is too small; " + range;
        if (n.value > high)
            return std::string(option) + " " + shown(text) + " is too large; " + range;
        into = n.value;
        return std::nullopt;
    case xptable::FieldStatus::Empty: return std::string(option) + " is empty; " + range;
    case xptable::FieldStatus::NotDigits:
        if (negative(text, false))
            return std::string(option) + " " + shown(text) + " must not be negative; " + range;
        return std::string(option) + " " + shown(text) + " is not a number; " + range +
               " in digits only (no sign, spaces or separators)";
    case xptable::FieldStatus::TooLarge:
        return std::string(option) + " " + shown(text) + " is too large; " + range;
    }
    // Each status returns above; this line serves a value outside the enumeration and gives the
    // function a return on every path.
    return std::string(option) + ": unreadable value";
}

// A decimal with at most two digits after the point, within [low, high] hundredths.
Error read_decimal(std::string_view option, std::string_view text, std::int32_t low,
                   std::int32_t high, std::optional<std::int32_t>& into)
{
    // The bounds are hundredths, so 250 has to be shown as two and a half, not as 250.
    const std::string range = "give a number from " + xptable::decimal_text(low) + " to " +
                              xptable::decimal_text(high) +
                              " with at most two digits after the point";
    // `high` goes to the reader, so a number above it comes back as TooLarge and just `low` is
    // left to compare here, unlike in read_number.
    const xptable::FieldNumber n = xptable::read_hundredths(text, high);
    switch (n.status) {
    case xptable::FieldStatus::Ok:
        if (n.value < low)
            return std::string(option) + " " + shown(text) + " is too small; " + range;
        into = n.value;
        return std::nullopt;
    case xptable::FieldStatus::Empty: return std::string(option) + " is empty; " + range;
    case xptable::FieldStatus::NotDigits:
        if (negative(text, true))
            return std::string(option) + " " + shown(text) + " must not be negative; " + range;
        return std::string(option) + " " + shown(text) + " is not such a number; " + range;
    case xptable::FieldStatus::TooLarge:
        return std::string(option) + " " + shown(text) + " is too large; " + range;
    }
    return std::string(option) + ": unreadable value";
}

// The speed's letter case does not count (FAST, Normal); the other words' does.
Error read_word(const Kind& kind, std::string_view option, std::string_view text,
                std::optional<std::string>& into)
{
    // The lowered word is what gets stored, so later code meets one spelling whatever was typed.
    // The names are compared as they stand, so a Kind with `any_case` needs a list in lower case.
    const std::string word = kind.any_case ? xptable::lowered(text) : std::string(text);
    const std::vector<std::string_view> names = kind.names();
    if (std::find(names.begin(), names.end(), word) == names.end())
        return not_one_of(option, text, kind.what, names, listed(kind));
    into = word;
    return std::nullopt;
}

// Only emptiness is refused here; whether the file exists or can be opened is not looked at.
Error read_file_name(std::string_view option, std::string_view text, std::optional<std::string>& into)
{
    if (text.empty())
        return std::string(option) + " is empty; give a file name";
    into = std::string(text);
    return std::nullopt;
}

// "--formula: column 9: expected ')'"
Error read_formula(std::string_view option, std::string_view text, std::optional<std::string>& text_into,
                   std::shared_ptr<const xptable::formula::Formula>& into)
{
    xptable::formula::ReadError error;
    // `into` is overwritten even when reading fails, and is then null.
    into = xptable::formula::read(text, error);
    if (!into)
        return std::string(option) + ": " +
               xptable::formula::describe(error, xptable::Language::English);
    // The text is stored last, after the formula has been read. `given` looks at the text for this
    // type, so a failed formula does not count as given.
    text_into = std::string(text);
    return std::nullopt;
}

// A Kind must carry the member pointer its type uses: the others stay null, and going through a
// null member pointer is undefined.
Error read_only(const Kind& kind, std::string_view option, std::string_view value, Options& o)
{
    switch (kind.type) {
    case Kind::Flag: o.*kind.flag = true; return std::nullopt;
    case Kind::Whole: return read_number(option, value, kind.low, kind.high, o.*kind.number);
    case Kind::Decimal:
        // decimal() takes its bounds as 32-bit numbers and Kind merely widens them, so casting
        // them back loses nothing.
        return read_decimal(option, value, static_cast<std::int32_t>(kind.low),
                            static_cast<std::int32_t>(kind.high), o.*kind.number);
    case Kind::Word: return read_word(kind, option, value, o.*kind.text);
    case Kind::FileName: return read_file_name(option, value, o.*kind.text);
    case Kind::Anything: o.*kind.text = std::string(value); return std::nullopt;
    case Kind::Formula: return read_formula(option, value, o.*kind.text, o.*kind.formula);
    }
    return std::string(option) + ": unreadable value";
}

}  // namespace

Error read_value(const Kind& kind, std::string_view option, std::string_view value, Options& o)
{
    if (Error error = read_only(kind, option, value, o))
        return error;
    // The further check gets the text as typed, not the stored value, and runs only when the
    // reader accepted it.
    return kind.also ? kind.also(value) : std::nullopt;
}

// A flag counts once it is true, the others once their optional holds something, so an empty text
// stored by Anything still counts as given.
bool given(const Kind& kind, const Options& o)
{
    switch (kind.type) {
    case Kind::Flag: return o.*kind.flag;
    case Kind::Whole:
    case Kind::Decimal: return (o.*kind.number).has_value();
    case Kind::Word:
    case Kind::FileName:
    case Kind::Anything:
    case Kind::Formula: return (o.*kind.text).has_value();
    }
    return false;
}

std::string alternatives(const Kind& kind)
{
    std::string text;
    for (const std::string_view name : kind.names())
        text += (text.empty() ? "" : "|") + std::string(name);
    return text;
}

std::string listed(const Kind& kind)
{
    const std::vector<std::string_view> names = kind.names();
    std::string text;
    // The separator depends on how many names follow. With three names, k = 0 has two left and
    // adds ", ", k = 1 has one left and adds " or ", and k = 2 adds nothing.
    for (std::size_t k = 0; k < names.size(); ++k)
        text += std::string(names[k]) +
                (k + 2 < names.size() ? ", " : k + 1 < names.size() ? " or " : "");
    return text;
}

}  // namespace exptable
