// What the command line asked for, as read; each member is filled by one
// entry of the option table (option_table.cpp).
#pragma once

#include "formula/formula.h"
#include "table/exp_table.h"
#include "writers/formats.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace exptable {

struct Options {
    // Words as the core names them: speed_names(), curve_names(), format_names().
    std::optional<std::string> speed;
    std::optional<std::string> curve;
    std::optional<std::string> format;
    std::optional<std::int32_t> levels;
    std::optional<std::int32_t> max_level;  // the designer's count: levels - 1
    std::optional<std::int32_t> multiplier;
    std::optional<std::int32_t> target;
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> last;
    std::optional<std::int32_t> exponent;  // hundredths
    std::optional<std::int32_t> growth;    // hundredths of a percent
    std::optional<std::int32_t> round;
    // A formula's text as given, and as read.
    std::optional<std::string> formula_text;
    std::shared_ptr<const xptable::formula::Formula> formula;
    std::optional<std::string> earn_text;
    std::shared_ptr<const xptable::formula::Formula> earn;
    std::optional<std::string> name;
    bool semicolon = false;
    bool semicolon_from_design = false;  // the --design file's, where the form has one
    bool plot_alone = false;  // --plot given without any option about the table's text
    bool earn_given = false;  // --earn on the command line, not from a --design file
    std::optional<std::string> output;  // "-": standard output
    std::optional<std::string> plot;
    std::optional<std::string> from;  // "-": standard input
    std::optional<std::string> array;
    std::optional<std::string> compare;
    // Stored points moved from an old table to this one.
    std::optional<std::string> migrate_from;  // "-": standard input
    std::optional<std::string> migrate_array;
    std::optional<std::string> migrate_points;  // "-": standard input
    std::optional<std::string> sql_dialect;
    std::optional<std::string> sql_table;
    std::optional<std::string> sql_column;
    std::optional<std::string> compare_array;
    std::optional<std::string> design;  // a design file, as --format json writes it
    bool help = false;
    bool version = false;
};

// The curve and the form asked for, or the defaults.
inline xptable::Curve chosen_curve(const Options& o)
{
    const xptable::Curve quadratic = xptable::Curve::Quadratic;
    return o.curve ? xptable::curve_from_name(*o.curve).value_or(quadratic) : quadratic;
}

// --format sql: the migration's script, a form only the migration writes.
inline constexpr std::string_view kSqlFormat = "sql";
inline bool sql_wanted(const Options& o)
{
    return o.format && *o.format == kSqlFormat;
}

inline xptable::Format chosen_format(const Options& o)
{
    const xptable::Format pawn = xptable::Format::Pawn;
    return o.format ? xptable::format_from_name(*o.format).value_or(pawn) : pawn;
}

}  // namespace exptable
