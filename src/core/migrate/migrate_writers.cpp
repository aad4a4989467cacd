/*
 * Turns a pair of old and new rows into text that carries stored points over: an SQL script for
 * SQLite or MySQL, and Pawn code to append to an include. The script gets its arithmetic as data:
 * the rows of migration_pieces go into a temporary table, and a single UPDATE looks each player's
 * piece up there. The Pawn function instead searches the old rows and works the share out itself.
 * Both express one rule, so a change to it has to reach both. Names go into the SQL unescaped, so
 * check_sql_name must have accepted them before migration_sql is called.
 */
#include "migrate/migrate_writers.h"

#include "migrate/migrate.h"
#include "texts/ascii.h"
#include "texts/fnv1a.h"
#include "writers/pawn_lookup.h"

#include <algorithm>

namespace xptable {

namespace {

// Names have passed check_sql_name, so quoting needs no escapes; it keeps
// names the dialect reserves (order, level) usable.
std::string quoted(std::string_view name, SqlDialect dialect)
{
    const char q = dialect == SqlDialect::Mysql ? '`' : '"';
    return q + std::string(name) + q;
}

// FNV-1a, 64 bits, twice with different starting points: not secret, only
// distinct for different migrations.
using Fnv = Fnv1a<std::uint64_t>;

// The count in front marks where one table ends and the next begins. Old {0, 10} with new {0}
// hashes "2:0,10,1:0,", while old {0} with new {10, 0} hashes "1:0,2:10,0,"; without the counts
// both would read "0,10,0,".
void add_rows(Fnv& a, Fnv& b, const std::vector<std::uint32_t>& rows)
{
    std::string text = std::to_string(rows.size()) + ":";
    for (const std::uint32_t row : rows)
        text += std::to_string(row) + ",";
    a.add(text);
    b.add(text);
}

// Digits are filled from the right, so small values keep their leading zeros: 42 gives fourteen
// zeros and "2a". The fixed width lets two of them fill the record table's VARCHAR(32) exactly.
std::string hex(std::uint64_t v)
{
    std::string text(16, '0');
    for (std::size_t k = 16; k-- > 0; v >>= 4)
        text[k] = "0123456789abcdef"[v & 15u];
    return text;
}

// The pieces as rows of VALUES, a few hundred a statement.
std::string piece_inserts(const std::vector<MigrationPiece>& pieces, const std::string& into)
{
    constexpr std::size_t kPerStatement = 500;
    std::string text;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // Starting a statement also ends the one before, except at the first piece. 501 pieces
        // give two statements, the second with a single row; the return ends the last one.
        if (k % kPerStatement == 0)
            text += (k ? ";\n" : "") + ("INSERT INTO " + into + " (lo, base, num, den, lim) VALUES\n");
        else
            text += ",\n";
        const MigrationPiece& p = pieces[k];
        text += "(" + std::to_string(p.lo) + ", " + std::to_string(p.base) + ", " +
                std::to_string(p.num) + ", " + std::to_string(p.den) + ", " +
                std::to_string(p.lim) + ")";
    }
    return text + ";\n";
}

}  // namespace

// The match is exact, so "MySQL" gives nullopt. A dialect added here belongs in sql_dialect_names
// too.
std::optional<SqlDialect> sql_dialect_from_name(std::string_view name) noexcept
{
    if (name == "sqlite")
        return SqlDialect::Sqlite;
    if (name == "mysql")
        return SqlDialect::Mysql;
    return std::nullopt;
}

std::vector<std::string_view> sql_dialect_names()
{
    return {"sqlite", "mysql"};
}

SqlNameStatus check_sql_name(std::string_view name) noexcept
{
    // Has to come first: name[0] below needs at least one character.
    if (name.empty())
        return SqlNameStatus::Empty;
    if (name.size() > kSqlNameMax)
        return SqlNameStatus::TooLong;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name[0]))
        return SqlNameStatus::BadCharacter;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return SqlNameStatus::BadCharacter;
    // Compared in lower case because SQLite, and MySQL on some systems, take table names that
    // differ only in case as the same table. rfind from position 0 tests the prefix alone, so
    // "my_exptable_x" passes.
    if (lowered(name).rfind("exptable_", 0) == 0)
        return SqlNameStatus::Ours;
    return SqlNameStatus::Ok;
}

