// Stored points moved from an old table to a new one, exactly: a player
// keeps their level (or lands on the new top level), keeps the share of the
// way to the next level, rounded down, is never promoted, and totals never
// change order.
#pragma once

#include "texts/language.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xptable {

// The highest total a migration writes past the new top level (unless the
// top row itself is higher: it is never lowered below it).
inline constexpr std::int64_t kMigratedMax = 1073741823;

enum class MigrationStatus {
    Ok,
    OldEmpty,       // the old table has no level
    OldFirstNotZero,
    OldNotRising,   // an old row not above the one before (entry: its index)
    NewEmpty,       // the new table has no level to land on
    NewNotRising,   // a new row not above the one before (entry: its index)
};

struct MigrationCheck {
    MigrationStatus status = MigrationStatus::Ok;
    std::int64_t entry = -1;
};

// Whether points can be moved between these rows (each without the closing
// entry). Imported rows always rise; a new table may not (multiplier 0), and
// then no level could be kept. The rule itself never divides by zero, even
// on rows that do not rise (see migrate.cpp).
MigrationCheck check_migration(const std::vector<std::uint32_t>& old_rows,
                               const std::vector<std::uint32_t>& new_rows);

// The rule for one stored total; below 0 it stays. The rows must pass
// check_migration.
std::int64_t migrate_points(const std::vector<std::uint32_t>& old_rows,
                            const std::vector<std::uint32_t>& new_rows, std::int64_t points);

// The rule cut into one piece per old level, for a database to apply with a
// single range lookup: for lo <= p below the next piece's lo,
//   new p = base + min((p - lo) * num / den, lim)   (division rounding down).
// Where p - lo has no bound (the last piece) num and den are 1, so no
// product passes 2^60.
struct MigrationPiece {
    std::int64_t lo, base, num, den, lim;
};
std::vector<MigrationPiece> migration_pieces(const std::vector<std::uint32_t>& old_rows,
                                             const std::vector<std::uint32_t>& new_rows);

// Whole numbers one a line (spaces around them, CR LF and a last line with
// no break allowed) migrated into `out`, one a line, in order; `out` is
// left alone unless all are read.
enum class PointsStatus { Ok, NotWhole, OutOfRange };
struct PointsResult {
    PointsStatus status = PointsStatus::Ok;
    std::uint64_t line = 0;  // 1-based, the line refused
    std::string value;       // as written, cut after 40 characters
    std::uint64_t count = 0; // Ok: totals migrated
};
PointsResult migrate_point_lines(std::string_view text, const std::vector<std::uint32_t>& old_rows,
                                 const std::vector<std::uint32_t>& new_rows, std::string& out);

// A refusal in one line, without a program's prefix; "" for Ok.
std::string describe(const MigrationCheck& check, Language language);
std::string describe(const PointsResult& result, Language language);

// The migration by old level: "level,old_xp,new_xp" and a record a level
// (CRLF line ends, as the table's own CSV).
std::string migration_csv(const std::vector<std::uint32_t>& old_rows,
                          const std::vector<std::uint32_t>& new_rows);

}  // namespace xptable
