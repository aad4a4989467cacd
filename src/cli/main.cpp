// exptable: the window program's experience table, from the command line.
#include "table/exp_table.h"
#include "table/field_number.h"
#include "writers/formats.h"
#include "writers/target.h"
#include "formula/formula.h"
#include "table/hours.h"
#include "input.h"
#include "output.h"
#include "writers/plot.h"
#include "suggest.h"
#include "import/table_import.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

enum ExitStatus : int { kWritten = 0, kTableFails = 1, kUsage = 2 };

void say(const std::string& line)
{
    std::fprintf(stderr, "exptable: %s\n", line.c_str());
}

// A value as typed, made safe for a one-line message.
std::string shown(std::string_view value)
{
    constexpr std::size_t kMax = 40;
    std::string s = "'";
    for (std::size_t k = 0; k < value.size() && k < kMax; ++k) {
        const auto c = static_cast<unsigned char>(value[k]);
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    if (value.size() > kMax)
        s += "...";
    return s + "'";
}

struct Options {
    int speed = 0;  // 0: not given (normal)
    std::optional<std::int32_t> levels;
    std::optional<std::int32_t> multiplier;
    std::optional<std::int32_t> target;
    std::optional<xptable::Curve> curve;
    std::optional<std::int32_t> exponent;  // tenths
    std::optional<std::int32_t> growth;    // tenths of a percent
    std::optional<std::int32_t> round;
    std::optional<xptable::Format> format;
    std::optional<std::string> name;
    bool semicolon = false;
    std::optional<std::string> output;  // "-": standard output
    std::optional<std::string> plot;
    bool help = false;
    bool version = false;
    // A formula's text as given, and as read.
    std::optional<std::string> formula_text;
    std::shared_ptr<const xptable::formula::Formula> formula;
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> last;
    std::optional<std::string> earn_text;
    std::shared_ptr<const xptable::formula::Formula> earn;
    std::optional<std::string> from;  // "-": standard input
    std::optional<std::string> array;
    std::optional<std::string> compare;
};

using Error = std::optional<std::string>;

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// "--curve 'linaer' is not a curve; did you mean linear?", or without a
// near name, what it takes.
std::string not_one_of(std::string_view option, std::string_view value, std::string_view what,
                       const std::vector<std::string_view>& known, std::string_view accepts)
{
    const std::string line = std::string(option) + " " + shown(value) + " is not " +
                             std::string(what) + "; ";
    const std::string mean = exptable::did_you_mean(exptable::nearest_names(value, known));
    return line + (mean.empty() ? "give " + std::string(accepts) : mean);
}

// "-5" for a field that takes digits only: a sign the reader would call
// "not a number", though the number itself reads.
bool negative(std::string_view text, bool decimal)
{
    if (text.size() < 2 || text[0] != '-')
        return false;
    const xptable::FieldNumber n = decimal ? xptable::read_tenths(text.substr(1), xptable::kFieldMax)
                                           : xptable::read_field_number(text.substr(1));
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
    return std::string(option) + ": unreadable value";
}

// A decimal with at most one digit after the point, within [low, high] tenths.
Error read_decimal(std::string_view option, std::string_view text, std::int32_t low,
                   std::int32_t high, std::optional<std::int32_t>& into)
{
    const std::string range = "give a number from " + xptable::tenths_text(low) + " to " +
                              xptable::tenths_text(high) +
                              " with at most one digit after the point";
    const xptable::FieldNumber n = xptable::read_tenths(text, high);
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
    into = xptable::formula::read(text, error);
    if (!into)
        return std::string(option) + ": " + xptable::formula::describe(error, false);
    text_into = std::string(text);
    return std::nullopt;
}

// Where an option stands in the usage line.
enum class Role {
    Required,  // --levels
    OneOf,     // --multiplier or --target or --first...
    WithPrevious,  // --last: goes with the option before it
    Optional,
    Info,      // --help, --version: not in the usage line
};

// Every option once: parsing, --help, the usage line, suggestions and the
// error lines all come from here.
struct OptionEntry {
    std::string_view name;       // "--levels"
    char short_name;             // 'o' for -o, or 0
    Role role;
    std::string_view value;      // the value's placeholder; empty: a flag, which takes none
    std::string_view accepts;    // what "needs a value" asks for
    std::string_view help;       // --help's description (may hold '\n')
    Error (*take)(Options&, std::string_view name, std::string_view value);
    bool (*given)(const Options&);
};

const std::vector<std::string_view> kSpeeds = {"fast", "normal", "slow"};
const std::vector<std::string_view> kCurves = {"quadratic", "linear", "power", "exponential",
                                               "formula"};
const std::vector<std::string_view> kFormats = {"pawn", "inc", "json", "csv"};

const OptionEntry kOptions[] = {
    {"--speed", 0, Role::Optional, "fast|normal|slow", "fast, normal or slow",
     "how quickly the points grow: factor F is 1,\n"
     "3 or 5; in any letter case (FAST, Normal);\n"
     "normal when left out",
     [](Options& o, std::string_view, std::string_view v) -> Error {
         o.speed = xptable::speed_from_name(lowered(v));
         if (o.speed == 0)
             return not_one_of("--speed", v, "a speed", kSpeeds, "fast, normal or slow");
         return std::nullopt;
     },
     [](const Options& o) { return o.speed != 0; }},
    {"--levels", 0, Role::Required, "N", "a whole number from 0 to 2147483647",
     "number of levels, 0 to 2147483647 (digits only)",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_number(n, v, 0, xptable::kFieldMax, o.levels);
     },
     [](const Options& o) { return o.levels.has_value(); }},
    {"--multiplier", 0, Role::OneOf, "M", "a whole number from 0 to 2147483647",
     "whole number, 0 to 2147483647 (digits only);\n"
     "MF below is M * F",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_number(n, v, 0, xptable::kFieldMax, o.multiplier);
     },
     [](const Options& o) { return o.multiplier.has_value(); }},
    {"--target", 0, Role::OneOf, "T", "a whole number from 1 to 1073741824",
     "instead of --multiplier: the largest\n"
     "multiplier with which the last level (N - 1)\n"
     "needs at most T points (1 to 1073741824); it\n"
     "is also printed to standard error",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_number(n, v, 1, static_cast<std::int64_t>(xptable::kTargetMax), o.target);
     },
     [](const Options& o) { return o.target.has_value(); }},
    {"--first", 0, Role::OneOf, "A", "a whole number from 1 to 1073741823",
     "with --last, instead of --speed and\n"
     "--multiplier: level 1 needs exactly A points,\n"
     "level N - 1 exactly B, the curve's shape\n"
     "between them (N 3 or more)",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_number(n, v, 1, static_cast<std::int64_t>(xptable::kLimit) - 1, o.first);
     },
     [](const Options& o) { return o.first.has_value(); }},
    {"--last", 0, Role::WithPrevious, "B", "a whole number from 2 to 1073741824",
     "the points level N - 1 needs, with --first",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_number(n, v, 2, static_cast<std::int64_t>(xptable::kLimit), o.last);
     },
     [](const Options& o) { return o.last.has_value(); }},
    {"--curve", 0, Role::Optional, "quadratic|linear|power|exponential|formula",
     "quadratic, linear, power, exponential or formula",
     "the shape; level i needs\n"
     "  quadratic  i * i * MF (the default: the\n"
     "             window's table)\n"
     "  linear     i * MF\n"
     "  power      MF * i^P, rounded half up\n"
     "             (needs --exponent)\n"
     "  exponential  each step G% larger than the\n"
     "             one before, the first MF:\n"
     "             MF * ((1 + G/100)^i - 1) / (G/100),\n"
     "             rounded half up (needs --growth)\n"
     "  formula    MF * EXPR at level = i, rounded\n"
     "             half up (needs --formula)",
     [](Options& o, std::string_view, std::string_view v) -> Error {
         o.curve = xptable::curve_from_name(v);
         if (!o.curve)
             return not_one_of("--curve", v, "a curve", kCurves,
                               "quadratic, linear, power, exponential or formula");
         return std::nullopt;
     },
     [](const Options& o) { return o.curve.has_value(); }},
    {"--exponent", 0, Role::Optional, "P", "a number from 1.0 to 4.0",
     "power's exponent, 1.0 to 4.0, at most one\n"
     "digit after the point",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_decimal(n, v, xptable::kExponentMin, xptable::kExponentMax, o.exponent);
     },
     [](const Options& o) { return o.exponent.has_value(); }},
    {"--growth", 0, Role::Optional, "G", "a percentage from 1.0 to 100.0",
     "exponential's growth in percent, 1.0 to\n"
     "100.0, at most one digit after the point",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_decimal(n, v, xptable::kGrowthMin, xptable::kGrowthMax, o.growth);
     },
     [](const Options& o) { return o.growth.has_value(); }},
    {"--formula", 0, Role::Optional, "EXPR", "a formula in level, such as 'level^2.5'",
     "formula's points for level i at MF 1, in\n"
     "level: numbers such as 2.25, + - * / ^ ( ),\n"
     "< <= > >= == != and or not, floor ceil round\n"
     "abs min max if(c, a, b) sum(k, from, to, e);\n"
     "worked out exactly (see below)",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_formula(n, v, o.formula_text, o.formula);
     },
     [](const Options& o) { return o.formula_text.has_value(); }},
    {"--round", 0, Role::Optional, "D", "a whole number from 1 to 9",
     "round every level's points half up to D\n"
     "significant digits (1 to 9), after the curve:\n"
     "12345 becomes 12000 with --round 2; a level\n"
     "that would then need no more than the one\n"
     "before takes the next such number above it",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_number(n, v, 1, xptable::kRoundMax, o.round);
     },
     [](const Options& o) { return o.round.has_value(); }},
    {"--earn", 0, Role::Optional, "EXPR", "points per hour, such as 3000 or '1000 + 40*level'",
     "points a player earns per hour at a level (a\n"
     "number or a formula in level, above 0): adds\n"
     "the hours of play to json, csv and the plot",
     [](Options& o, std::string_view n, std::string_view v) {
         return read_formula(n, v, o.earn_text, o.earn);
     },
     [](const Options& o) { return o.earn_text.has_value(); }},
    {"--from", 0, Role::Optional, "FILE", "a file name, or - for standard input",
     "read a table you have (a Pawn array, or\n"
     "exptable's CSV or JSON; - for standard input)\n"
     "instead of making one: write it in any\n"
     "format, plot it, time it",
     [](Options& o, std::string_view n, std::string_view v) { return read_file_name(n, v, o.from); },
     [](const Options& o) { return o.from.has_value(); }},
    {"--array", 0, Role::Optional, "NAME", "the name of one array in the --from file",
     "which array of the --from file, when it has\n"
     "several",
     [](Options& o, std::string_view, std::string_view v) -> Error {
         o.array = std::string(v);
         return std::nullopt;
     },
     [](const Options& o) { return o.array.has_value(); }},
    {"--format", 0, Role::Optional, "pawn|inc|json|csv", "pawn, inc, json or csv",
     "the table as a Pawn array (the default), a\n"
     "Pawn include file with lookup functions or\n"
     "JSON, each with the same N + 1 entries; or\n"
     "CSV, for spreadsheets: levels 0 to N - 1",
     [](Options& o, std::string_view, std::string_view v) -> Error {
         o.format = xptable::format_from_name(v);
         if (!o.format)
             return not_one_of("--format", v, "a format", kFormats, "pawn, inc, json or csv");
         return std::nullopt;
     },
     [](const Options& o) { return o.format.has_value(); }},
    {"--name", 0, Role::Optional, "NAME", "a Pawn name such as LevelXP",
     "the array's name (pawn, inc), default\n"
     "LevelXP: a letter or _, then letters, digits\n"
     "or _, at most 31 characters (21 for inc)",
     [](Options& o, std::string_view, std::string_view v) -> Error {
         o.name = std::string(v);
         return std::nullopt;
     },
     [](const Options& o) { return o.name.has_value(); }},
    {"--semicolon", 0, Role::Optional, "", "",
     "end the Pawn array with }; instead of the\n"
     "window's }, for scripts with #pragma\n"
     "semicolon 1 (the include always has it)",
     [](Options& o, std::string_view, std::string_view) -> Error {
         o.semicolon = true;
         return std::nullopt;
     },
     [](const Options& o) { return o.semicolon; }},
    {"--output", 'o', Role::Optional, "FILE", "a file name",
     "replace FILE with the table; without it, or\n"
     "with -, the table goes to standard output;\n"
     "a pipe or a device such as /dev/null is\n"
     "written to, not replaced",
     [](Options& o, std::string_view n, std::string_view v) { return read_file_name(n, v, o.output); },
     [](const Options& o) { return o.output.has_value(); }},
    {"--plot", 0, Role::Optional, "FILE.svg", "a file name ending in .svg",
     "replace FILE.svg with an SVG picture of the\n"
     "curve; given without --output, --format,\n"
     "--name or --semicolon, only the picture is\n"
     "written",
     [](Options& o, std::string_view n, std::string_view v) -> Error {
         if (Error e = read_file_name(n, v, o.plot))
             return e;
         const std::string_view tail = v.size() >= 4 ? v.substr(v.size() - 4) : v;
         if (lowered(tail) != ".svg")
             return "--plot " + shown(v) + " does not end in .svg; it writes an SVG picture,"
                    " so give a name such as curve.svg";
         return std::nullopt;
     },
     [](const Options& o) { return o.plot.has_value(); }},
    {"--compare", 0, Role::Optional, "FILE", "a table file, as --from reads it",
     "with --plot: draw this table too (read as\n"
     "--from reads it), dashed, to compare",
     [](Options& o, std::string_view n, std::string_view v) { return read_file_name(n, v, o.compare); },
     [](const Options& o) { return o.compare.has_value(); }},
    {"--help", 'h', Role::Info, "", "", "show this help",
     [](Options& o, std::string_view, std::string_view) -> Error {
         o.help = true;
         return std::nullopt;
     },
     [](const Options& o) { return o.help; }},
    {"--version", 0, Role::Info, "", "", "show the version",
     [](Options& o, std::string_view, std::string_view) -> Error {
         o.version = true;
         return std::nullopt;
     },
     [](const Options& o) { return o.version; }},
};

