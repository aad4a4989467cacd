/*
 * Checks that points moved from an old level table to a new one keep their order and never land on
 * a higher level. The 64-bit migrate_points serves as the reference: the pieces meant for SQL and
 * a cell-by-cell model of the Pawn function are compared with it over the same table pairs and
 * totals. Further tests feed bad rows, lines of text and SQL names to the checks that report a
 * status, and pin the migration id to fixed bytes.
 */
#include "migrate/migrate.h"
#include "migrate/migrate_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace xptable;
using Rows = std::vector<std::uint32_t>;

// Old and new tables with the edges that matter: gaps of 1 and of nearly
// 2^30 (products near 2^60), more new levels than old and fewer.
struct Pair {
    const char* what;
    Rows old_rows, new_rows;
};
const std::vector<Pair>& pairs()
{
    static const std::vector<Pair> p = {
        {"more new levels", {0, 1, 2, 7, 100, 536870912, 1073741823},
         {0, 3, 1073741000, 1073741001, 1073741010, 1073741100, 1073741200, 1073741300}},
        {"fewer new levels", {0, 1, 2, 7, 100, 101, 5000, 1000000, 1073741823},
         {0, 50, 60, 1073741000}},
        {"one new level", {0, 10, 20}, {0}},
        {"one old level", {0}, {0, 10, 40}},
        {"the same table", {0, 100, 400, 900}, {0, 100, 400, 900}},
    };
    return p;
}

// The totals worth trying: each row, one either side, far past the end.
std::vector<std::int64_t> totals(const Pair& p)
{
    // A set drops repeats and sorts, and the order test needs ascending totals because it compares
    // each result with the one before.
    std::set<std::int64_t> t = {-1, -(std::int64_t{1} << 40), std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max(), 2147483647, 1073741824};
    for (const Rows* rows : {&p.old_rows, &p.new_rows})
        for (const std::uint32_t r : *rows)
            for (const std::int64_t d : {-1, 0, 1})
                t.insert(r + d);
    std::mt19937_64 random(3);
    for (int k = 0; k < 2000; ++k)
        t.insert(static_cast<std::int64_t>(random() % (std::uint64_t{1} << 31)));
    return {t.begin(), t.end()};
}

TEST(Migration, KeepsLevelOrderAndNeverPromotes)
{
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(check_migration(p.old_rows, p.new_rows).status, MigrationStatus::Ok);
        // The last new level. Old levels above it collapse onto it: with nine old rows and four
        // new ones, 5000 points are old level 6 but land on new level 3.
        const std::int64_t top = static_cast<std::int64_t>(p.new_rows.size()) - 1;
        std::int64_t before = std::numeric_limits<std::int64_t>::min();
        for (const std::int64_t points : totals(p)) {
            const std::int64_t moved = migrate_points(p.old_rows, p.new_rows, points);
            EXPECT_GE(moved, before) << points;  // totals never change order
            before = moved;
            // Negative totals have no level and must come back unchanged. Leaving here also keeps
            // them from the unsigned cast in level, which would turn them into huge values.
            if (points < 0) {
                EXPECT_EQ(moved, points);
                continue;
            }
            const auto level = [](const Rows& rows, std::int64_t v) -> std::int64_t {
                return std::upper_bound(rows.begin(), rows.end(), static_cast<std::uint64_t>(v),
                                        [](std::uint64_t x, std::uint32_t r) { return x < r; }) -
                       rows.begin() - 1;
            };
            EXPECT_EQ(level(p.new_rows, moved), std::min(level(p.old_rows, points), top)) << points;
            EXPECT_LE(moved, kMigratedMax) << points;
        }
    }
}

// The SQL script applies the pieces; they must say what the rule says.
TEST(Migration, PiecesAgreeWithTheRule)
{
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.what);
        const std::vector<MigrationPiece> pieces = migration_pieces(p.old_rows, p.new_rows);
        ASSERT_EQ(pieces.size(), p.old_rows.size());
        for (const std::int64_t points : totals(p)) {
            if (points < 0)
                continue;
            // The last piece whose lo is at or below the points. The step back needs a first piece
            // that starts at 0 or below, since negative totals were skipped.
            const auto it = std::upper_bound(pieces.begin(), pieces.end(), points,
                                             [](std::int64_t v, const MigrationPiece& m) { return v < m.lo; }) - 1;
            const std::int64_t into = points - it->lo;
            // Unbounded only where num is 1; else below den, so the product fits.
            ASSERT_TRUE(it->num == 1 || into < it->den);
            EXPECT_EQ(it->base + std::min(into * it->num / it->den, it->lim),
                      migrate_points(p.old_rows, p.new_rows, points))
                << points;
        }
    }
}

