/*
 * Turns a table request into finished text in one of four forms: a plain Pawn array, a Pawn
 * include, JSON or CSV. build_text refuses a bad name, lets check_table decide whether the table
 * may be built, then picks a pair of functions for the format. The first counts the exact bytes
 * and the second fills a buffer of that size through a Sink, so the two must agree byte for byte.
 * The name check and the format lookups stand apart and work from the small tables near the top.
 */
#include "formats.h"

#include "table_rows.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <new>

namespace xptable {
namespace {

using namespace rows;

struct FormatInfo {
    Format format;
    const char* name;
    const char* extension;
};

// The first row doubles as the fallback in info. A name and its extension can differ: the form
// called "pawn" has the extension "pwn".
constexpr FormatInfo kFormats[] = {
    {Format::Pawn, "pawn", "pwn"},
    {Format::Include, "inc", "inc"},
    {Format::Json, "json", "json"},
    {Format::Csv, "csv", "csv"},
};

const FormatInfo& info(Format format) noexcept
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format)
            return f;
    return kFormats[0];
}

// Words the Pawn compiler keeps for itself: an array so named would not compile.
constexpr std::string_view kPawnReserved[] = {
    "assert", "break", "case", "char", "const", "continue", "default", "defined", "do",
    "else", "enum", "exit", "for", "forward", "goto", "if", "native", "new", "operator",
    "public", "return", "sizeof", "sleep", "state", "static", "stock", "switch", "tagof",
    "while",
};