const OptionEntry* find_option(std::string_view name)
{
    for (const OptionEntry& entry : kOptions)
        if (entry.name == name ||
            (entry.short_name != 0 && name.size() == 2 && name[0] == '-' && name[1] == entry.short_name))
            return &entry;
    return nullptr;
}

// "exptable [--speed fast|normal|slow] --levels N (--multiplier M | --target T) [...]"
std::string usage_line()
{
    std::string line = "exptable";
    bool in_one_of = false;
    for (const OptionEntry& entry : kOptions) {
        std::string word(entry.name);
        if (!entry.value.empty())
            word += " " + std::string(entry.value);
        if (in_one_of && entry.role != Role::OneOf && entry.role != Role::WithPrevious) {
            line += ")";
            in_one_of = false;
        }
        switch (entry.role) {
        case Role::Required: line += " " + word; break;
        case Role::OneOf:
            line += (in_one_of ? " | " : " (") + word;
            in_one_of = true;
            break;
        case Role::WithPrevious: line += " " + word; break;
        case Role::Optional: line += " [" + word + "]"; break;
        case Role::Info: break;
        }
    }
    return line + (in_one_of ? ")" : "");
}

std::string option_names()
{
    std::string names;
    const std::size_t count = std::size(kOptions);
    for (std::size_t k = 0; k < count; ++k)
        names += std::string(kOptions[k].name) + (k + 2 < count ? ", " : k + 1 < count ? " and " : "");
    return names;
}

