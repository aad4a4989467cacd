/*
 * Turns a text request back into the shell command that would produce it. The line grows in a
 * fixed order: what sets the rows, the curve and its parameter, rounding, earn, then the output
 * options. Free text passes through shell_quoted, which also keeps it on one line; include_head
 * relies on that, since it puts the result in a // comment that a line break would end.
 */
#include "writers/command_line.h"

#include "table/field_number.h"

#include <string>

namespace xptable {

std::string shell_quoted(std::string_view argument)
{
    // An empty argument has to come out as '' or the shell would drop it.
    bool plain = !argument.empty();
    std::string text;
    for (const char c : argument) {
        // Where char is signed, UTF-8 bytes are negative and would pass for control characters
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        const char kept = u < 0x20 || u == 0x7f ? ' ' : c;
        const bool safe = (kept >= 'a' && kept <= 'z') || (kept >= 'A' && kept <= 'Z') ||
                          (kept >= '0' && kept <= '9') || kept == '_' || kept == '-' ||
                          kept == '.' || kept == ',' || kept == '/' || kept == '+' || kept == '=' ||
                          kept == ':';
        // Tests the replaced character, so a tab, now a space, also forces the quotes.
        plain = plain && safe;
        // Closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (kept == '\'')
            text += "'\\''";
        else
            text += kept;
    }
    return plain ? text : "'" + text + "'";
}

namespace {

// "--formula TEXT", or "--formula=TEXT" for a text that starts with '-',
// which would otherwise read as an option.
std::string option_text(const char* option, std::string_view text)
{
    // For example, -x+5 gives --formula=-x+5.
    return std::string(" ") + option + (text.substr(0, 1) == "-" ? "=" : " ") + shell_quoted(text);
}

}  // namespace

std::string command_line(const TextRequest& r)
{
    const TableRequest& t = r.table;
    const Shape* shape = shape_of(t);
    if (!shape)
        return "";
    std::string line = "exptable";
    const std::string levels = std::to_string(t.levels);
    if (const Between* ends = between(t))
        line += " --levels " + levels + " --first " + std::to_string(ends->first) + " --last " +
                std::to_string(ends->last);
    else if (const Scaled* s = scaled(t))
        line += " --speed " + std::string(speed_name(s->speed)) + " --levels " + levels +
                " --multiplier " + std::to_string(s->multiplier);
    const Curve curve = curve_of(*shape);
    // Quadratic, like no rounding, Pawn and the default name below, is left unsaid, so the program
    // must assume the same without the option.
    if (curve != Curve::Quadratic)
        line += " --curve " + std::string(curve_name(curve));
    if (const auto* power = std::get_if<shape::Power>(shape))
        line += " --exponent " + decimal_text(power->exponent);
    else if (const auto* exponential = std::get_if<shape::Exponential>(shape))
        line += " --growth " + decimal_text(exponential->growth);
    else if (const auto* formula = std::get_if<shape::Formula>(shape))
        line += option_text("--formula", formula->expression.text);
    if (t.round != 0)
        line += " --round " + std::to_string(t.round);
    if (t.earn)
        line += option_text("--earn", t.earn->text);
    if (r.format != Format::Pawn)
        line += " --format " + std::string(format_name(r.format));
    if (uses_name(r.format) && r.name != kDefaultName)
        line += " --name " + shell_quoted(r.name);
    // Only these two forms depend on the flag: the include always ends in "};" and CSV has no
    // closing brace.
    if (t.semicolon && (r.format == Format::Pawn || r.format == Format::Json))
        line += " --semicolon";
    return line;
}

}  // namespace xptable