bool is_letter(char c) noexcept
{
    // Plain ASCII ranges, so the C locale has no say. The underscore counts as a letter, which
    // lets a name begin with it.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

const char* speed_slug(int speed) noexcept
{
    switch (speed) {
    case kFast: return "fast";
    case kNormal: return "normal";
    // Only slow is left for this branch when a writer runs: check_table has already answered
    // BadRequest to an unknown speed.
    default: return "slow";
    }
}

std::size_t length(const char* text) noexcept { return std::char_traits<char>::length(text); }

// A text under construction: sized exactly up front, then filled.
struct Sink {
    // The next byte to fill. text and the direct *s.p++ writes do not look at end, so they rely on
    // the size function having counted every byte.
    char* p;
    char* end;

    void text(std::string_view s) noexcept { p = put(p, s.data(), s.size()); }
    void number(std::uint64_t v) noexcept { p = std::to_chars(p, end, v).ptr; }
};

// ---- The Pawn array, plain or as an include file --------------------------

constexpr char kDeclEnd[] = "] = {";

std::uint64_t pawn_size(const TextRequest& r, std::uint64_t levels, std::uint64_t step) noexcept
{
    // The 4 is "new ", the first 1 the "[" and the last 1 the "}". Level 0 has a row too, so 9
    // levels need the bound 10, which takes two digits.
    return 4 + r.name.size() + 1 + decimal_digits(levels + 1) + (sizeof kDeclEnd - 1) +
           entry_lines_size(levels, step) + 1;
}

void write_pawn(const TextRequest& r, Sink& s, std::uint64_t levels, std::uint64_t step) noexcept
{
    s.text("new ");
    s.text(r.name);
    s.text("[");
    s.number(levels + 1);
    s.text(kDeclEnd);
    s.p = write_entry_lines(s.p, s.end, levels, step);
    s.text("}");
}

// The include's fixed lines, around the name and the numbers.
constexpr char kIncTitle[] = "// ";
constexpr char kIncSpeed[] = ": experience per level, speed ";
constexpr char kIncLevels[] = ", levels ";
constexpr char kIncMultiplier[] = ", multiplier ";
constexpr char kIncVersion[] = "; made by exptable ";
// The guard is built from the array's name, _LevelXP_included for LevelXP, so includes with
// differently named arrays do not shut each other out.
constexpr char kIncGuardIf[] = "\n#if defined _";
constexpr char kIncGuardEnd[] = "_included\n\t#endinput\n#endif\n#define _";
constexpr char kIncGuardDefine[] = "_included\n\n#define ";
constexpr char kIncLevelsDefine[] = "_LEVELS ";
constexpr char kIncDecl[] = "\n\nnew const ";
constexpr char kIncEnd[] = "};\n";

std::uint64_t include_size(const TextRequest& r, std::uint64_t levels, std::uint64_t step) noexcept
{
    const std::uint64_t multiplier = static_cast<std::uint64_t>(r.table.multiplier);
    // The terms follow write_include in order, and a change to one needs the same change in the
    // other. The name is counted five times: title, guard test, guard define, levels define and
    // declaration.
    std::uint64_t size = (sizeof kIncTitle - 1) + r.name.size() + (sizeof kIncSpeed - 1) +
                         length(speed_slug(r.table.speed)) + (sizeof kIncLevels - 1) +
                         decimal_digits(levels) + (sizeof kIncMultiplier - 1) +
                         decimal_digits(multiplier);
    // An empty version drops the whole phrase. write_include makes the same test, and the two must
    // stay alike or the byte count is off.
    if (!r.version.empty())
        size += (sizeof kIncVersion - 1) + r.version.size();
    size += (sizeof kIncGuardIf - 1) + r.name.size() + (sizeof kIncGuardEnd - 1) +
            r.name.size() + (sizeof kIncGuardDefine - 1) + r.name.size() +
            (sizeof kIncLevelsDefine - 1) + decimal_digits(levels) + (sizeof kIncDecl - 1) +
            r.name.size() + 1 + decimal_digits(levels + 1) + (sizeof kDeclEnd - 1) +
            entry_lines_size(levels, step) + (sizeof kIncEnd - 1);
    return size;
}

void write_include(const TextRequest& r, Sink& s, std::uint64_t levels, std::uint64_t step) noexcept
{
    s.text(kIncTitle);
    s.text(r.name);
    s.text(kIncSpeed);
    s.text(speed_slug(r.table.speed));
    s.text(kIncLevels);
    s.number(levels);
    s.text(kIncMultiplier);
    s.number(static_cast<std::uint64_t>(r.table.multiplier));
    if (!r.version.empty()) {
        s.text(kIncVersion);
        s.text(r.version);
    }
    s.text(kIncGuardIf);
    s.text(r.name);
    s.text(kIncGuardEnd);
    s.text(r.name);
    s.text(kIncGuardDefine);
    s.text(r.name);
    s.text(kIncLevelsDefine);
    // The define holds the highest level, while the array bound is one more: 10 levels give
    // LevelXP_LEVELS 10 and LevelXP[11].
    s.number(levels);
    s.text(kIncDecl);
    s.text(r.name);
    s.text("[");
    s.number(levels + 1);
    s.text(kDeclEnd);
    s.p = write_entry_lines(s.p, s.end, levels, step);
    s.text(kIncEnd);
}

// ---- JSON and CSV ------------------------------------------------------------

constexpr char kJsonSpeed[] = "{\"speed\":\"";
constexpr char kJsonLevels[] = "\",\"levels\":";
constexpr char kJsonMultiplier[] = ",\"multiplier\":";
// The limit is spelled out inside this literal, so a change to kLimit has to be made here as well.
constexpr char kJsonLimit[] = ",\"limit\":1073741824,\"xp\":[";
constexpr char kJsonEnd[] = "]}\n";

std::uint64_t json_size(const TextRequest& r, std::uint64_t levels, std::uint64_t step) noexcept
{
    // The bare levels term counts the commas, one after each computed value; the closing entry has
    // none.
    return (sizeof kJsonSpeed - 1) + length(speed_slug(r.table.speed)) +
           (sizeof kJsonLevels - 1) + decimal_digits(levels) + (sizeof kJsonMultiplier - 1) +
           decimal_digits(static_cast<std::uint64_t>(r.table.multiplier)) +
           (sizeof kJsonLimit - 1) + value_digits(levels, step) + levels +
           (sizeof kClosing - 1) + (sizeof kJsonEnd - 1);
}

void write_json(const TextRequest& r, Sink& s, std::uint64_t levels, std::uint64_t step) noexcept
{
    s.text(kJsonSpeed);
    s.text(speed_slug(r.table.speed));
    s.text(kJsonLevels);
    s.number(levels);
    s.text(kJsonMultiplier);
    s.number(static_cast<std::uint64_t>(r.table.multiplier));
    s.text(kJsonLimit);
    // Computes rows 0 to levels - 1 and leaves the last row to kClosing. With levels 2 and step 3
    // the loop writes "0,3," and the closing entry follows.
    for (std::uint64_t i = 0; i < levels; ++i) {
        s.number(i * i * step);
        *s.p++ = ',';
    }
    s.text(kClosing);
    s.text(kJsonEnd);
}

// RFC 4180: CRLF after every record.
constexpr char kCsvHeader[] = "level,xp\r\n";

std::uint64_t csv_size(const TextRequest&, std::uint64_t levels, std::uint64_t step) noexcept
{
    // 3 * levels is the comma, CR and LF of each computed row. The last record adds its level's
    // digits, a comma, the closing value and a final CR LF.
    return (sizeof kCsvHeader - 1) + count_digits(levels) + value_digits(levels, step) +
           3 * levels + decimal_digits(levels) + 1 + (sizeof kClosing - 1) + 2;
}

void write_csv(const TextRequest&, Sink& s, std::uint64_t levels, std::uint64_t step) noexcept
{
    s.text(kCsvHeader);
    for (std::uint64_t i = 0; i < levels; ++i) {
        s.number(i);
        *s.p++ = ',';
        s.number(i * i * step);
        s.p = put(s.p, "\r\n", 2);
    }
    s.number(levels);
    *s.p++ = ',';
    s.text(kClosing);
    s.p = put(s.p, "\r\n", 2);
}

// The two halves of one format. size must return exactly what write puts out, because build_text
// hands over the buffer without trimming it.
struct Writer {
    std::uint64_t (*size)(const TextRequest&, std::uint64_t levels, std::uint64_t step) noexcept;
    void (*write)(const TextRequest&, Sink&, std::uint64_t levels, std::uint64_t step) noexcept;
};

Writer writer_for(Format format) noexcept
{
    switch (format) {
    case Format::Include: return {include_size, write_include};
    case Format::Json: return {json_size, write_json};
    case Format::Csv: return {csv_size, write_csv};
    // Pawn leaves the switch to share the return below with a value outside the enum, the same
    // fallback as in info. With no default label, a compiler can warn about a Format that has no
    // case.
    case Format::Pawn: break;
    }
    return {pawn_size, write_pawn};
}

}  // namespace