// The line breaks keep table "ab" with column "c" apart from "a" with "bc", as an accepted name
// cannot hold one. Dialect and version stay out, so a script written again for the same move keeps
// its id. Any change to the hashed text changes the ids, and a migration already recorded would
// then run a second time.
std::string migration_id(const std::vector<std::uint32_t>& old_rows,
                         const std::vector<std::uint32_t>& new_rows, std::string_view table,
                         std::string_view column)
{
    Fnv a{Fnv::kBasis}, b{0x84222325cbf29ce4ull};
    const std::string names = std::string(table) + "\n" + std::string(column) + "\n";
    a.add(names);
    b.add(names);
    add_rows(a, b, old_rows);
    add_rows(a, b, new_rows);
    return hex(a.value) + hex(b.value);
}

// The UPDATE runs only while the id is not recorded, and the record is written after it in the
// same transaction; the other order would make the UPDATE skip every row. For a piece with lo 100,
// base 200, num 300, den 150 and lim 299, 160 points become 200 + min(60 * 300 / 150, 299) = 320.
// MySQL needs DIV because its / gives fractions, while SQLite's / on integers already drops them.
// SQLite columns can hold any type, hence the typeof test.
std::string migration_sql(const std::vector<std::uint32_t>& old_rows,
                          const std::vector<std::uint32_t>& new_rows, SqlDialect dialect,
                          std::string_view table, std::string_view column,
                          std::string_view version)
{
    const bool mysql = dialect == SqlDialect::Mysql;
    const std::string id = migration_id(old_rows, new_rows, table, column);
    const std::string t = quoted(table, dialect);
    // Qualified by the table, because inside the UPDATE's subquery a bare column named base or lo
    // would mean the piece's own column. SET takes the bare name instead, as SQLite accepts no
    // table prefix there.
    const std::string c = t + "." + quoted(column, dialect);
    const std::string runs(kMigrationsTable);
    // The temp. prefix keeps SQLite's DROP statements to the temporary table, even if the database
    // has a permanent one of the same name.
    const std::string pieces = mysql ? std::string(kOldRowsTable) : "temp." + std::string(kOldRowsTable);
    const std::string names = "'" + std::string(table) + "', '" + std::string(column) + "'";

    std::string s = "-- exptable " + std::string(version) + ": moves the points in " + t + "." +
                    quoted(column, dialect) + " from the old table (" +
                    std::to_string(old_rows.size()) + " levels) to the new one (" +
                    std::to_string(new_rows.size()) + " levels).\n";
    s += "-- A player keeps their level (or lands on the new top level) and their share of the\n"
         "-- way to the next one, rounded down; below 0 and NULL stay as they are.\n";
    s += "-- It runs in one transaction and records itself in " + runs + " under id\n-- " + id +
         ": a second run changes nothing.\n";
    if (mysql)
        s += "-- Run: mysql --database=GAME < THIS.sql (the client stops at the first error).\n"
             "-- The record table is made first, outside the transaction: MySQL commits\n"
             "-- CREATE TABLE at once. The players' table must be transactional (InnoDB).\n\n";
    else
        s += "-- Run: sqlite3 -bail GAME.db < THIS.sql (-bail: stop, and undo, at the first error).\n\n";

    if (mysql) {
        s += "CREATE TABLE IF NOT EXISTS " + runs +
             " (id VARCHAR(32) NOT NULL PRIMARY KEY, table_name VARCHAR(64) NOT NULL,"
             " column_name VARCHAR(64) NOT NULL, migrated_at TIMESTAMP NOT NULL DEFAULT"
             " CURRENT_TIMESTAMP) ENGINE=InnoDB;\n";
        s += "DROP TEMPORARY TABLE IF EXISTS " + pieces + ";\n";
        s += "CREATE TEMPORARY TABLE " + pieces +
             " (lo BIGINT NOT NULL PRIMARY KEY, base BIGINT NOT NULL, num BIGINT NOT NULL,"
             " den BIGINT NOT NULL, lim BIGINT NOT NULL) ENGINE=InnoDB;\n";
        s += "START TRANSACTION;\n";
    } else {
        // SQLite can undo CREATE TABLE, so the record table is made inside the transaction here.
        // IMMEDIATE takes the write lock at once, so no other connection can change points between
        // the steps.
        s += "BEGIN IMMEDIATE;\n";
        s += "CREATE TABLE IF NOT EXISTS " + runs +
             " (id TEXT NOT NULL PRIMARY KEY, table_name TEXT NOT NULL, column_name TEXT NOT NULL,"
             " migrated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);\n";
        s += "DROP TABLE IF EXISTS " + pieces + ";\n";
        s += "CREATE TEMP TABLE " + std::string(kOldRowsTable) +
             " (lo INTEGER NOT NULL PRIMARY KEY, base INTEGER NOT NULL, num INTEGER NOT NULL,"
             " den INTEGER NOT NULL, lim INTEGER NOT NULL);\n";
    }
    s += "-- One piece per old level: for lo <= points below the next lo,\n"
         "-- new points = base + min((points - lo) * num / den, lim), rounded down.\n";
    // The look-up takes the largest lo not above the points, so the first piece must start at 0:
    // with no piece found, the subquery would set the points to NULL.
    s += piece_inserts(migration_pieces(old_rows, new_rows), pieces);

    // One indexed look-up of the piece per player: players x log(levels).
    s += "UPDATE " + t + " SET " + quoted(column, dialect) + " = (SELECT m.base + " +
         (mysql ? "LEAST" : "MIN") + "((" + c + " - m.lo) * m.num " + (mysql ? "DIV" : "/") +
         " m.den, m.lim) FROM " + pieces + " AS m WHERE m.lo <= " + c +
         " ORDER BY m.lo DESC LIMIT 1)\nWHERE " + c + " >= 0" +
         (mysql ? "" : " AND typeof(" + c + ") = 'integer'") + " AND NOT EXISTS (SELECT 1 FROM " +
         runs + " WHERE id = '" + id + "');\n";
    // Names the column too, so that it fails, as the update did, where the
    // column is missing.
    s += std::string(mysql ? "INSERT IGNORE" : "INSERT OR IGNORE") + " INTO " + runs +
         " (id, table_name, column_name) SELECT '" + id + "', " + names +
         (mysql ? " FROM DUAL" : "") + " WHERE NOT EXISTS (SELECT " + c + " FROM " + t +
         " WHERE 1 = 0);\n";
    // New points and record take effect together. A run that stops before this leaves neither, and
    // can start again from the old points.
    s += "COMMIT;\n";
    s += std::string(mysql ? "DROP TEMPORARY TABLE " : "DROP TABLE ") + pieces + ";\n";
    return s;
}