std::string help_text()
{
    std::string text =
        "Writes the experience table for levels 0 to N - 1 as Pawn source text (or an\n"
        "include, JSON or CSV): entry i is the points needed to reach level i, and a\n"
        "closing entry 1073741824 follows the last level. With the default curve the\n"
        "bytes are those the window program copies to the clipboard. No level may\n"
        "need more than 1073741824.\n\n";
    for (const OptionEntry& entry : kOptions) {
        std::string head = "  ";
        if (entry.short_name != 0)
            head += std::string("-") + entry.short_name + ", ";
        head += std::string(entry.name);
        if (!entry.value.empty())
            head += " " + std::string(entry.value);
        std::string_view help = entry.help;
        bool first = true;
        while (!help.empty()) {
            const std::size_t nl = help.find('\n');
            const std::string_view line = help.substr(0, nl);
            std::string left = first ? head : "";
            if (left.size() + 2 > 30) {
                text += left + "\n";
                left.clear();
            }
            text += left + std::string(30 - left.size(), ' ') + std::string(line) + "\n";
            first = false;
            help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
        }
    }
    text +=
        "\n"
        "Files are written whole or not at all, and a table that fails writes none.\n"
        "A table with no levels, or whose every level needs 0 points, is written\n"
        "with a warning on standard error.\n"
        "\n"
        "Examples:\n"
        "  exptable --levels 10 --multiplier 100 --output levels.pwn\n"
        "  exptable --speed fast --levels 100 --multiplier 50 --format inc --name Xp -o xp.inc\n"
        "  exptable --speed fast --levels 50 --multiplier 40 --curve linear\n"
        "  exptable --speed slow --levels 60 --multiplier 2 --curve power --exponent 2.5 --round 2\n"
        "  exptable --speed fast --levels 80 --multiplier 100 --curve exponential --growth 10\n"
        "  exptable --speed normal --levels 100 --target 5000000 --round 3 --format json\n"
        "  exptable --speed slow --levels 500 --multiplier 3 --plot curve.svg\n"
        "\n"
        "Exit status: 0 table written; 1 the table breaks the limit, is too large,\n"
        "or no multiplier meets --target; 2 bad usage, a bad value or the output\n"
        "cannot be written.\n";
    return text;
}

