#include "writers/formats.h"
#include "writers/command_line.h"

#include "table/field_number.h"
#include "table/hours.h"
#include "writers/name_clashes.h"
#include "writers/pawn_lookup.h"
#include "writers/plot.h"
#include "writers/text_rows.h"
#include "table/table_rows.h"
#include "texts/fnv1a.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

namespace xptable {
namespace {

using namespace rows;

struct FormatInfo {
    Format format;
    const char* name;
    const char* extension;
};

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

// Names the Pawn compiler keeps for itself (keywords, and the constants it
// predefines): an array so named would not compile. "_" alone is its placeholder.
constexpr std::string_view kPawnReserved[] = {
    "_", "__addressof", "__emit", "__nameof", "__pragma", "__static_assert",
    "__static_check", "assert", "break", "case", "char", "const", "continue", "default",
    "defined", "do", "else", "enum", "exit", "for", "forward", "goto", "if", "native", "new",
    "operator", "public", "return", "sizeof", "sleep", "state", "static", "stock", "switch",
    "tagof", "while",
    "EOS", "__Pawn", "__PawnBuild", "__compat", "__date", "__file", "__line", "__time",
    "__timestamp", "cellbits", "cellmax", "cellmin", "charbits", "charmax", "charmin",
    "debug", "false", "true", "ucharmax",
};

bool is_letter(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The Pawn array's layout: 20 entries a line, then the closing entry.
constexpr std::uint64_t kPerLine = 20;

char* put(char* p, const char* text, std::size_t n) noexcept
{
    std::memcpy(p, text, n);
    return p + n;
}

template <std::size_t N>
char* put(char* p, const char (&text)[N]) noexcept
{
    return put(p, text, N - 1);
}

// The Pawn entry lines: a line feed before every 20th entry, "value," for
// each row, then the closing entry (no brace).
std::uint64_t entry_lines_size(const TextRequest&, const Rows& rows) noexcept
{
    return rows.levels / kPerLine + 1   // line feeds before rows 0, 20, 40...
           + rows.digits                // the values
           + rows.levels                // their commas
           + sizeof kLimitText - 1;
}

char* write_entry_lines(char* p, char* end, const Rows& rows)
{
    std::uint64_t in_line = 0;
    for (std::uint64_t i = 0; i < rows.levels; ++i) {
        if (in_line == 0)
            *p++ = '\n';
        if (++in_line == kPerLine)
            in_line = 0;
        p = std::to_chars(p, end, rows.at(i)).ptr;
        *p++ = ',';
    }
    if (in_line == 0)
        *p++ = '\n';
    return put(p, kLimitText);
}

std::string number(std::uint64_t v) { return std::to_string(v); }

constexpr std::size_t kCommandLineMost = 480;

// Each form is a short head made as an ordinary string, the rows (the bulk:
// sized exactly, then written straight into place) and a short tail.
struct Writer {
    std::string (*head)(const TextRequest&, std::uint64_t levels);
    std::uint64_t (*rows_size)(const TextRequest&, const Rows& rows);
    char* (*write_rows)(char* p, char* end, const Rows& rows);
    std::string (*tail)(const TextRequest&);
};

std::string pawn_head(const TextRequest& r, std::uint64_t levels)
{
    return "new " + std::string(r.name) + "[" + number(levels + 1) + "] = {";
}

// Where the include's head gets the rows' fingerprint once they are
// written: no name, number or keyword holds a '?'.
constexpr std::string_view kFingerprintMark = "????????";
// The fingerprint's macro is the guard and this.
constexpr std::string_view kFingerprintSuffix = "_fp";
static_assert(kIncludeGuardPrefix.size() + kIncludeNameMax + kFingerprintSuffix.size() <= kNameMax);

// 32-bit FNV-1a of the entries as written, line feeds left out: "0,35,...,
// 1073741824", the same bytes on every build.
std::uint32_t entries_fingerprint(std::string_view entries) noexcept
{
    Fnv1a<std::uint32_t> hash;
    for (const char c : entries)
        if (c != '\n')
            hash.add(static_cast<unsigned char>(c));
    return hash.value;
}

// Puts the fingerprint of the entries in place of every mark in the head's
// guard, the head's last "#if defined" (its first line may quote a formula).
void put_fingerprint(std::string& text, std::size_t head_size, std::size_t entries_end)
{
    const std::uint32_t hash = entries_fingerprint(
        std::string_view(text).substr(head_size, entries_end - head_size));
    char hex[8];
    for (int i = 0; i < 8; ++i)
        hex[i] = "0123456789abcdef"[(hash >> (28 - 4 * i)) & 15];
    for (std::size_t at = text.rfind("\n#if defined ", head_size); at < head_size;) {
        at = text.find(kFingerprintMark, at);
        if (at >= head_size)
            break;
        std::memcpy(text.data() + at, hex, sizeof hex);
        at += sizeof hex;
    }
}

std::string include_head(const TextRequest& r, std::uint64_t levels)
{
    const std::string name(r.name);
    const TableRequest& t = r.table;
    const std::string shape = shape_words(t);
    std::string head = "// " + name + ": experience per level, ";
    if (imported(t))
        head += shape + ", levels " + number(levels);
    else if (const Between* ends = between(t))  // no speed or multiplier made it
        head += "curve " + shape + ", from " + number(ends->first) + " at level 1 to " +
                number(ends->last) + " at level " + number(levels - 1) + ", levels " + number(levels);
    else
        head += "speed " + std::string(speed_name(scaled(t)->speed)) +
                (shape.empty() ? "" : ", curve " + shape) + ", levels " + number(levels) +
                ", multiplier " + number(static_cast<std::uint64_t>(scaled(t)->multiplier));
    if (!r.version.empty())
        head += "; made by exptable " + std::string(r.version);
    // How to make it again, on one line a Pawn compiler of any age reads
    // whole (511 characters); a longer one would be cut, so none is given.
    const std::string again = command_line(r);
    if (!again.empty() && again.size() <= kCommandLineMost)
        head += "\n// Made again with: " + again;
    // The highest level, -1 for a table of no levels: in brackets, since
    // Pawn pastes a macro's text as it is (x-NAME_MAX_LEVEL).
    const std::string max_level =
        levels == 0 ? std::string("(-1)") : number(levels - 1);
    // Beside the guard, the rows' fingerprint: the same table included twice
    // is read once; another table under the same name stops the compile, as
    // does one from before the fingerprint, which cannot be compared.
    const std::string guard = std::string(kIncludeGuardPrefix) + name;
    const std::string fingerprint_macro = guard + std::string(kFingerprintSuffix);
    const std::string fingerprint = "0x" + std::string(kFingerprintMark);
    head += "\n#if defined " + guard + "\n\t#if !defined " + fingerprint_macro +
            "\n\t\t#error " + name + ": the " + name +
            " included before is from an older exptable, without a fingerprint; make both with "
            "this one, or give one of them another name\n\t#elseif " + fingerprint_macro +
            " != " + fingerprint + "\n\t\t#error " + name +
            ": these rows (fingerprint " + fingerprint + ") are not those of the " + name +
            " included before; give one of the two tables another name\n\t#endif\n"
            "\t#endinput\n#endif\n#define " + guard + "\n#define " + fingerprint_macro + " " +
            fingerprint + "\n\n#define " + name + "_LEVELS " + number(levels) +
            "\n#define " + name + "_MAX_LEVEL " + max_level + "\n\n";
    return head + std::string(kIncludeArrayDeclaration) + name + "[" + number(levels + 1) + "] = {";
}

// The array's end, then the functions that look a level up in it.
std::string include_tail(const TextRequest& r)
{
    return "};\n" + pawn_lookup_functions(r.name) + pawn_progress_functions(r.name);
}
// The window writes no semicolon; scripts with `#pragma semicolon 1` ask for one.
std::string pawn_tail(const TextRequest& r) { return r.table.semicolon ? "};" : "}"; }
std::string json_tail(const TextRequest&) { return "]}\n"; }
std::string csv_tail(const TextRequest&) { return ""; }

// A JSON string: quotes, backslashes and control characters escaped; any
// other UTF-8 as it is.
std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_head(const TextRequest& r, std::uint64_t levels)
{
    const TableRequest& t = r.table;
    std::string head;
    if (imported(t))
        head = "{\"levels\":" + number(levels);
    else if (const Between* ends = between(t))  // in place of a speed and multiplier
        head = "{\"first\":" + number(ends->first) + ",\"levels\":" + number(levels) +
               ",\"last\":" + number(ends->last);
    else
        head = "{\"speed\":\"" + std::string(speed_name(scaled(t)->speed)) + "\",\"levels\":" +
               number(levels) + ",\"multiplier\":" +
               number(static_cast<std::uint64_t>(scaled(t)->multiplier));
    const Shape* shape = shape_of(t);
    head += ",\"curve\":\"" + std::string(shape ? curve_name(curve_of(*shape)) : "imported") + "\"";
    if (!shape)
        ;
    else if (const auto* power = std::get_if<shape::Power>(shape))
        head += ",\"exponent\":" + decimal_text(power->exponent);
    else if (const auto* exponential = std::get_if<shape::Exponential>(shape))
        head += ",\"growth\":" + decimal_text(exponential->growth);
    else if (const auto* formula = std::get_if<shape::Formula>(shape))
        head += ",\"formula\":" + json_string(formula->expression.text);
    if (t.round != 0)
        head += ",\"round\":" + number(static_cast<std::uint64_t>(t.round));
    // The rest of a design, so the file makes the same table again.
    if (shape && r.name != kDefaultName)
        head += ",\"name\":" + json_string(r.name);
    if (shape && t.semicolon)
        head += ",\"semicolon\":true";
    return head + ",\"limit\":" + kLimitText + ",\"xp\":[";
}

// "value," for each row, then the closing entry.
std::uint64_t json_rows_size(const TextRequest&, const Rows& rows) noexcept
{
    return rows.digits + rows.levels + (sizeof kLimitText - 1);
}

char* write_json_rows(char* p, char* end, const Rows& rows)
{
    for (std::uint64_t i = 0; i < rows.levels; ++i) {
        p = std::to_chars(p, end, rows.at(i)).ptr;
        *p++ = ',';
    }
    return put(p, kLimitText);
}

// RFC 4180: CRLF after every record. Levels 0..levels-1 only: the closing
// entry is the array's cap, not a level, and would spoil a spreadsheet's chart.
// But a CSV ending in 1073741824 has always been read as ending in the closing
// row (older CSV wrote it), so where the last level needs exactly that, or
// there is no level, the closing row follows, and the table reads back whole.
std::string csv_head(const TextRequest&, std::uint64_t) { return "level,xp\r\n"; }

// Rounded to at most nine significant digits, no row is the limit's ten-digit
// 1073741824.
static_assert(kRoundMax < 10 && kLimit == 1073741824);

bool csv_closing_row(const Rows& rows)
{
    return rows.levels == 0 || rows.at(rows.levels - 1) == kLimit;
}

// The same for a size, whose rows may be only sized, not kept.
bool csv_closing_row(const TableRequest& table, const Rows& rows)
{
    if (rows.levels == 0 || !rows.in_order || rows.kept.size() >= rows.levels)
        return csv_closing_row(rows);
    // Between chosen ends the last level needs --last itself; elsewhere
    // count the closing row, so a size stays an upper bound.
    if (const Between* ends = between(table))
        return table.round == 0 && ends->last == kLimit;
    return true;
}

std::uint64_t csv_closing_size(const TableRequest& table, const Rows& rows)
{
    return csv_closing_row(table, rows) ? count_digits(rows.levels + 1) - count_digits(rows.levels) +
                                              1 + (sizeof kLimitText - 1) + 2
                                        : 0;
}

std::uint64_t csv_rows_size(const TextRequest& request, const Rows& rows)
{
    return count_digits(rows.levels) + rows.digits + 3 * rows.levels +
           csv_closing_size(request.table, rows);
}

char* write_csv_rows(char* p, char* end, const Rows& rows)
{
    for (std::uint64_t i = 0; i < rows.levels; ++i) {
        p = std::to_chars(p, end, i).ptr;
        *p++ = ',';
        p = std::to_chars(p, end, rows.at(i)).ptr;
        p = put(p, "\r\n");
    }
    if (csv_closing_row(rows)) {
        p = std::to_chars(p, end, rows.levels).ptr;
        *p++ = ',';
        p = put(p, kLimitText);
        p = put(p, "\r\n");
    }
    return p;
}

Writer writer_for(Format format) noexcept
{
    switch (format) {
    case Format::Include: return {include_head, entry_lines_size, write_entry_lines, include_tail};
    case Format::Json: return {json_head, json_rows_size, write_json_rows, json_tail};
    case Format::Csv: return {csv_head, csv_rows_size, write_csv_rows, csv_tail};
    case Format::Pawn: break;
    }
    return {pawn_head, entry_lines_size, write_entry_lines, pawn_tail};
}

// The outcome for this form, with its exact size, and the head and tail it
// then writes.
TableResult measure(const TextRequest& request, Rows& rows, std::uint64_t budget,
                    std::string& head, std::string& tail)
{
    if (uses_name(request.format) &&
        check_array_name(request.name, request.format) != NameStatus::Ok)
        return {TableStatus::BadRequest};
    TableResult result = check_rows(request.table, rows, budget);
    // A walk that ran out of room stopped early: its size is a lower bound.
    if (result.status != TableStatus::Built &&
        (result.status != TableStatus::TooLarge || rows.in_order))
        return result;
    const Writer writer = writer_for(request.format);
    head = writer.head(request, rows.levels);
    tail = writer.tail(request);
    result.text_size = head.size() + writer.rows_size(request, rows) + tail.size();
    result.status = result.text_size > budget ? TableStatus::TooLarge : TableStatus::Built;
    if (result.status == TableStatus::TooLarge)
        result.rows_checked = 0;
    return result;
}

// CSV and JSON with the hours of play beside the points: hours_for works
// them out exactly, row by row, so this form is built as it goes and its
// size checked at the end.
TableResult build_with_hours(const TextRequest& request, std::string& out, std::uint64_t budget)
{
    Rows rows(request.table);
    TableResult result = check_rows(request.table, rows, budget);
    if (result.status != TableStatus::Built)
        return result;
    // CSV is one line a level; JSON keeps three lists apart until the end.
    const bool csv = request.format == Format::Csv;
    const bool level_0 = rows.levels > 0;  // takes no time
    std::string text = csv ? std::string("level,xp,hours,total_hours\r\n") +
                                 (level_0 ? "0,0,0.00,0.00\r\n" : "")
                           : json_head(request, rows.levels) + (level_0 ? "0," : "");
    std::string each = level_0 ? "0.00" : "", total = each;
    const auto size = [&] { return text.size() + each.size() + total.size(); };
    try {
        // Past the budget it only goes on to find an earn it must refuse.
        const TableResult walked = walk_hours(
            request.table, rows, [&](std::uint64_t level, std::uint64_t e, std::uint64_t t) {
                if (size() > budget)
                    return;
                const std::string xp = number(rows.at(level));
                if (csv) {
                    text += number(level) + "," + xp + "," + hundredths_text(e) + "," +
                            hundredths_text(t) + "\r\n";
                } else {
                    text += xp + ",";
                    each += "," + hundredths_text(e);
                    total += "," + hundredths_text(t);
                }
            });
        if (walked.status != TableStatus::Built)
            return walked;
        if (csv && csv_closing_row(rows))
            text += number(rows.levels) + "," + kLimitText + ",,\r\n";
        if (!csv)
            text += std::string(kLimitText) + "],\"earn\":" + json_string(request.table.earn->text) +
                    ",\"hours\":[" + each + "],\"total_hours\":[" + total + "]}\n";
    } catch (const std::bad_alloc&) {
        result.status = TableStatus::TooLarge;
        return result;
    }
    result.text_size = text.size();
    if (text.size() > budget) {
        result.status = TableStatus::TooLarge;
        result.rows_checked = 0;
        return result;
    }
    out.swap(text);
    return result;
}

}  // namespace

std::optional<Format> format_from_name(std::string_view name) noexcept
{
    for (const FormatInfo& f : kFormats)
        if (name == f.name)
            return f.format;
    return std::nullopt;
}

const char* format_name(Format format) noexcept { return info(format).name; }

std::vector<std::string_view> format_names()
{
    std::vector<std::string_view> names;
    for (const FormatInfo& f : kFormats)
        names.push_back(f.name);
    return names;
}

const char* format_extension(Format format) noexcept { return info(format).extension; }

bool uses_name(Format format) noexcept { return format == Format::Pawn || format == Format::Include; }

bool shows_hours(Format format) noexcept { return format == Format::Csv || format == Format::Json; }

NameStatus check_array_name(std::string_view name, Format format) noexcept
{
    if (name.empty())
        return NameStatus::Empty;
    if (name.size() > kNameMax)
        return NameStatus::TooLong;
    if (!is_letter(name[0]))
        return NameStatus::BadCharacter;
    for (char c : name)
        if (!is_letter(c) && !is_digit(c))
            return NameStatus::BadCharacter;
    if (std::find(std::begin(kPawnReserved), std::end(kPawnReserved), name) !=
        std::end(kPawnReserved))
        return NameStatus::Keyword;
    if (find_name_clash(name))
        return NameStatus::Clashes;
    if (format == Format::Include && name.size() > kIncludeNameMax)
        return NameStatus::TooLongForInclude;
    return NameStatus::Ok;
}

TableResult check_text(const TextRequest& request, std::uint64_t budget)
{
    Rows rows(request.table);
    return check_text(request, rows, budget);
}

TableResult check_text(const TextRequest& request, Rows& rows, std::uint64_t budget)
{
    std::string head, tail;
    return measure(request, rows, budget, head, tail);
}

namespace {

// The form's size for `levels` rows whose values have `digits` digits in all.
// With `walked`, its first `levels` rows are the rows themselves (lent, not copied).
std::uint64_t form_size(const TextRequest& request, std::uint64_t levels, std::uint64_t digits,
                        std::vector<std::uint32_t>* walked = nullptr)
{
    TextRequest r = request;
    r.table.levels = static_cast<std::int32_t>(levels);
    Rows sized(r.table);
    sized.digits = digits;
    if (walked)
        sized.kept.swap(*walked);
    const Writer writer = writer_for(r.format);
    const std::uint64_t size =
        writer.head(r, levels).size() + writer.rows_size(r, sized) + writer.tail(r).size();
    if (walked)
        sized.kept.swap(*walked);
    return size;
}

// Rows worked out in order whose first rows stay as they are with fewer
// levels (a scaled shape, rows brought in): one walk, then the sizes of its
// beginnings, instead of a walk for every count tried.
std::uint64_t fitting_walked(const TextRequest& request, std::uint64_t budget)
{
    Rows rows(request.table);
    walk_rows(request.table, rows, budget);
    std::vector<std::uint32_t>& kept = rows.kept;
    // The digits of the first k * kStride rows, to add the rest to.
    constexpr std::size_t kStride = 1024;
    std::vector<std::uint64_t> marks{0};
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        digits += decimal_digits(kept[i]);
        if ((i + 1) % kStride == 0)
            marks.push_back(digits);
    }
    const auto digits_of = [&](std::uint64_t n) {
        std::uint64_t d = marks[static_cast<std::size_t>(n / kStride)];
        for (std::uint64_t i = n / kStride * kStride; i < n; ++i)
            d += decimal_digits(kept[static_cast<std::size_t>(i)]);
        return d;
    };
    return last_passing(0, kept.size(), [&](std::uint64_t n) {
        return form_size(request, n, digits_of(n), &kept) <= budget;
    });
}

// Between chosen ends every row has the digits of the last at most (of the
// limit, when rounding may lift it): a count whose text fits at that is
// certain to fit, and the rows only spread further apart with fewer levels.
std::uint64_t fitting_between(const TextRequest& request, std::uint64_t budget)
{
    const Between& ends = *between(request.table);
    const std::uint64_t widest = decimal_digits(request.table.round != 0 ? kLimit : ends.last);
    const auto levels = static_cast<std::uint64_t>(request.table.levels);
    if (levels < 3 || form_size(request, 3, 1 + 2 * widest) > budget)
        return 0;
    return last_passing(3, levels, [&](std::uint64_t n) {
        return form_size(request, n, 1 + (n - 1) * widest) <= budget;
    });
}

// CSV and JSON with the hours: what each level adds to the text, from one
// walk of the hours over the `most` levels whose points alone fit.
std::uint64_t fitting_with_hours(const TextRequest& request, std::uint64_t most,
                                 std::uint64_t budget)
{
    TextRequest r = request;
    r.table.levels = static_cast<std::int32_t>(most);
    Rows rows(r.table);
    if (most < 2 || check_rows(r.table, rows, kHuge).status != TableStatus::Built)
        return 0;
    const bool csv = request.format == Format::Csv;
    std::vector<std::uint8_t> adds;  // by level 1..most-1; a level adds under 255 bytes
    try {
        adds.reserve(static_cast<std::size_t>(most));
        const TableResult walked =
            walk_hours(r.table, rows, [&](std::uint64_t level, std::uint64_t e, std::uint64_t t) {
                const std::uint64_t xp = decimal_digits(rows.at(level));
                const std::uint64_t hours = hundredths_text(e).size() + hundredths_text(t).size();
                adds.push_back(static_cast<std::uint8_t>(
                    csv ? decimal_digits(level) + xp + hours + 5 : xp + hours + 3));
            });
        if (walked.status != TableStatus::Built)
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // What every count writes besides its levels' lines, as build_with_hours
    // writes it.
    const std::string json_rest = std::string(kLimitText) + "],\"earn\":" +
                                  json_string(r.table.earn->text) + ",\"hours\":[" +
                                  "],\"total_hours\":[" + "]}\n";
    const auto fixed = [&](std::uint64_t n) -> std::uint64_t {
        if (csv)
            return std::string("level,xp,hours,total_hours\r\n").size() + (n > 0 ? 15 : 0);
        return json_head(r, n).size() + json_rest.size() + (n > 0 ? 2 + 4 + 4 : 0);
    };
    std::uint64_t best = 0, added = 0;
    for (std::uint64_t n = 1; n <= most; ++n) {
        if (n >= 2)
            added += adds[static_cast<std::size_t>(n - 2)];
        if (fixed(n) + added > budget)
            break;
        best = n;
    }
    return best;
}

}  // namespace

std::int32_t max_fitting_text_levels(const TextRequest& request, std::uint64_t budget)
{
    const TableRequest& table = request.table;
    std::uint64_t most = 0;
    if (between(table) && rows_depend_on_earlier(table)) {
        most = fitting_between(request, budget);
        // The hours depend on every row, which depend on the levels.
        if (table.earn && shows_hours(request.format))
            return 0;
    } else if (rows_depend_on_earlier(table)) {
        most = fitting_walked(request, budget);
    } else {
        // Fewer levels: fewer rows, none larger, a head no longer; the size only grows.
        TextRequest r = request;
        most = last_passing(
            0, static_cast<std::uint64_t>(table.levels < 0 ? 0 : table.levels),
            [&](std::uint64_t levels) {
                r.table.levels = static_cast<std::int32_t>(levels);
                return check_text(r, budget).status == TableStatus::Built;
            });
    }
    if (table.earn && shows_hours(request.format))
        most = fitting_with_hours(request, most, budget);
    return static_cast<std::int32_t>(most);
}

TableResult build_text(const TextRequest& request, std::string& out, std::uint64_t budget)
{
    if (request.table.earn && shows_hours(request.format))
        return build_with_hours(request, out, budget);
    Rows rows(request.table);
    const Writer writer = writer_for(request.format);
    std::string text;
    std::string tail;
    TableResult result{TableStatus::BadRequest};
    std::uint64_t size = 0;
    try {
        result = measure(request, rows, budget, text, tail);
        if (result.status != TableStatus::Built)
            return result;
        // A form that shows no hours still refuses an earn that cannot be:
        // it is no less wrong for being left out.
        if (request.table.earn) {
            const TableResult earned = walk_hours(request.table, rows, nullptr);
            if (earned.status != TableStatus::Built)
                return earned;
        }
        size = result.text_size;
        text.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        result.status = TableStatus::TooLarge;
        result.rows_checked = 0;
        return result;
    }
    const std::size_t head_size =
        static_cast<std::size_t>(size - writer.rows_size(request, rows) - tail.size());
    char* p = text.data() + head_size;
    p = writer.write_rows(p, text.data() + text.size(), rows);
    put(p, tail.data(), tail.size());
    if (request.format == Format::Include)
        put_fingerprint(text, head_size, static_cast<std::size_t>(p - text.data()));

    out.swap(text);
    return result;
}

TableResult build_table(const TableRequest& request, std::string& out, std::uint64_t budget)
{
    return build_text({request}, out, budget);
}

}  // namespace xptable