// '$' stands for the array's name. Nothing can overflow a cell: rows lie in
// 0..2^30, points in 0..cellmax, and the share of a level is worked out as
// NAME_Progress works out its bar: points * span / old_span with span =
// whole * old_span + part, and points * part divided bit by bit when it
// could overflow (points and part are below old_span, at most 2^30).
static constexpr std::string_view kFromOld =
    "\n"
    "// $_FromOld: points earned under $_Old moved to $: the same level (or the top level of $)\n"
    "// and the same share of the way to the next, rounded down; below 0 stays as it is.\n"
    "stock $_FromOld($_points)\n"
    "{\n"
    "\tif ($_points < 0)\n"
    "\t\treturn $_points;\n"
    "\tnew $_lo = 0, $_hi = sizeof($_Old) - 1;\n"
    "\twhile ($_lo < $_hi)\n"
    "\t{\n"
    "\t\tnew $_mid = $_lo + ($_hi - $_lo + 1) / 2;\n"
    "\t\tif ($_Old[$_mid] <= $_points)\n"
    "\t\t\t$_lo = $_mid;\n"
    "\t\telse\n"
    "\t\t\t$_hi = $_mid - 1;\n"
    "\t}\n"
    "\tnew $_top = sizeof($) - 2;\n"
    "\tif ($_lo >= $_top)\n"
    "\t{\n"
    "\t\tnew $_cap = 1073741823;\n"
    "\t\tif ($[$_top] > $_cap)\n"
    "\t\t\t$_cap = $[$_top];\n"
    "\t\t$_points -= $_Old[$_top];\n"
    "\t\tif ($_points >= $_cap - $[$_top])\n"
    "\t\t\treturn $_cap;\n"
    "\t\treturn $[$_top] + $_points;\n"
    "\t}\n"
    "\tnew $_span = $[$_lo + 1] - $[$_lo];\n"
    "\t$_points -= $_Old[$_lo];\n"
    "\tif ($_lo == sizeof($_Old) - 1)\n"
    "\t{\n"
    "\t\tif ($_points > $_span - 1)\n"
    "\t\t\t$_points = $_span - 1;\n"
    "\t\treturn $[$_lo] + $_points;\n"
    "\t}\n"
    "\tnew $_oldspan = $_Old[$_lo + 1] - $_Old[$_lo];\n"
    "\tnew $_whole = $_span / $_oldspan, $_part = $_span % $_oldspan;\n"
    "\tif ($_part == 0 || $_points <= cellmax / $_part)\n"
    "\t\treturn $[$_lo] + $_points * $_whole + $_points * $_part / $_oldspan;\n"
    "\tnew $_quot = 0, $_rest = 0;\n"
    "\tfor (new $_bit = 1 << 29; $_bit > 0; $_bit >>= 1)\n"
    "\t{\n"
    "\t\t$_quot *= 2;\n"
    "\t\t$_rest *= 2;\n"
    "\t\tif ($_rest >= $_oldspan)\n"
    "\t\t{\n"
    "\t\t\t$_rest -= $_oldspan;\n"
    "\t\t\t$_quot++;\n"
    "\t\t}\n"
    "\t\tif ($_part & $_bit)\n"
    "\t\t{\n"
    "\t\t\t$_rest += $_points;\n"
    "\t\t\tif ($_rest >= $_oldspan)\n"
    "\t\t\t{\n"
    "\t\t\t\t$_rest -= $_oldspan;\n"
    "\t\t\t\t$_quot++;\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn $[$_lo] + $_points * $_whole + $_quot;\n"
    "}\n";

