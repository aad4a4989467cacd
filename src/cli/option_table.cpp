/*
 * Describes the command line in one array and derives from it the option lookup, the usage line,
 * the help and the lists of names. Each row ties an option to the Options member it fills and to
 * the words shown for it, so a new option is added by adding a row. The functions below only read
 * the array and keep no state between calls. The order of the rows matters, because the usage line
 * groups neighbouring rows by their roles and the help prints them as they stand.
 */
#include "option_table.h"

#include "limits/limits.h"
#include "migrate/migrate_writers.h"
#include "table/exp_table.h"
#include "texts/ascii.h"
#include "writers/formats.h"
#include "writers/target.h"

#include <cstdint>
#include <iterator>

namespace exptable {
namespace {

// --plot writes SVG alone: a name that says otherwise is a slip.
Error svg_name(std::string_view value)
{
    // A value shorter than four characters is compared whole, since size() - 4 would wrap around.
    // The tail is lowered before the comparison, so curve.SVG passes as curve.svg does.
    const std::string_view tail = value.size() >= 4 ? value.substr(value.size() - 4) : value;
    if (xptable::lowered(tail) != ".svg")
        return "--plot " + shown(value) + " does not end in .svg; it writes an SVG picture,"
               " so give a name such as curve.svg";
    return std::nullopt;
}

// The table's forms, and the migration's script.
std::vector<std::string_view> format_words()
{
    // The core's list does not stop at its own formats here: the script's name is added last to a
    // local copy, so --format accepts it although it is written only through the migration.
    std::vector<std::string_view> names = xptable::format_names();
    names.push_back(kSqlFormat);
    return names;
}

// A row holds the name, the one-letter form or 0, the role in the usage line, the kind of value
// with the member it fills, the placeholder, the accepted values and the help. --max-level must
// stay right after --levels, and --multiplier to --last must stay together, or usage_line brackets
// the wrong words. Word lists leave the placeholder and accepted values blank because both are
// derived from the list; flags have neither. --max-level ends at 2147483646 because it stands for
// one level more, and 2147483647 is the most --levels takes.
const OptionEntry kOptions[] = {
    {"--design", 0, Role::Optional,
     file_name(&Options::design),
     "FILE", "a design file, as --format json writes it",
     "make the table of a design saved with\n"
     "--format json; options given with it replace\n"
     "its fields (--design d.json --levels 120)"},
    {"--speed", 0, Role::Optional,
     word(&Options::speed, xptable::speed_names, "a speed", kAnyCase),
     "", "",
     "how quickly the points grow: factor F is 1,\n"
     "3 or 5; in any letter case (FAST, Normal);\n"
     "normal when left out (fast for a formula\n"
     "given no multiplier: its own numbers)"},
    {"--levels", 0, Role::Required,
     whole(&Options::levels, 0, xptable::kFieldMax),
     "N", "a whole number from 0 to 2147483647",
     "number of levels, 0 to 2147483647 (digits only)"},
    {"--max-level", 0, Role::OrPrevious,
     whole(&Options::max_level, 0, static_cast<std::int64_t>(xptable::kFieldMax) - 1),
     "N", "a whole number from 0 to 2147483646",
     "instead of --levels: the highest level a\n"
     "player reaches; the table has levels 0 to N\n"
     "(--levels N+1), and --last is level N's"},
    {"--multiplier", 0, Role::OneOf,
     whole(&Options::multiplier, 0, xptable::kFieldMax),
     "M", "a whole number from 0 to 2147483647",
     "whole number, 0 to 2147483647 (digits only);\n"
     "MF below is M * F"},
    {"--target", 0, Role::OneOf,
     whole(&Options::target, 1, static_cast<std::int64_t>(xptable::kTargetMax)),
     "T", "a whole number from 1 to 1073741824",
     "instead of --multiplier: the largest\n"
     "multiplier with which the last level (N - 1)\n"
     "needs at most T points (1 to 1073741824); it\n"
     "is also printed to standard error"},
    {"--first", 0, Role::OneOf,
     whole(&Options::first, 1, static_cast<std::int64_t>(xptable::kLimit) - 1),
     "A", "a whole number from 1 to 1073741823",
     "with --last, instead of --speed and\n"
     "--multiplier: level 1 needs exactly A points,\n"
     "level N - 1 exactly B, the curve's shape\n"
     "between them (N 3 or more)"},
    {"--last", 0, Role::WithPrevious,
     whole(&Options::last, 2, static_cast<std::int64_t>(xptable::kLimit)),
     "B", "a whole number from 2 to 1073741824",
     "the points level N - 1 needs, with --first"},
    {"--curve", 0, Role::Optional,
     word(&Options::curve, xptable::curve_names, "a curve"),
     "", "",
     "the shape; level i needs\n"
     "  quadratic  i * i * MF (the default: the\n"
     "             window's table)\n"
     "  linear     i * MF\n"
     "  power      MF * i^P, rounded half up\n"
     "             (needs --exponent)\n"
     "  exponential  each step G% larger than the\n"
     "             one before, the first MF:\n"
     "             MF * ((1 + G/100)^i - 1) / (G/100),\n"
     "             rounded half up (needs --growth)\n"
     "  formula    MF * EXPR at level = i, rounded\n"
     "             half up (needs --formula)"},
    {"--exponent", 0, Role::Optional,
     decimal(&Options::exponent, xptable::kExponentMin, xptable::kExponentMax),
     "P", "a number from 1.0 to 4.0",
     "power's exponent, 1.0 to 4.0, at most two\n"
     "digits after the point (2.35)"},
    {"--growth", 0, Role::Optional,
     decimal(&Options::growth, xptable::kGrowthMin, xptable::kGrowthMax),
     "G", "a percentage from 1.0 to 100.0",
     "exponential's growth in percent, 1.0 to\n"
     "100.0, at most two digits after the point"},
    {"--formula", 0, Role::Optional,
     formula(&Options::formula_text, &Options::formula),
     "EXPR", "a formula in level, such as 'level^2.5'",
     "formula's points for level i at MF 1, in\n"
     "level: numbers such as 2.25, + - * / ^ ( ),\n"
     "< <= > >= == != and or not, floor ceil round\n"
     "abs min max if(c, a, b) sum(k, from, to, e);\n"
     "worked out exactly (see below)"},
    {"--round", 0, Role::Optional,
     whole(&Options::round, 1, xptable::kRoundMax),
     "D", "a whole number from 1 to 9",
     "round every level's points half up to D\n"
     "significant digits (1 to 9), after the curve:\n"
     "12345 becomes 12000 with --round 2; a level\n"
     "that would then need no more than the one\n"
     "before takes the next such number above it"},
    {"--earn", 0, Role::Optional,
     formula(&Options::earn_text, &Options::earn),
     "EXPR", "points per hour, such as 3000 or '1000 + 40*level'",
     "points a player earns per hour at a level (a\n"
     "number or a formula in level, above 0): adds\n"
     "the hours of play to json, csv and the plot"},
    {"--from", 0, Role::Optional,
     file_name(&Options::from),
     "FILE", "a file name, or - for standard input",
     "read a table you have (a Pawn array, or\n"
     "exptable's CSV or JSON; - for standard input)\n"
     "instead of making one: write it in any\n"
     "format, plot it, time it"},
    {"--array", 0, Role::Optional,
     anything(&Options::array),
     "NAME", "the name of one array in the --from file",
     "which array of the --from file, when it has\n"
     "several"},
    {"--format", 0, Role::Optional,
     word(&Options::format, format_words, "a format"),
     "", "",
     "the table as a Pawn array (the default), a\n"
     "Pawn include file with lookup functions or\n"
     "JSON, each with the same N + 1 entries; or\n"
     "CSV, for spreadsheets: levels 0 to N - 1;\n"
     "sql only with --migrate-from"},
    {"--name", 0, Role::Optional,
     anything(&Options::name),
     "NAME", "a Pawn name such as LevelXP",
     "the array's name (pawn, inc), default\n"
     "LevelXP: a letter or _, then letters, digits\n"
     "or _, at most 31 characters (21 for inc)"},
    {"--semicolon", 0, Role::Optional,
     flag(&Options::semicolon),
     "", "",
     "end the Pawn array with }; instead of the\n"
     "window's }, for scripts with #pragma\n"
     "semicolon 1 (the include always has it)"},
    {"--output", 'o', Role::Optional,
     file_name(&Options::output),
     "FILE", "a file name",
     "replace FILE with the table; without it, or\n"
     "with -, the table goes to standard output;\n"
     "a pipe or a device such as /dev/null is\n"
     "written to, not replaced"},
    {"--plot", 0, Role::Optional,
     file_name(&Options::plot, svg_name),
     "FILE.svg", "a file name ending in .svg",
     "replace FILE.svg with an SVG picture of the\n"
     "curve; given without --output, --format,\n"
     "--name or --semicolon, only the picture is\n"
     "written"},
    {"--compare", 0, Role::Optional,
     file_name(&Options::compare),
     "FILE", "a table file, as --from reads it",
     "with --plot: draw this table too (read as\n"
     "--from reads it), dashed, to compare"},
    {"--compare-array", 0, Role::Optional,
     anything(&Options::compare_array),
     "NAME", "the name of one array in the --compare file",
     "which array of the --compare file, when it\n"
     "has several"},
    {"--migrate-from", 0, Role::Optional,
     file_name(&Options::migrate_from),
     "OLD", "a table file, as --from reads it",
     "move players' stored points from the table\n"
     "OLD (read as --from reads it) to this one:\n"
     "with --migrate-points, or --format inc (adds\n"
     "NAME_Old and NAME_FromOld), sql (a script)\n"
     "or csv (level,old_xp,new_xp)"},
    {"--migrate-array", 0, Role::Optional,
     anything(&Options::migrate_array),
     "NAME", "the name of one array in the --migrate-from file",
     "which array of the --migrate-from file"},
    {"--migrate-points", 0, Role::Optional,
     file_name(&Options::migrate_points),
     "FILE", "a file name, or - for standard input",
     "whole numbers, one a line (- for standard\n"
     "input): writes each migrated, one a line"},
    {"--sql-dialect", 0, Role::Optional,
     word(&Options::sql_dialect, xptable::sql_dialect_names, "an SQL dialect"),
     "", "",
     "with --format sql: for SQLite, or for MySQL\n"
     "and MariaDB"},
    {"--sql-table", 0, Role::Optional,
     anything(&Options::sql_table),
     "TABLE", "a plain SQL name such as players",
     "with --format sql: the players' table (a\n"
     "letter or _, then letters, digits or _)"},
    {"--sql-column", 0, Role::Optional,
     anything(&Options::sql_column),
     "COLUMN", "a plain SQL name such as xp",
     "with --format sql: the column of points"},
    {"--help", 'h', Role::Info,
     flag(&Options::help),
     "", "",
     "show this help"},
    {"--version", 0, Role::Info,
     flag(&Options::version),
     "", "",
     "show the version"},
};

// A word's placeholder is its names, as the core spells them.
std::string placeholder(const OptionEntry& entry)
{
    // A flag's placeholder is blank, so callers ask takes_value first; otherwise a stray space
    // would follow the flag's name.
    return entry.kind.type == Kind::Word ? alternatives(entry.kind) : std::string(entry.value);
}

}  // namespace

// Expects the option as typed, dashes included, and with no value attached: --output and -o both
// find the same row, while --out finds none. The result points into the static array, so it stays
// valid for the whole run; it is null for an unknown name, which the caller must test.
const OptionEntry* find_option(std::string_view name)
{
    // The test for a nonzero short_name keeps a dash followed by a NUL byte from matching the rows
    // that have no short form. Names must match in full, so the order of the rows does not affect
    // the search.
    for (const OptionEntry& entry : kOptions)
        if (entry.name == name ||
            (entry.short_name != 0 && name.size() == 2 && name[0] == '-' && name[1] == entry.short_name))
            return &entry;
    return nullptr;
}

// Flags are the one kind that stands alone; an option of any other kind needs a value after it,
// and both the usage line and the help show a placeholder for it.
bool takes_value(const OptionEntry& entry)
{
    return entry.kind.type != Kind::Flag;
}

// Completes a message about a bad value. For a word it is built from the same names the parser
// matches, so a newly added curve or format appears in it without an edit here.
std::string accepts(const OptionEntry& entry)
{
    return entry.kind.type == Kind::Word ? listed(entry.kind) : std::string(entry.accepts);
}

// Gives the names without their dashes, --levels as levels. Cutting two characters relies on every
// name in the array starting with two dashes. Short forms are left out.
std::vector<std::string_view> long_names()
{
    std::vector<std::string_view> names;
    for (const OptionEntry& entry : kOptions)
        names.push_back(entry.name.substr(2));
    return names;
}

std::string option_names()
{
    std::string names;
    const std::size_t count = std::size(kOptions);
    // The separator depends on how many names are still to come: a comma while at least two
    // follow, "and" before the last, nothing after it. Three names a, b, c give "a, b and c".
    // Adding to k instead of subtracting from count keeps the unsigned arithmetic from wrapping
    // when there are fewer than two rows.
    for (std::size_t k = 0; k < count; ++k)
        names += std::string(kOptions[k].name) + (k + 2 < count ? ", " : k + 1 < count ? " and " : "");
    return names;
}

// Builds the line in one pass over the rows, adding brackets as the roles change. The array's
// present rows give, among the optional words, "(--levels N | --max-level N)" and "(--multiplier M
// | --target T | --first A --last B)".
std::string usage_line()
{
    std::string line = "exptable";
    bool in_one_of = false;
    std::size_t required_at = 0;  // where the last required word starts
    for (const OptionEntry& entry : kOptions) {
        std::string word(entry.name);
        if (takes_value(entry))
            word += " " + placeholder(entry);
        // The first row outside the alternatives closes their group, and this must happen before
        // that row's own word is added, or the word would land inside the parentheses. --curve
        // does this after --last. WithPrevious does not close the group, because it belongs to the
        // alternative before it.
        if (in_one_of && entry.role != Role::OneOf && entry.role != Role::WithPrevious) {
            line += ")";
            in_one_of = false;
        }
        switch (entry.role) {
        case Role::Required:
            // The extra one skips the space added next, so the position is that of the word's
            // first dash. With only "exptable" in the line, 8 characters long, it would be 9.
            required_at = line.size() + 1;
            line += " " + word;
            break;
        case Role::OrPrevious:
            // The opening parenthesis goes in afterwards, because a required word is written
            // before it is known that an alternative follows. Everything from required_at to the
            // end falls inside the pair, so a row placed between the two would be enclosed as
            // well.
            line.insert(required_at, "(");
            line += " | " + word + ")";
            break;
        case Role::OneOf:
            line += (in_one_of ? " | " : " (") + word;
            in_one_of = true;
            break;
        // Joined by a space with no bar, so --last B reads as part of the --first A alternative
        // and not as one more choice.
        case Role::WithPrevious: line += " " + word; break;
        case Role::Optional: line += " [" + word + "]"; break;
        // Options that only show information stay out of the usage line; help_text still lists
        // them.
        case Role::Info: break;
        }
    }
    // Closes the group if the array ends while it is still open, since no later row would do so.
    return line + (in_one_of ? ")" : "");
}

// Puts a fixed introduction and a fixed ending around one block per row, in two columns: the
// option on the left, its description from column 30 on. The descriptions are not wrapped here;
// their line breaks are those written in the array, so a long line there stays long.
std::string help_text()
{
    std::string text =
        "Writes the experience table for levels 0 to N - 1 as Pawn source text (or an\n"
        "include, JSON or CSV): entry i is the points needed to reach level i, and a\n"
        "closing entry 1073741824 follows the last level. With the default curve the\n"
        "bytes are those the window program copies to the clipboard. No level may\n"
        "need more than 1073741824.\n\n";
    for (const OptionEntry& entry : kOptions) {
        std::string head = "  ";
        if (entry.short_name != 0)
            head += std::string("-") + entry.short_name + ", ";
        head += std::string(entry.name);
        if (takes_value(entry))
            head += " " + placeholder(entry);
        std::string_view help = entry.help;
        bool first = true;
        // The option's own name is printed inside this loop along with the first line of its
        // description, so a row with a blank description would be missing from the help
        // altogether.
        while (!help.empty()) {
            const std::size_t nl = help.find('\n');
            const std::string_view line = help.substr(0, nl);
            std::string left = first ? head : "";
            // At least two spaces must separate the columns. A head of 28 characters still fits,
            // while one of 29 gets a line to itself and the description starts on the next. This
            // also keeps 30 - left.size() from wrapping below. "  --levels N" is 12 characters and
            // is padded with 18 spaces.
            if (left.size() + 2 > 30) {
                text += left + "\n";
                left.clear();
            }
            text += left + std::string(30 - left.size(), ' ') + std::string(line) + "\n";
            first = false;
            // Without a further newline the rest becomes empty and the loop ends. A newline at the
            // very end of a description would add no blank line, because what follows it is empty
            // too.
            help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
        }
    }
    // This part is not derived from the array: renaming an option or changing what it accepts
    // means editing the examples by hand. The exit statuses must likewise agree with ExitStatus,
    // where 0 is kWritten, 1 is kTableFails and 2 is kUsage, the last also covering output that
    // could not be written.
    text +=
        "\n"
        "Files are written whole or not at all, and a table that fails writes none.\n"
        "A table with no levels, or whose every level needs 0 points, is written\n"
        "with a warning on standard error.\n"
        "\n"
        "Examples:\n"
        "  exptable --levels 10 --multiplier 100 --output levels.pwn\n"
        "  exptable --speed fast --levels 100 --multiplier 50 --format inc --name Xp -o xp.inc\n"
        "  exptable --speed fast --levels 50 --multiplier 40 --curve linear\n"
        "  exptable --speed slow --levels 60 --multiplier 2 --curve power --exponent 2.5 --round 2\n"
        "  exptable --speed fast --levels 80 --multiplier 100 --curve exponential --growth 10\n"
        "  exptable --speed normal --levels 100 --target 5000000 --round 3 --format json\n"
        "  exptable --speed slow --levels 500 --multiplier 3 --plot curve.svg\n"
        "  exptable --max-level 50 --curve formula --formula '100*level^1.5' --format json -o d.json\n"
        "  exptable --design d.json --max-level 60\n"
        "\n"
        "Exit status: 0 table written; 1 the table breaks the limit, is too large,\n"
        "or no multiplier meets --target; 2 bad usage, a bad value or the output\n"
        "cannot be written.\n";
    return text;
}

}  // namespace exptable
