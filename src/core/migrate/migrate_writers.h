// A migration written for where servers keep points: an SQL script that
// moves a column in place, and the include's old table with NAME_FromOld
// for a gamemode that converts at login.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xptable {

enum class SqlDialect { Sqlite, Mysql };

// "sqlite", "mysql" and back.
std::optional<SqlDialect> sql_dialect_from_name(std::string_view name) noexcept;
std::vector<std::string_view> sql_dialect_names();

// The tables the script keeps for itself: the record of migrations that ran
// and, for the run only, the old table's pieces.
inline constexpr std::string_view kMigrationsTable = "exptable_migrations";
inline constexpr std::string_view kOldRowsTable = "exptable_old_rows";
inline constexpr std::size_t kSqlNameMax = 64;  // MySQL's longest identifier

enum class SqlNameStatus {
    Ok,
    Empty,
    TooLong,       // over kSqlNameMax
    BadCharacter,  // not a letter or '_' first, then ASCII letters, digits and '_'
    Ours,          // starts with exptable_ (any case): the script's own tables
};

// Whether `name` is a plain identifier the script may name (and quote).
SqlNameStatus check_sql_name(std::string_view name) noexcept;

// The id the script records: made from both tables' rows, the table and the
// column, so the same migration runs once and any other one runs afresh.
std::string migration_id(const std::vector<std::uint32_t>& old_rows,
                         const std::vector<std::uint32_t>& new_rows, std::string_view table,
                         std::string_view column);

// The script moving `table`.`column` from the old rows to the new ones in
// one transaction. The names must pass check_sql_name; the rows
// check_migration.
std::string migration_sql(const std::vector<std::uint32_t>& old_rows,
                          const std::vector<std::uint32_t>& new_rows, SqlDialect dialect,
                          std::string_view table, std::string_view column,
                          std::string_view version);

// The include's addition for points earned under the old rows: NAME_Old and
// NAME_FromOld(points), for the text after the include's lookups. `name`
// must pass check_array_name for an include; the rows check_migration.
std::string pawn_migration_functions(std::string_view name,
                                     const std::vector<std::uint32_t>& old_rows);

}  // namespace xptable