// Checked once every option is read: an include allows shorter names.
Error check_name(std::string_view text, xptable::Format format)
{
    std::string why;
    switch (xptable::check_array_name(text, format)) {
    case xptable::NameStatus::Ok: return std::nullopt;
    case xptable::NameStatus::Empty: return std::string("--name is empty; give a Pawn name such as LevelXP");
    case xptable::NameStatus::TooLong: why = "is longer than 31 characters"; break;
    case xptable::NameStatus::BadCharacter:
        why = "is not a Pawn name (a letter or _, then letters, digits or _)";
        break;
    case xptable::NameStatus::Keyword: why = "is a word Pawn keeps for itself"; break;
    case xptable::NameStatus::TooLongForInclude:
        why = "is longer than " + std::to_string(xptable::kIncludeNameMax) +
              " characters, too long for the include's guard (Pawn reads 31)";
        break;
    }
    return "--name " + shown(text) + " " + why + "; give a name such as LevelXP";
}

Error check_shape(const Options& o);

// The options that only make sense together, once all are read.
Error check_combination(const Options& o)
{
    if (o.array && !o.from)
        return std::string("--array picks one array of the --from file; give --from FILE too");
    if (o.compare && !o.plot)
        return std::string("--compare draws a second table on the plot; give --plot FILE.svg too");
    if (o.from) {
        // The rows come from the file: nothing may shape them.
        for (const char* option : {"--speed", "--levels", "--multiplier", "--target", "--curve",
                                   "--exponent", "--growth", "--formula", "--round", "--first",
                                   "--last"})
            if (find_option(option)->given(o))
                return std::string(option) + " does not go with --from: the table's rows come from"
                       " the file";
    } else if (Error e = check_shape(o)) {
        return e;
    }
    const xptable::Format format = o.format.value_or(xptable::Format::Pawn);
    if (o.name) {
        if (Error e = check_name(*o.name, format))
            return e;
    }
    if (o.semicolon && !xptable::uses_name(format))
        return "--semicolon is only for the Pawn array (--format pawn; the include always has"
               " it), not --format " + std::string(xptable::format_name(format));
    if (o.output && o.plot && *o.output != "-" && exptable::same_file(*o.output, *o.plot)) {
        if (*o.output == *o.plot)
            return "--output and --plot name the same file " + shown(*o.plot) + "; give two names";
        return "--output " + shown(*o.output) + " and --plot " + shown(*o.plot) +
               " are the same file; give two names";
    }
    return std::nullopt;
}

