/*
 * Tells a text's form by its content, hands it to the reader for that form and returns one
 * ImportResult holding either rows or a refusal. RowChecker::check appends a value to the rows
 * only once it has passed, and remembers it for comparison with the next. The refusal helpers go
 * through refuse, which starts the result afresh, so details must be filled in after that call.
 * import_table finally drops the rows of a refused result.
 */
#include "import/table_import.h"

#include "import/import_reader.h"
#include "texts/escaped.h"

#include <string>

namespace xptable {
namespace import_detail {

// On false, magnitude is left as it was. A bare "0x" is too short for the hex branch, so it
// reaches the decimal loop and fails at the x.
bool read_magnitude(std::string_view digits, bool hex_ok, std::uint64_t& magnitude) noexcept
{
    std::uint64_t v = 0;
    if (hex_ok && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        for (std::size_t i = 2; i < digits.size(); ++i) {
            const char c = digits[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            // v stops growing at kHugeMagnitude, but the loop goes on so that a wrong digit
            // further along still fails the read.
            if (v < kHugeMagnitude)
                v = v * 16 + static_cast<unsigned>(d);
        }
        magnitude = v;
        return true;
    }
    if (digits.empty())
        return false;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        if (v < kHugeMagnitude)
            v = v * 10 + static_cast<unsigned>(c - '0');
    }
    magnitude = v;
    return true;
}

// Only form and name survive; rows gathered so far and earlier details go with the old result.
void refuse(ImportResult& r, ImportStatus status, std::uint64_t line, std::int64_t entry)
{
    ImportResult fresh;
    fresh.form = r.form;
    fresh.name = std::move(r.name);
    fresh.status = status;
    fresh.line = line;
    fresh.entry = entry;
    r = std::move(fresh);
}

void refuse_unexpected(ImportResult& r, std::uint64_t line, std::int64_t entry,
                       ImportExpected expected, std::string_view symbols, std::string_view found,
                       bool at_end)
{
    refuse(r, ImportStatus::Unexpected, line, entry);
    r.expected = expected;
    r.symbols = symbols;
    r.found = shown(found);
    r.found_end = at_end;
}

void refuse_not_text(ImportResult& r, std::uint64_t line, char byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Unsigned first: where char is signed, a byte above 0x7f would give a negative index.
    const auto b = static_cast<unsigned char>(byte);
    refuse(r, ImportStatus::NotText, line);
    r.value = std::string("0x") + kHex[b >> 4] + kHex[b & 15];
}

std::string shown(std::string_view text)
{
    return escaped(text, 40);
}

bool RowChecker::check(const Number& n, std::uint64_t entry)
{
    const std::uint64_t value = n.magnitude;
    ImportStatus why = ImportStatus::Ok;
    // -0 counts as 0. The sign is tested first because magnitude carries none: -5 as entry 0 is
    // Negative, not FirstNotZero.
    if (n.negative && value != 0)
        why = ImportStatus::Negative;
    else if (value > kLimit)
        why = ImportStatus::OverLimit;
    else if (entry == 0 && value != 0)
        why = ImportStatus::FirstNotZero;
    else if (entry > 0 && value <= previous_)
        why = ImportStatus::NotRising;
    if (why != ImportStatus::Ok) {
        const std::string before = shown(previous_text_);
        refuse(result_, why, n.line, static_cast<std::int64_t>(entry));
        result_.value = (n.negative ? "-" : "") + shown(n.text);
        if (why == ImportStatus::NotRising)
            result_.previous = before;
        return false;
    }
    // The cast loses nothing: value is at most kLimit here, and kLimit itself passes.
    result_.rows.push_back(static_cast<std::uint32_t>(value));
    previous_ = value;
    previous_text_ = n.text;
    return true;
}

}  // namespace import_detail

ImportResult import_table(std::string_view text, std::string_view array_name)
{
    using namespace import_detail;
    ImportResult result;
    if (text.size() > kImportTextMax) {
        result.status = ImportStatus::TooLarge;
        return result;
    }
    // A spreadsheet's byte order mark: not part of the table, nor a line.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());

    // Only the test for '{' looks past leading blanks; text keeps them, so line breaks before the
    // table still reach the reader.
    std::size_t first = 0;
    while (first < text.size() && (kind(text[first]) == kSpace || text[first] == '\n'))
        ++first;
    if (first < text.size() && text[first] == '{') {
        result.form = ImportForm::Json;
        read_json(text, result);
    } else if (looks_like_csv(text)) {
        result.form = ImportForm::Csv;
        read_csv(text, result);
    } else {
        result.form = ImportForm::Pawn;
        read_pawn(text, array_name, result);
    }
    // An accepted table keeps modest spare room: with 1000 rows, 1274 unused places stay (250 +
    // 1024) and 1275 are trimmed.
    if (result.status != ImportStatus::Ok) {
        result.rows.clear();
        result.rows.shrink_to_fit();
        result.closing = false;
    } else if (result.rows.capacity() - result.rows.size() > result.rows.size() / 4 + 1024) {
        result.rows.shrink_to_fit();  // the separators counted were not all this table's
    }
    return result;
}

}  // namespace xptable
