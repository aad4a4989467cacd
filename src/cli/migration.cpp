/*
 * Runs a migration in stages, each of which can end the run with a nonzero exit status after a
 * message: read the old table, compute the new rows, check the two against each other, build one
 * output in memory, then write it. Both tables are held as points indexed by level. The points,
 * SQL and CSV outputs need both sets of rows, while the include carries the new table in its own
 * text and takes only the old rows.
 */
#include "migration.h"

#include "files.h"
#include "input.h"
#include "messages.h"
#include "output.h"
#include "request.h"
#include "migrate/migrate.h"
#include "migrate/migrate_writers.h"
#include "writers/formats.h"

#include <cstdint>
#include <vector>

namespace exptable {
namespace {

// A points file for millions of players, but not without end.
constexpr std::uint64_t kPointsTextMax = std::uint64_t{256} << 20;

// The new table's rows (levels 0..N-1), or the exit status after saying why not.
int new_rows_of(const xptable::TableRequest& request, std::vector<std::uint32_t>& rows)
{
    const xptable::TextRequest pawn = pawn_request(request);
    // The Pawn array's size is checked before any rows are made, so a level count whose text would
    // be too large returns here, ahead of the reserve below.
    const xptable::TableResult r = xptable::check_text(pawn);
    if (r.status != xptable::TableStatus::Built)
        return report_failure(pawn, r);
    const xptable::TableRows table(request);
    if (table.result().status != xptable::TableStatus::Built)
        return report_failure(pawn, table.result());
    rows.reserve(static_cast<std::size_t>(request.levels));
    // No level of a built table needs more than 1073741824 points, so narrowing to 32 bits loses
    // nothing.
    for (std::int32_t level = 0; level < request.levels; ++level)
        rows.push_back(static_cast<std::uint32_t>(table(static_cast<std::uint64_t>(level))));
    return kWritten;
}

}  // namespace

int write_migration(const Options& o, const xptable::TableRequest& request, const std::string& name)
{
    TableFile old;
    if (const int status =
            read_table_file(*o.migrate_from, o.migrate_array.value_or(""), "--migrate-from", old))
        return status;
    std::vector<std::uint32_t> rows;
    if (const int status = new_rows_of(request, rows))
        return status;
    const xptable::MigrationCheck check = xptable::check_migration(old.rows, rows);
    if (check.status != xptable::MigrationStatus::Ok) {
        say("--migrate-from: " + xptable::describe(check, xptable::Language::English));
        return kTableFails;
    }

    std::string text;
    if (o.migrate_points) {
        std::string points;
        const ReadResult read = read_input(*o.migrate_points, kPointsTextMax, "--migrate-points", points);
        if (!read.ok) {
            // The reader's words for a size are a table's; these are points.
            std::string message = read.message;
            // Only a message that ends in exactly these words is reworded; any other passes
            // through unchanged. The size test comes first because the subtraction is unsigned and
            // would wrap on a shorter message.
            const std::string table_words = "; no table is that long";
            if (message.size() > table_words.size() &&
                message.compare(message.size() - table_words.size(), table_words.size(), table_words) == 0)
                message.replace(message.size() - table_words.size(), table_words.size(),
                                "; split the points into smaller files");
            say(message);
            return kUsage;
        }
        const xptable::PointsResult r = xptable::migrate_point_lines(points, old.rows, rows, text);
        if (r.status != xptable::PointsStatus::Ok) {
            say("--migrate-points " + (*o.migrate_points == "-" ? std::string("standard input")
                                                                 : shown(*o.migrate_points)) +
                ": " + xptable::describe(r, xptable::Language::English) + "; nothing was written");
            return kUsage;
        }
    } else if (sql_wanted(o)) {
        // The dialect, table and column are dereferenced without a test, so the options must be
        // checked before this call: all three given, and the dialect one of the known names.
        text = xptable::migration_sql(old.rows, rows, *xptable::sql_dialect_from_name(*o.sql_dialect),
                                      *o.sql_table, *o.sql_column, EXPTABLE_VERSION);
    } else if (chosen_format(o) == xptable::Format::Csv) {
        text = xptable::migration_csv(old.rows, rows);
    } else {
        const xptable::TextRequest include = text_request(request, xptable::Format::Include, name);
        const xptable::TableResult r = xptable::build_text(include, text);
        if (r.status != xptable::TableStatus::Built)
            return report_failure(include, r);
        // The functions are appended to the finished include, so they follow the new array under
        // the same name.
        text += xptable::pawn_migration_functions(name, old.rows);
    }

    // Every failure above returns before this point, so an existing output file is replaced only
    // once the whole text is ready.
    const WriteResult w = o.output && *o.output != "-" ? replace_file(*o.output, text)
                                                        : write_stdout(text);
    if (!w.ok) {
        say(w.message);
        return kUsage;
    }
    return kWritten;
}

}  // namespace exptable