// NAME_FromOld as the Pawn runtime works it out, each step in a 32-bit
// cell: fails the test if any value leaves the cell.
struct PawnFromOld {
    const Rows& old_rows;
    std::vector<std::int64_t> cells;  // the include's array: rows, then 1073741824

    // The arithmetic runs in 64 bits and passes through here, so a value too wide for a cell is
    // reported instead of wrapping. It is handed on unchanged and the run continues.
    static std::int64_t cell(std::int64_t v)
    {
        EXPECT_GE(v, std::numeric_limits<std::int32_t>::min());
        EXPECT_LE(v, std::numeric_limits<std::int32_t>::max());
        return v;
    }
    std::int64_t run(std::int32_t points) const
    {
        if (points < 0)
            return points;
        std::int64_t lo = 0, hi = static_cast<std::int64_t>(old_rows.size()) - 1;
        while (lo < hi) {
            // Rounding the middle up makes lo = mid advance: with lo 0 and hi 1, rounding down
            // would give mid 0 and loop forever.
            const std::int64_t mid = cell(lo + cell(hi - lo + 1) / 2);
            if (old_rows[static_cast<std::size_t>(mid)] <= static_cast<std::uint32_t>(points))
                lo = mid;
            else
                hi = cell(mid - 1);
        }
        const auto at = [&](std::int64_t k) { return cells.at(static_cast<std::size_t>(k)); };
        const auto old_at = [&](std::int64_t k) {
            return std::int64_t{old_rows.at(static_cast<std::size_t>(k))};
        };
        // The last cell is the closing entry, so the last new level sits two below the size.
        const std::int64_t top = static_cast<std::int64_t>(cells.size()) - 2;
        std::int64_t p = points;
        // The old level is the new table's last or above it: the points beyond old row top are
        // added to the new top row, up to the cap. For old rows 0, 10, 20 and the single new row
        // 0, 25 points stay 25.
        if (lo >= top) {
            std::int64_t cap = 1073741823;
            if (at(top) > cap)
                cap = at(top);
            p = cell(p - old_at(top));
            // Compared by subtraction because the sum could leave the cell: 1073741000 +
            // 2147483640 is past 2147483647.
            if (p >= cell(cap - at(top)))
                return cell(cap);
            return cell(at(top) + p);
        }
        // lo is below top here, so cell lo + 1 is a real new row and not the closing entry.
        const std::int64_t span = cell(at(lo + 1) - at(lo));
        p = cell(p - old_at(lo));
        // The last old level has no old span to scale by, so extra points count one for one and
        // stop one short of the next new row. From the single old row 0 to 0, 10, 40, 25 points
        // become 9.
        if (lo == static_cast<std::int64_t>(old_rows.size()) - 1)
            return cell(at(lo) + std::min(p, cell(span - 1)));
        const std::int64_t old_span = cell(old_at(lo + 1) - old_at(lo));
        // p * span / old_span is split into p * whole plus p * part / old_span to keep the
        // products small. For 50 points in the first pair, p is 43, span 9 and old_span 93: whole
        // is 0, part 9, and 387 / 93 adds 4 to 1073741001.
        const std::int64_t whole = span / old_span, part = span % old_span;
        if (part == 0 || p <= std::numeric_limits<std::int32_t>::max() / part)
            return cell(at(lo) + cell(p * whole) + cell(p * part) / old_span);
        std::int64_t quot = 0, rest = 0;
        // Multiplies p by part from the highest bit down while dividing by old_span. rest stays
        // below old_span and p is below it too, so one subtraction after each doubling or addition
        // is enough. For p 2, part 3 and old_span 4, the last two bits leave quot 1 and rest 2, as
        // 6 / 4 does.
        for (std::int64_t bit = 1 << 29; bit > 0; bit >>= 1) {
            quot = cell(quot * 2);
            rest = cell(rest * 2);
            if (rest >= old_span) {
                rest -= old_span;
                ++quot;
            }
            if (part & bit) {
                rest = cell(rest + p);
                if (rest >= old_span) {
                    rest -= old_span;
                    ++quot;
                }
            }
        }
        return cell(at(lo) + cell(p * whole) + quot);
    }
};

TEST(Migration, IncludeFromOldIsExactInCells)
{
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.what);
        PawnFromOld pawn{p.old_rows, {p.new_rows.begin(), p.new_rows.end()}};
        pawn.cells.push_back(1073741824);
        for (const std::int64_t points : totals(p)) {
            if (points >= std::numeric_limits<std::int32_t>::min() &&
                points <= std::numeric_limits<std::int32_t>::max()) {
                EXPECT_EQ(pawn.run(static_cast<std::int32_t>(points)),
                          migrate_points(p.old_rows, p.new_rows, points))
                    << points;
            }
        }
    }
    const std::string text = pawn_migration_functions("Xp", {0, 10, 20});
    EXPECT_NE(text.find("stock const Xp_Old[3] = {\n\t0, 10, 20\n};\n"), std::string::npos);
    EXPECT_NE(text.find("stock Xp_FromOld(Xp_points)\n"), std::string::npos);
    EXPECT_EQ(text.find('$'), std::string::npos);
}

