// CSV as exptable writes it (level,xp then one row a level, CRLF) and as a
// spreadsheet saves it back: LF or CRLF, other columns, quoted fields,
// blank rows.
#include "import/import_reader.h"

#include <algorithm>
#include <cstdint>

namespace xptable::import_detail {
namespace {

constexpr std::size_t kNone = SIZE_MAX;

// Cuts a line into fields at the commas outside quotes, trims the spaces
// and takes a quoted field's quotes off; stops when `visit` says so.
template <class Visit>
void csv_fields(std::string_view line, Visit visit)
{
    std::size_t i = 0;
    for (std::size_t index = 0;; ++index) {
        const std::size_t start = i;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ',' && !quoted)
                break;
        }
        std::string_view field = line.substr(start, i - start);
        while (!field.empty() && kind(field.front()) == kSpace)
            field.remove_prefix(1);
        while (!field.empty() && kind(field.back()) == kSpace)
            field.remove_suffix(1);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        if (!visit(index, field) || i >= line.size())
            return;
        ++i;  // the comma
    }
}

bool same_word(std::string_view text, std::string_view lower) noexcept
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return true;
}

bool header_columns(std::string_view line, std::size_t& level_column, std::size_t& xp_column)
{
    level_column = xp_column = kNone;
    csv_fields(line, [&](std::size_t index, std::string_view field) {
        if (level_column == kNone && same_word(field, "level"))
            level_column = index;
        else if (xp_column == kNone && same_word(field, "xp"))
            xp_column = index;
        return true;
    });
    return level_column != kNone && xp_column != kNone;
}

bool blank(std::string_view line) noexcept
{
    for (const char c : line)
        if (kind(c) != kSpace && c != ',')
            return false;
    return true;
}

// The lines of `text`, without their line ends: LF, CR LF or a CR alone, as
// spreadsheets on every system save them. The next LF and the next CR are
// each looked for once, not again at every line.
class Lines {
public:
    explicit Lines(std::string_view text) noexcept
        : text_(text), lf_(text.find('\n')), cr_(text.find('\r'))
    {
    }

    bool more() const noexcept { return pos_ < text_.size(); }

    std::string_view next() noexcept
    {
        const std::size_t start = pos_;
        if (lf_ < start)
            lf_ = text_.find('\n', start);
        if (cr_ < start)
            cr_ = text_.find('\r', start);
        std::size_t end = std::min(lf_, cr_);
        if (end == std::string_view::npos)
            end = text_.size();
        const bool crlf = end == cr_ && cr_ + 1 == lf_;
        pos_ = end + (crlf ? 2 : 1);
        return text_.substr(start, end - start);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lf_, cr_;  // the next of each at or after pos_; npos when none
};

}  // namespace

bool looks_like_csv(std::string_view text) noexcept
{
    Lines lines(text);
    while (lines.more()) {
        const std::string_view line = lines.next();
        if (blank(line))
            continue;
        std::size_t level_column, xp_column;
        return header_columns(line, level_column, xp_column);
    }
    return false;
}

void read_csv(std::string_view text, ImportResult& result)
{
    Lines lines(text);
    std::uint64_t line_number = 0;
    std::size_t level_column = kNone, xp_column = kNone;
    RowChecker rows(result);
    const char* const end = text.data() + text.size();
    rows.expect(std::max(count_byte(text.data(), end, '\n'), count_byte(text.data(), end, '\r')) + 1);
    std::uint64_t level = 0;
    while (lines.more()) {
        const std::string_view line = lines.next();
        ++line_number;
        for (const char c : line)
            if (kind(c) == kControl) {
                refuse_not_text(result, line_number, c);
                return;
            }
        if (blank(line))
            continue;
        if (level_column == kNone) {
            header_columns(line, level_column, xp_column);
            continue;
        }
        std::string_view level_field, xp_field;
        csv_fields(line, [&](std::size_t index, std::string_view field) {
            if (index == level_column)
                level_field = field;
            if (index == xp_column)
                xp_field = field;
            return index < level_column || index < xp_column;
        });
        const auto entry = static_cast<std::int64_t>(level);
        std::uint64_t written_level = 0;
        if (!read_magnitude(level_field, false, written_level) || written_level != level) {
            refuse(result, ImportStatus::LevelOutOfOrder, line_number, entry);
            result.found = level_field.empty() ? std::string() : shown(level_field);
            return;
        }
        Number n;
        n.line = line_number;
        n.negative = !xp_field.empty() && xp_field.front() == '-';
        n.text = xp_field.substr(n.negative ? 1 : 0);
        if (!read_magnitude(n.text, false, n.magnitude)) {
            refuse_unexpected(result, line_number, entry, ImportExpected::Number, {}, xp_field, false);
            return;
        }
        if (!rows.add(n))
            return;
        ++level;
    }
    rows.finish(line_number);
}

}  // namespace xptable::import_detail