// NAME_Old is written without a closing entry, so its last level is sizeof - 1, while the
// include's own array ends with one and its top level is sizeof - 2. With old {0, 100, 300} and
// new {0, 200, 600}, 150 points find level 1: the span 400 is twice the old 200, so the result is
// 200 + 50 * 2 = 300. In the bit loop $_rest stays below $_oldspan, so each doubling or addition
// carries at most one into $_quot.
std::string pawn_migration_functions(std::string_view name,
                                     const std::vector<std::uint32_t>& old_rows)
{
    const std::string n(name);
    std::string text = "\n// " + n + "_Old: the table the stored points were earned under.\n" +
                       std::string(kIncludeArrayDeclaration) + n + "_Old[" +
                       std::to_string(old_rows.size()) + "] = {";
    for (std::size_t k = 0; k < old_rows.size(); ++k) {
        text += k % 8 == 0 ? "\n\t" : " ";
        text += std::to_string(old_rows[k]);
        if (k + 1 < old_rows.size())
            text += ',';
    }
    text += "\n};\n";
    // Each '$' is replaced, so the template cannot use the character for anything else. For the
    // name XP, "$_lo" becomes "XP_lo" and "sizeof($)" becomes "sizeof(XP)".
    for (const char c : kFromOld) {
        if (c == '$')
            text += n;
        else
            text += c;
    }
    return text;
}

}  // namespace xptable
