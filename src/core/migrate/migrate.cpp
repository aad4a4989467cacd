/*
 * Converts points earned under an old level table into points under a new one, keeping the level
 * and the share of progress through it where both tables have a next row. check_migration comes
 * first: the conversions index both tables without testing for empty ones and count on old row 0
 * being 0. migrate_points does the arithmetic for one value, and both the line converter and the
 * CSV call it. migration_pieces states the same mapping as linear pieces, so a change to one must
 * be made in the other.
 */
#include "migrate/migrate.h"

#include "texts/fill.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace xptable {

namespace {

// The old level of p >= 0: the largest l with old[l] <= p. Row 0 is 0.
std::size_t old_level(const std::vector<std::uint32_t>& old_rows, std::int64_t points)
{
    // Finds the first row above points, so the row before it is the level. With rows 0, 100, 300,
    // points 99 give level 0 and 100 give level 1. Row 0 being 0 keeps the result from stepping
    // before the start.
    const auto above = std::upper_bound(old_rows.begin(), old_rows.end(),
                                        static_cast<std::uint64_t>(points),
                                        [](std::uint64_t p, std::uint32_t row) { return p < row; });
    return static_cast<std::size_t>(above - old_rows.begin()) - 1;
}

// Never below the new top row, so the cap cannot pull a player under that level.
std::int64_t top_cap(std::int64_t top)
{
    return std::max(kMigratedMax, top);
}

std::string cut(std::string_view value)
{
    return value.size() > 40 ? std::string(value.substr(0, 40)) + "..." : std::string(value);
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

MigrationCheck check_migration(const std::vector<std::uint32_t>& old_rows,
                               const std::vector<std::uint32_t>& new_rows)
{
    if (old_rows.empty())
        return {MigrationStatus::OldEmpty};
    // Only the old table must start at 0, because old_level relies on it.
    if (old_rows[0] != 0)
        return {MigrationStatus::OldFirstNotZero, 0};
    for (std::size_t k = 1; k < old_rows.size(); ++k)
        if (old_rows[k] <= old_rows[k - 1])
            return {MigrationStatus::OldNotRising, static_cast<std::int64_t>(k)};
    if (new_rows.empty())
        return {MigrationStatus::NewEmpty};
    // Rising new rows make each span at least 1, so the span - 1 used for the last old level is
    // never negative.
    for (std::size_t k = 1; k < new_rows.size(); ++k)
        if (new_rows[k] <= new_rows[k - 1])
            return {MigrationStatus::NewNotRising, static_cast<std::int64_t>(k)};
    return {};
}

// Every product is of two numbers below 2^30 (rows are at most 2^30, and
// p - O[L] is below O[L+1] - O[L]), so 64 bits hold it exactly. O[L+1] - O[L]
// is never 0: L is the largest level with O[L] <= p, so O[L+1] > p >= O[L]
// whatever the rows, rising or not.
std::int64_t migrate_points(const std::vector<std::uint32_t>& old_rows,
                            const std::vector<std::uint32_t>& new_rows, std::int64_t points)
{
    // Negative points belong to no level and come back unchanged.
    if (points < 0)
        return points;
    const std::size_t last_old = old_rows.size() - 1;
    const std::size_t top = new_rows.size() - 1;
    const std::size_t level = old_level(old_rows, points);
    // Once the level reaches the new top, the distance is measured from the old row of that top
    // level, not from the player's own level. Old 0, 100, 300, 600 and new 0, 50, 200 with 650
    // points: 650 - 300 = 350, giving 200 + 350 = 550 if the cap allows.
    const std::int64_t into = points - old_rows[std::min(level, top)];
    if (level >= top) {
        const std::int64_t row = new_rows[top];
        const std::int64_t cap = top_cap(row);
        // Compared by subtraction, since row + into could overflow for points near the 64-bit
        // maximum.
        return into >= cap - row ? cap : row + into;
    }
    const std::int64_t row = new_rows[level];
    const std::int64_t span = std::int64_t{new_rows[level + 1]} - row;
    // The last old level has no next row to take a share of, so points carry over one for one,
    // stopping just short of the next new level. Old 0, 100 and new 0, 200, 500: 450 points give
    // 200 + min(350, 299) = 499. This must precede the read of old_rows[level + 1].
    if (level == last_old)
        return row + std::min(into, span - 1);
    const std::int64_t old_span = std::int64_t{old_rows[level + 1]} - old_rows[level];
    // Multiplying before dividing keeps the fraction, and rounding down keeps the result inside
    // the level. Old 0, 100, 300 and new 0, 200, 500: 150 points give 200 + 50 * 300 / 200 = 275.
    return row + into * span / old_span;
}

// One piece per old row, in the same order: old start, new start, multiplier, divisor and a bound
// on the gain. Both tables must be non-empty.
std::vector<MigrationPiece> migration_pieces(const std::vector<std::uint32_t>& old_rows,
                                             const std::vector<std::uint32_t>& new_rows)
{
    const std::size_t last_old = old_rows.size() - 1;
    const std::size_t top = new_rows.size() - 1;
    std::vector<MigrationPiece> pieces;
    pieces.reserve(old_rows.size());
    for (std::size_t l = 0; l <= last_old; ++l) {
        const std::int64_t lo = old_rows[l];
        if (l >= top) {
            // Above the new top row by as much as above the old row of that level.
            const std::int64_t base = std::int64_t{new_rows[top]} + (lo - old_rows[top]);
            // Start plus bound is exactly the cap, whatever the start.
            pieces.push_back({lo, base, 1, 1, top_cap(new_rows[top]) - base});
        } else if (l == last_old) {
            pieces.push_back(
                {lo, new_rows[l], 1, 1, std::int64_t{new_rows[l + 1]} - new_rows[l] - 1});
        } else {
            const std::int64_t span = std::int64_t{new_rows[l + 1]} - new_rows[l];
            // The rounded-down gain stays below span within the level, so this bound does not
            // alter it.
            pieces.push_back({lo, new_rows[l], span, std::int64_t{old_rows[l + 1]} - lo, span});
        }
    }
    return pieces;
}

// All or nothing: out is assigned only after the last line converts, and a refusal leaves it
// untouched. A final line break adds no extra line, but a blank line elsewhere is refused.
PointsResult migrate_point_lines(std::string_view text, const std::vector<std::uint32_t>& old_rows,
                                 const std::vector<std::uint32_t>& new_rows, std::string& out)
{
    PointsResult result;
    std::string written;
    written.reserve(text.size() + text.size() / 4);
    std::uint64_t line = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view s = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!s.empty() && s.back() == '\r')
            s.remove_suffix(1);
        while (!s.empty() && blank(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && blank(s.back()))
            s.remove_suffix(1);
        const bool negative = !s.empty() && s.front() == '-';
        const std::string_view digits = negative ? s.substr(1) : s;
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            result.status = PointsStatus::NotWhole;
        } else {
            // Summed negatively, so the lowest 64-bit value is read too.
            constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
            std::int64_t value = 0;
            for (const char c : digits) {
                const int d = c - '0';
                // Division rounds towards zero, which makes this test exact. At
                // -922337203685477580 a digit 8 still fits and reaches the lowest value, while 9
                // is refused.
                if (value < (lowest + d) / 10) {
                    result.status = PointsStatus::OutOfRange;
                    break;
                }
                value = value * 10 - d;
            }
            if (result.status == PointsStatus::Ok && !negative) {
                // The lowest value has no positive counterpart, so 9223372036854775808 is refused
                // without a minus sign and accepted with one.
                if (value == lowest)
                    result.status = PointsStatus::OutOfRange;
                else
                    value = -value;
            }
            if (result.status == PointsStatus::Ok) {
                written += std::to_string(migrate_points(old_rows, new_rows, value));
                written += '\n';
                ++result.count;
                continue;
            }
        }
        result.line = line;
        // The trimmed line is kept, so an empty value means a blank line; describe picks its
        // message by that.
        result.value = cut(s);
        return result;
    }
    out = std::move(written);
    return result;
}