TEST(Migration, RowsThatCannotMigrate)
{
    struct Case {
        Rows old_rows, new_rows;
        MigrationStatus status;
        // Index of the first row at fault, or -1 when the table is empty: in 0, 5, 5 it is 2.
        std::int64_t entry;
    };
    for (const Case& c : std::vector<Case>{
             {{}, {0, 1}, MigrationStatus::OldEmpty, -1},
             {{5, 6}, {0, 1}, MigrationStatus::OldFirstNotZero, 0},
             {{0, 5, 5}, {0, 1}, MigrationStatus::OldNotRising, 2},
             {{0, 5}, {}, MigrationStatus::NewEmpty, -1},
             {{0, 5}, {0, 0, 0}, MigrationStatus::NewNotRising, 1},
         }) {
        const MigrationCheck check = check_migration(c.old_rows, c.new_rows);
        EXPECT_EQ(check.status, c.status);
        EXPECT_EQ(check.entry, c.entry);
        EXPECT_FALSE(describe(check, Language::Polish).empty());
        EXPECT_FALSE(describe(check, Language::English).empty());
    }
}

TEST(Migration, PointLines)
{
    const Rows old_rows = {0, 10, 20}, new_rows = {0, 20, 40, 80};
    struct Case {
        const char* text;
        PointsStatus status;
        std::uint64_t line;
        const char* out;
    };
    // Old levels 0 and 1 span 10 points and their new ones 20, so 15 becomes 20 + 5 * 20 / 10 =
    // 30. The last old level runs on one for one, making 25 into 40 + 5 = 45, and stops at 79, one
    // short of new row 80.
    for (const Case& c : std::vector<Case>{
             {"", PointsStatus::Ok, 0, ""},
             {"5\n-3\n 15 \r\n25", PointsStatus::Ok, 0, "10\n-3\n30\n45\n"},
             {"-9223372036854775808\n9223372036854775807\n", PointsStatus::Ok, 0,
              "-9223372036854775808\n79\n"},
             {"1\n\n2\n", PointsStatus::NotWhole, 2, nullptr},
             {"1\n2\n3.5\n", PointsStatus::NotWhole, 3, nullptr},
             {"+4\n", PointsStatus::NotWhole, 1, nullptr},
             {"-\n", PointsStatus::NotWhole, 1, nullptr},
             {"9223372036854775808\n", PointsStatus::OutOfRange, 1, nullptr},
         }) {
        SCOPED_TRACE(c.text);
        // A marker that shows whether a refused input left the output alone; such cases have a
        // null out.
        std::string out = "kept";
        const PointsResult r = migrate_point_lines(c.text, old_rows, new_rows, out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(out, c.out ? c.out : "kept");
        if (r.status != PointsStatus::Ok) {
            EXPECT_NE(describe(r, Language::English).find("line " + std::to_string(c.line)),
                      std::string::npos);
        }
    }
}

TEST(Migration, SqlNamesArePlainIdentifiers)
{
    for (const char* ok : {"players", "_x", "Order", "a1_b2"})
        EXPECT_EQ(check_sql_name(ok), SqlNameStatus::Ok) << ok;
    for (const char* bad : {"1x", "a b", "x\"y", "x`y", "x;drop", "x.y", "p\xc3\xb3l", "x-y"})
        EXPECT_EQ(check_sql_name(bad), SqlNameStatus::BadCharacter) << bad;
    EXPECT_EQ(check_sql_name(""), SqlNameStatus::Empty);
    EXPECT_EQ(check_sql_name(std::string(65, 'a')), SqlNameStatus::TooLong);
    EXPECT_EQ(check_sql_name("Exptable_migrations"), SqlNameStatus::Ours);
    // The id tells apart every part it is made from.
    const Rows a = {0, 10}, b = {0, 20};
    const std::string id = migration_id(a, b, "players", "xp");
    EXPECT_EQ(id.size(), 32u);
    // Databases keep it: the same rows and names always give these bytes.
    EXPECT_EQ(id, "c3340b27bce2e05ab29d6b01df577fed");
    EXPECT_NE(id, migration_id(b, a, "players", "xp"));
    EXPECT_NE(id, migration_id(a, b, "players", "xp2"));
    // The two pairs of names join to the same letters, playersxp, so this fails if they are put
    // together without a boundary between them.
    EXPECT_NE(id, migration_id(a, b, "player", "sxp"));
    EXPECT_EQ(id, migration_id(a, b, "players", "xp"));
}

}  // namespace