// The options that make a table's rows, once all are read.
Error check_shape(const Options& o)
{
    if (!o.levels)
        return std::string("--levels is required; see exptable --help");
    if (o.first || o.last) {
        if (!o.first || !o.last)
            return std::string(o.first ? "--first needs --last B" : "--last needs --first A") +
                   ": the points of level 1 and of level N - 1 go together";
        if (o.speed != 0 || o.multiplier || o.target)
            return std::string("--first and --last take the place of --speed, --multiplier and"
                               " --target; give either the ends or those");
        if (*o.first >= *o.last)
            return "--last " + std::to_string(*o.last) + " must be above --first " +
                   std::to_string(*o.first) + ": every level needs more than the one before";
        if (*o.levels < 3)
            return "--first and --last need --levels 3 or more: with --levels " +
                   std::to_string(*o.levels) + " there is no level after level 1";
    } else if (o.multiplier && o.target) {
        return std::string("--multiplier and --target both given; give one: --target chooses the"
                           " multiplier");
    } else if (!o.multiplier && !o.target) {
        return std::string("--multiplier is required (or --target, to choose it, or --first and"
                           " --last); see exptable --help");
    }
    const xptable::Curve curve = o.curve.value_or(xptable::Curve::Quadratic);
    if (o.formula_text && curve != xptable::Curve::Formula)
        return std::string("--formula applies only to --curve formula");
    if (curve == xptable::Curve::Formula && !o.formula_text)
        return std::string("--curve formula needs --formula EXPR, such as --formula 'level^2.5'");
    if (o.exponent && curve != xptable::Curve::Power)
        return std::string("--exponent applies only to --curve power");
    if (o.growth && curve != xptable::Curve::Exponential)
        return std::string("--growth applies only to --curve exponential");
    if (curve == xptable::Curve::Power && !o.exponent)
        return std::string("--curve power needs --exponent P, a number from 1.0 to 4.0");
    if (curve == xptable::Curve::Exponential && !o.growth)
        return std::string("--curve exponential needs --growth G, a percentage from 1.0 to 100.0");
    return std::nullopt;
}

// "" for the Pawn array, " as CSV" and so on for the others.
std::string as_format(xptable::Format format)
{
    switch (format) {
    case xptable::Format::Pawn: break;
    case xptable::Format::Include: return " as an include";
    case xptable::Format::Json: return " as JSON";
    case xptable::Format::Csv: return " as CSV";
    }
    return "";
}

// A row's value as the messages show it; one far past the limit (a formula
// can leap there in one level) is not worked out to the last digit.
std::string value_text(std::uint64_t value)
{
    return value == xptable::kHuge ? "more than " + std::to_string(xptable::kValueCap)
                                   : std::to_string(value);
}

// A row the table cannot have: said with its level and values.
int report_refusal(const xptable::TableRequest& request, const xptable::RowRefusal& why)
{
    using xptable::RowRefusal;
    const std::string level = std::to_string(why.level);
    const bool ends = request.first != 0;
    const std::string what = ends ? "the table" : request.curve == xptable::Curve::Imported
                                                      ? "the --from table"
                                                      : "the formula";
    switch (why.kind) {
    case RowRefusal::Negative:
        say(what + " makes level " + level + " need " + why.value +
            " points, below 0; every level needs 0 points or more");
        break;
    case RowRefusal::NotRising: {
        std::string line = what + " makes level " + level + " need " + why.value +
                           " points, no more than level " + std::to_string(why.level - 1) +
                           "'s " + why.previous + ": a player would skip a level";
        if (ends) {
            const std::uint64_t last = xptable::smallest_rising_last(request);
            line += last != 0 ? "; raise --last to at least " + std::to_string(last) +
                                    " or lower --levels"
                              : "; the curve itself does not rise there";
        }
        say(line);
        break;
    }
    case RowRefusal::Formula: say("--formula: " + why.detail_en); break;
    case RowRefusal::EarnNotPositive:
    case RowRefusal::Earn:
    case RowRefusal::TooManyHours: say("--earn: " + why.detail_en); break;
    default:
        say(why.detail_en.empty() ? "cannot build this table at level " + level : why.detail_en);
        break;
    }
    return kTableFails;
}