std::string describe(const MigrationCheck& check, Language language)
{
    const std::string entry = std::to_string(check.entry);
    switch (check.status) {
    case MigrationStatus::Ok: return "";
    case MigrationStatus::OldEmpty: return XP_PICK(language, kMigracjaStaraPusta);
    case MigrationStatus::OldFirstNotZero: return XP_PICK(language, kMigracjaStaraZero);
    case MigrationStatus::OldNotRising:
        return fill(XP_PICK(language, kMigracjaStaraNieRosnie), {{"entry", entry}});
    case MigrationStatus::NewEmpty: return XP_PICK(language, kMigracjaNowaPusta);
    case MigrationStatus::NewNotRising:
        return fill(XP_PICK(language, kMigracjaNowaNieRosnie), {{"entry", entry}});
    }
    return "";
}

std::string describe(const PointsResult& result, Language language)
{
    const FillValues values = {{"line", std::to_string(result.line)}, {"value", result.value}};
    switch (result.status) {
    case PointsStatus::Ok: return "";
    case PointsStatus::NotWhole:
        return fill(result.value.empty() ? XP_PICK(language, kMigracjaPustaLinia)
                                         : XP_PICK(language, kMigracjaNieLiczba),
                    values);
    case PointsStatus::OutOfRange: return fill(XP_PICK(language, kMigracjaPozaZakresem), values);
    }
    return "";
}

// Each row converts the points at which an old level begins. Up to the new top this gives the new
// table's own row; beyond it, the distance above that level's old row is added, up to the cap.
std::string migration_csv(const std::vector<std::uint32_t>& old_rows,
                          const std::vector<std::uint32_t>& new_rows)
{
    std::string text = "level,old_xp,new_xp\r\n";
    text.reserve(text.size() + old_rows.size() * 24);
    for (std::size_t l = 0; l < old_rows.size(); ++l) {
        text += std::to_string(l);
        text += ',';
        text += std::to_string(old_rows[l]);
        text += ',';
        text += std::to_string(migrate_points(old_rows, new_rows, old_rows[l]));
        text += "\r\n";
    }
    return text;
}

}  // namespace xptable
