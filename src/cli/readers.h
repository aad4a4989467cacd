// The kinds of value an option takes, each read into its member of Options
// with the window's rules and a message naming the option when it fails.
#pragma once

#include "messages.h"
#include "options.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exptable {

// The members an option can fill.
using FlagMember = bool Options::*;
using NumberMember = std::optional<std::int32_t> Options::*;
using TextMember = std::optional<std::string> Options::*;
using FormulaMember = std::shared_ptr<const xptable::formula::Formula> Options::*;
// A list of names from the core, such as xptable::curve_names.
using Names = std::vector<std::string_view> (*)();

// What an option's value is, and which member it fills. Whether the option
// was given is read from that member.
struct Kind {
    enum Type {
        Flag,      // no value: sets `flag`
        Whole,     // digits only, in [low, high], into `number`
        Decimal,   // at most two digits after the point, in [low, high] hundredths, into `number`
        Word,      // one of `names` (any letter case when `any_case`), into `text`
        FileName,  // not empty, into `text`
        Anything,  // as given, even empty, into `text`
        Formula,   // read as a formula: its text into `text`, the formula into `formula`
    };
    Type type;
    FlagMember flag = nullptr;
    NumberMember number = nullptr;
    TextMember text = nullptr;
    FormulaMember formula = nullptr;
    std::int64_t low = 0;
    std::int64_t high = 0;
    Names names = nullptr;
    std::string_view what;  // Word: "a speed"
    bool any_case = false;
    // A further check once the value is read, for an option with a rule of its own.
    Error (*also)(std::string_view value) = nullptr;
};

constexpr Kind flag(FlagMember member)
{
    Kind k{Kind::Flag};
    k.flag = member;
    return k;
}

constexpr Kind whole(NumberMember member, std::int64_t low, std::int64_t high)
{
    Kind k{Kind::Whole};
    k.number = member;
    k.low = low;
    k.high = high;
    return k;
}

constexpr Kind decimal(NumberMember member, std::int32_t low, std::int32_t high)
{
    Kind k{Kind::Decimal};
    k.number = member;
    k.low = low;
    k.high = high;
    return k;
}

enum LetterCase : bool { kExactCase = false, kAnyCase = true };

constexpr Kind word(TextMember member, Names names, std::string_view what,
                   LetterCase letters = kExactCase)
{
    Kind k{Kind::Word};
    k.text = member;
    k.names = names;
    k.what = what;
    k.any_case = letters == kAnyCase;
    return k;
}

constexpr Kind file_name(TextMember member, Error (*also)(std::string_view) = nullptr)
{
    Kind k{Kind::FileName};
    k.text = member;
    k.also = also;
    return k;
}

constexpr Kind anything(TextMember member)
{
    Kind k{Kind::Anything};
    k.text = member;
    return k;
}

constexpr Kind formula(TextMember text_member, FormulaMember member)
{
    Kind k{Kind::Formula};
    k.text = text_member;
    k.formula = member;
    return k;
}

// Reads `value`, given for `option`, into its member of `o` (a flag takes none).
Error read_value(const Kind& kind, std::string_view option, std::string_view value, Options& o);

// Whether the option's member has been filled.
bool given(const Kind& kind, const Options& o);

// A word's choices as --help shows them, "fast|normal|slow", and as a
// message asks for them, "fast, normal or slow".
std::string alternatives(const Kind& kind);
std::string listed(const Kind& kind);

}  // namespace exptable