// `text` is the form whose size was counted: the table's, or for the plot
// the Pawn array's, on which the picture's budget is counted.
int report_failure(const xptable::TextRequest& text, const xptable::TableResult& r)
{
    using xptable::TableStatus;
    const xptable::TableRequest& request = text.table;
    if (r.status == TableStatus::OverLimit && request.first != 0) {
        // Only the closing entry can pass the limit: it follows the curve on
        // past level N - 1.
        say("the table breaks the limit of 1073741824 at level " + std::to_string(r.failed_level) +
            ", the closing entry (value " + value_text(r.failed_value) +
            "): it follows the curve past --last; lower --last");
        return kTableFails;
    }
    if (r.status == TableStatus::OverLimit) {
        const std::int64_t max_levels = xptable::max_passing_levels(request);
        const std::int32_t max_multiplier = xptable::max_passing_multiplier(request);
        std::string advice;
        if (max_levels > 0)
            advice = "lower --levels to at most " + std::to_string(max_levels);
        if (max_multiplier > 0)
            advice += (advice.empty() ? "" : ", or ") + std::string("lower --multiplier to at most ") +
                      std::to_string(max_multiplier);
        if (advice.empty()) {
            xptable::TableRequest one = request;
            one.multiplier = 1;
            advice = "lower both --levels and --multiplier (with --multiplier 1, at most " +
                     std::to_string(xptable::max_passing_levels(one)) + " levels pass)";
        }
        // The closing entry is written as the cap, but what level N would
        // need must pass too: say so, or "at level N" of N levels looks wrong.
        const std::string where =
            "at level " + std::to_string(r.failed_level) +
            (r.failed_level == request.levels
                 ? ", the closing entry (value " + value_text(r.failed_value) +
                       "): the last entry is written as 1073741824, but what level " +
                       std::to_string(r.failed_level) + " would need must stay within the limit too"
                 : " (value " + value_text(r.failed_value) + ")");
        say("the table breaks the limit of 1073741824 " + where + "; " + advice);
        return kTableFails;
    }
    if (r.status == TableStatus::TooLarge) {
        const std::string budget = std::to_string(xptable::kTextBudget) + " bytes (" +
                                   std::to_string(xptable::kTextBudget >> 20) + " MiB)";
        // A table worked out row by row stops once it is too large: its size
        // is then only a lower bound.
        const bool exact = !xptable::rows_depend_on_earlier(request);
        if (r.text_size > xptable::kTextBudget || !exact)
            say("the table for " + std::to_string(request.levels) + " levels would take " +
                (exact ? std::to_string(r.text_size) + " bytes" + as_format(text.format) +
                             ", more than the " + budget
                       : "more than the " + budget + as_format(text.format)) +
                " this program builds; lower --levels to at most " +
                std::to_string(xptable::max_fitting_text_levels(text)));
        else
            say("not enough memory for the " + std::to_string(r.text_size) +
                "-byte table; lower --levels");
        return kTableFails;
    }
    if (r.status == TableStatus::Refused)
        return report_refusal(request, r.refusal);
    say("cannot build this table");
    return kUsage;
}

// --target: the multiplier, or the reason there is none.
std::optional<std::int32_t> choose_multiplier(const xptable::TableRequest& request, std::int32_t target)
{
    const xptable::TargetResult t = xptable::multiplier_for_target(request, static_cast<std::uint64_t>(target));
    const std::string levels = std::to_string(request.levels);
    const std::string none = "no multiplier meets --target " + std::to_string(target) + ": ";
    switch (t.status) {
    case xptable::TargetStatus::Found:
        say("multiplier " + std::to_string(t.multiplier));
        return t.multiplier;
    case xptable::TargetStatus::TooFewLevels:
        say("--target needs --levels 2 or more: with --levels " + levels +
            " the last level is level 0, which always needs 0 points");
        break;
    case xptable::TargetStatus::OverLimit:
        say(none + "even --multiplier 1 breaks the limit of 1073741824 with " + levels +
            " levels; lower --levels to at most " + std::to_string(t.most_levels));
        break;
    case xptable::TargetStatus::BelowFirst:
        say(none + "even --multiplier 1 makes level " + std::to_string(request.levels - 1) +
            " need " + std::to_string(t.last_xp) + " points; raise --target to at least " +
            std::to_string(t.last_xp) + " or lower --levels");
        break;
    case xptable::TargetStatus::TooLarge:
        say(none + "even with --multiplier 1 the table for " + levels +
            " levels is larger than this program builds; lower --levels to at most " +
            std::to_string(t.most_levels));
        break;
    case xptable::TargetStatus::Refused:
    case xptable::TargetStatus::BadRequest: say("cannot choose a multiplier for this table"); break;
    }
    return std::nullopt;
}