std::optional<Format> format_from_name(std::string_view name) noexcept
{
    // The match is exact and case-sensitive: "PAWN" gives nullopt, and so does "pwn", which is an
    // extension and not a name.
    for (const FormatInfo& f : kFormats)
        if (name == f.name)
            return f.format;
    return std::nullopt;
}

const char* format_name(Format format) noexcept { return info(format).name; }

const char* format_extension(Format format) noexcept { return info(format).extension; }

NameStatus check_array_name(std::string_view name) noexcept
{
    // Has to come before the look at name[0], which an empty name does not have.
    if (name.empty())
        return NameStatus::Empty;
    if (name.size() > kNameMax)
        return NameStatus::TooLong;
    // A digit may not come first: "9xp" fails here, while "xp9" gets through the loop below.
    if (!is_letter(name[0]))
        return NameStatus::BadCharacter;
    for (char c : name)
        if (!is_letter(c) && !is_digit(c))
            return NameStatus::BadCharacter;
    // Whole words are compared, with case: "new" is refused, "New" and "new_xp" pass.
    if (std::find(std::begin(kPawnReserved), std::end(kPawnReserved), name) !=
        std::end(kPawnReserved))
        return NameStatus::Keyword;
    return NameStatus::Ok;
}

TableResult build_text(const TextRequest& request, std::string& out, std::uint64_t budget)
{
    // The Pawn forms print the name as it stands, so it is checked before any work. JSON and CSV
    // requests need a valid name too, although their text does not contain it.
    if (check_array_name(request.name) != NameStatus::Ok)
        return {TableStatus::BadRequest};
    TableResult result = check_table(request.table, budget);
    if (result.status != TableStatus::Built)
        return result;

    const auto levels = static_cast<std::uint64_t>(request.table.levels);
    const std::uint64_t step = step_of(request.table.speed, request.table.multiplier);
    const Writer writer = writer_for(request.format);
    const std::uint64_t size = writer.size(request, levels, step);

    std::string text;
    try {
        text.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a table over the budget, as a status and not an
        // exception, and out keeps its old contents.
        result.status = TableStatus::TooLarge;
        result.rows_checked = 0;
        return result;
    }
    Sink sink{text.data(), text.data() + text.size()};
    writer.write(request, sink, levels, step);

    // Replaces the figure from check_table with the byte count of the chosen format.
    result.text_size = size;
    // The last step, and one that cannot throw, so out changes only when the text is complete. Its
    // former contents go away with text.
    out.swap(text);
    return result;
}

}  // namespace xptable