// A table that is written but can hardly be what was meant.
void warn_if_empty(const Options& o, const xptable::TableRequest& request)
{
    if (request.curve == xptable::Curve::Imported || request.first != 0)
        return;
    if (*o.levels == 0)
        say("--levels 0 gives a table with no levels, only the closing entry; probably not what"
            " was meant");
    else if (o.multiplier && *o.multiplier == 0)
        say("--multiplier 0 makes every level need 0 points; probably not what was meant");
    else if (*o.levels == 1)
        say("--levels 1 gives a table of level 0 alone, which always needs 0 points; probably"
            " not what was meant");
}

// Reads a table file for --from or --compare into `request` (rows as
// imported); 0, or the exit status after saying why not.
int read_table_file(const std::string& path, const std::string& array, const char* option,
                    xptable::TableRequest& request, std::string& own_name)
{
    std::string text;
    const exptable::ReadResult read = exptable::read_input(path, xptable::kImportTextMax, option, text);
    if (!read.ok) {
        say(read.message);
        return kUsage;
    }
    xptable::ImportResult imported = xptable::import_table(text, array);
    using xptable::ImportStatus;
    switch (imported.status) {
    case ImportStatus::Ok: break;
    // Readable, but not a table a player can climb.
    case ImportStatus::FirstNotZero:
    case ImportStatus::Negative:
    case ImportStatus::NotRising:
    case ImportStatus::OverLimit:
        say(std::string(option) + ": " + xptable::describe(imported, false));
        return kTableFails;
    default:
        say(std::string(option) + ": " + xptable::describe(imported, false));
        return kUsage;
    }
    request = xptable::TableRequest{0, static_cast<std::int32_t>(imported.rows.size()), 0};
    request.curve = xptable::Curve::Imported;
    request.imported = std::make_shared<const std::vector<std::uint32_t>>(std::move(imported.rows));
    own_name = imported.name;
    return kWritten;
}

// Builds every text first, so a table that fails writes nothing; then puts
// each file beside its destination and moves them in only when all are ready.
int write_outputs(const Options& o, const xptable::TableRequest& request, const std::string& name)
{
    // --plot alone asks for the picture only.
    const bool table_wanted = !o.plot || o.output || o.format || o.name || o.semicolon;
    const bool to_file = o.output && *o.output != "-";

    // The earnings are checked whatever the form: a bad one is no less bad
    // for a form that does not show the hours. CSV, JSON and the plot work
    // them out anyway, and refuse as this would.
    const xptable::Format format = o.format.value_or(xptable::Format::Pawn);
    const bool hours_shown = o.plot || (table_wanted && xptable::shows_hours(format));
    if (request.earn && !hours_shown) {
        const xptable::Hours hours = xptable::hours_for(request);
        if (hours.result.status != xptable::TableStatus::Built)
            return report_failure({request}, hours.result);
    }
    std::string table;
    if (table_wanted) {
        const xptable::TextRequest text_request{request, format,
                                                name,
                                                EXPTABLE_VERSION};
        const xptable::TableResult r = xptable::build_text(text_request, table);
        if (r.status != xptable::TableStatus::Built)
            return report_failure(text_request, r);
    }
    std::string picture;
    if (o.plot) {
        xptable::TableRequest compared;
        xptable::PlotOptions options;
        bool compare_failed = false;
        if (o.compare) {
            std::string own_name;
            if (const int status = read_table_file(*o.compare, "", "--compare", compared, own_name))
                return status;
            compared.earn = request.earn;  // both designs timed alike
            compared.earn_text = request.earn_text;
            options.compare = &compared;
            options.compare_failed = &compare_failed;
        }
        const xptable::TableResult r = xptable::build_plot(request, picture, options);
        if (r.status != xptable::TableStatus::Built)
            return report_failure({compare_failed ? compared : request}, r);
    }

    exptable::StagedFile table_file, plot_file;
    auto give_up = [&](const exptable::WriteResult& w) {
        exptable::discard_file(table_file);
        exptable::discard_file(plot_file);
        say(w.message);
        return kUsage;
    };
    exptable::WriteResult w;
    if (table_wanted && to_file && !(w = exptable::stage_file(*o.output, table, "--output", table_file)).ok)
        return give_up(w);
    if (o.plot && !(w = exptable::stage_file(*o.plot, picture, "--plot", plot_file)).ok)
        return give_up(w);
    if (table_wanted && !to_file && !(w = exptable::write_stdout(table)).ok)
        return give_up(w);
    if (!(w = exptable::commit_file(table_file)).ok || !(w = exptable::commit_file(plot_file)).ok)
        return give_up(w);
    warn_if_empty(o, request);
    return kWritten;
}

int show(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kWritten : kUsage;
}

int run(const std::vector<std::string>& args)
{
    if (args.empty()) {
        say("no options given: --levels and --multiplier (or --target) are required; see"
            " exptable --help");
        return kUsage;
    }

    std::vector<std::string_view> long_names;
    for (const OptionEntry& entry : kOptions)
        long_names.push_back(entry.name.substr(2));

    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.substr(0, 1) != "-" || arg == "-") {
            say("unexpected argument " + shown(arg) +
                "; every value follows its option, as in --levels 10");
            return kUsage;
        }

        // --name=value, --name value, -o value
        const bool long_form = arg.substr(0, 2) == "--";
        const std::size_t eq = long_form ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, eq);
        const OptionEntry* entry = find_option(name);
        if (entry == nullptr) {
            const std::string_view bare = name.substr(name.find_first_not_of('-') == std::string_view::npos
                                                          ? name.size()
                                                          : name.find_first_not_of('-'));
            const std::string mean = exptable::did_you_mean(exptable::nearest_names(bare, long_names), "--");
            say("unknown option " + shown(name) + "; " +
                (mean.empty() ? "the options are " + option_names() : mean));
            return kUsage;
        }
        if (entry->value.empty()) {
            if (eq != std::string_view::npos) {
                say(std::string(entry->name) + " takes no value");
                return kUsage;
            }
            entry->take(o, entry->name, {});
            if (o.help)
                return show("Usage: " + usage_line() + "\n\n" + help_text());
            if (o.version)
                return show(std::string("exptable ") + EXPTABLE_VERSION + "\n");
            continue;
        }
        if (entry->given(o)) {
            say(std::string(entry->name) + " is given twice; give it once");
            return kUsage;
        }

        std::string_view value;
        if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() &&
                   (args[i + 1] == "-" || args[i + 1].rfind("-", 0) != 0 ||
                    (args[i + 1].size() > 1 && args[i + 1][1] >= '0' && args[i + 1][1] <= '9'))) {
            value = args[++i];  // "-" is standard output; "-1" a (refused) number
        } else {
            say(std::string(entry->name) + " needs a value: " + std::string(entry->accepts));
            return kUsage;
        }
        if (Error error = entry->take(o, entry->name, value)) {
            say(*error);
            return kUsage;
        }
    }

    if (Error error = check_combination(o)) {
        say(*error);
        return kUsage;
    }

    std::string name = o.name ? *o.name : std::string(xptable::kDefaultName);
    if (o.from) {
        xptable::TableRequest imported;
        std::string own_name;
        if (const int status = read_table_file(*o.from, o.array.value_or(""), "--from", imported, own_name))
            return status;
        imported.earn = o.earn;
        imported.earn_text = o.earn_text.value_or("");
        imported.semicolon = o.semicolon;
        // The array keeps its own name unless --name gives another.
        if (!o.name && !own_name.empty()) {
            const xptable::Format format = o.format.value_or(xptable::Format::Pawn);
            if (xptable::uses_name(format) && xptable::check_array_name(own_name, format) != xptable::NameStatus::Ok) {
                say("the --from array's name " + shown(own_name) + " cannot name an array in --format " +
                    xptable::format_name(format) + "; give --name");
                return kUsage;
            }
            name = own_name;
        }
        return write_outputs(o, imported, name);
    }

    xptable::TableRequest request{o.speed != 0 ? o.speed : int{xptable::kNormal}, *o.levels,
                                  o.multiplier.value_or(1)};
    request.curve = o.curve.value_or(xptable::Curve::Quadratic);
    request.formula = o.formula;
    request.formula_text = o.formula_text.value_or("");
    request.earn = o.earn;
    request.earn_text = o.earn_text.value_or("");
    if (o.first) {
        request.speed = 0;
        request.multiplier = 0;
        request.first = static_cast<std::uint32_t>(*o.first);
        request.last = static_cast<std::uint32_t>(*o.last);
    }
    if (o.exponent)
        request.exponent = *o.exponent;
    if (o.growth)
        request.growth = *o.growth;
    request.round = o.round.value_or(0);
    request.semicolon = o.semicolon;
    if (o.target) {
        const std::optional<std::int32_t> m = choose_multiplier(request, *o.target);
        if (!m)
            return kTableFails;
        request.multiplier = *m;
    }
    return write_outputs(o, request, name);
}

// The arguments as UTF-8. On Windows, from the wide command line, so any file
// name survives whatever the console's code page.
std::vector<std::string> arguments(int argc, char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int k = 1; k < count; ++k) {
            const int n = WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
            std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, s.data(), n, nullptr, nullptr);
            s.resize(s.size() - 1);  // the terminating NUL
            args.push_back(std::move(s));
        }
        LocalFree(wide);
        return args;
    }
#endif
    for (int k = 1; k < argc; ++k)
        args.emplace_back(argv[k]);
    return args;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(arguments(argc, argv));
    } catch (const std::bad_alloc&) {
        std::fputs("exptable: not enough memory; lower --levels\n", stderr);
        return kTableFails;
    } catch (const std::exception& e) {
        say(std::string("unexpected failure: ") + e.what());
        return kUsage;
    }
}
