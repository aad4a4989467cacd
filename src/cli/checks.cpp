/*
 * Tests the parsed options against one another and returns the first problem as one English line,
 * or nothing when they agree. check_combination takes the groups in a fixed order: array pickers,
 * migration, then either the ban on shaping options beside --from or check_shape, and last the
 * name, the semicolon and the output paths. The order matters, since a value such as *o.max_level
 * or *o.sql_table is read only after a test that it is set. choose_name runs later, once the
 * --from file has been read, because it needs the array's own name. The options themselves are
 * only read here.
 */
#include "checks.h"

#include "option_table.h"
#include "output.h"
#include "migrate/migrate_writers.h"
#include "writers/formats.h"
#include "writers/name_clashes.h"

namespace exptable {
namespace {

// Checked once every option is read: an include allows shorter names.
Error check_name(std::string_view text, xptable::Format format)
{
    // Holds the middle of the sentence that the last line completes, as in "--name 'x' is a word
    // Pawn keeps for itself; give a name such as LevelXP". Ok and Empty return at once, as they
    // need no such sentence.
    std::string why;
    switch (xptable::check_array_name(text, format)) {
    case xptable::NameStatus::Ok: return std::nullopt;
    case xptable::NameStatus::Empty:
        return std::string("--name is empty; give a Pawn name such as LevelXP");
    case xptable::NameStatus::TooLong: why = "is longer than 31 characters"; break;
    case xptable::NameStatus::BadCharacter:
        why = "is not a Pawn name (a letter or _, then letters, digits or _)";
        break;
    case xptable::NameStatus::Keyword: why = "is a word Pawn keeps for itself"; break;
    case xptable::NameStatus::TooLongForInclude:
        why = "is longer than " + std::to_string(xptable::kIncludeNameMax) +
              " characters, too long for the include's functions (Pawn reads 31)";
        break;
    case xptable::NameStatus::Clashes:
        // The dereference relies on check_array_name answering Clashes only for a name that
        // find_name_clash also finds; the two must stay in step.
        why = "breaks a gamemode: " +
              xptable::describe(*xptable::find_name_clash(text), xptable::Language::English);
        break;
    }
    return "--name " + shown(text) + " " + why + "; give a name such as LevelXP";
}

}  // namespace

// Passes on what was given and what was not, and leaves it to scale_of to fill the gaps.
// check_shape uses the result to learn whether a multiplier is still missing.
xptable::Scale chosen_scale(const Options& o)
{
    // An end left out stays left out; turning it into 0 would make it look like a given value.
    const auto whole = [](auto v) { return v ? std::optional<std::uint32_t>(*v) : std::nullopt; };
    return xptable::scale_of(
        chosen_curve(o),
        {.speed = o.speed ? std::optional<int>(xptable::speed_from_name(*o.speed)) : std::nullopt,
         .multiplier = o.multiplier,
         .target = o.target ? std::optional<std::uint64_t>(*o.target) : std::nullopt,
         .first = whole(o.first),
         .last = whole(o.last)});
}

namespace {

// The options that make a table's rows, once all are read.
Error check_shape(const Options& o)
{
    // Exactly one of the two options may be set. Once this test and the next have passed, reading
    // *o.max_level whenever o.levels is absent is sound.
    if (o.levels && o.max_level)
        return std::string("--levels and --max-level both given; give one: --max-level N is"
                           " --levels N+1");
    if (!o.levels && !o.max_level)
        return std::string("--levels is required (or --max-level, the highest level); see"
                           " exptable --help");
    // The checks below work in a count of levels, level 0 included: --max-level 9 means levels 0
    // to 9, so levels is 10.
    const std::int32_t levels = o.levels ? *o.levels : *o.max_level + 1;
    // Kept beside the count so that a message repeats what was typed: --max-level 1 is shown as
    // such, not as --levels 2.
    const std::string levels_option = o.levels ? "--levels " : "--max-level ";
    const std::int32_t levels_given = o.levels ? *o.levels : *o.max_level;
    if (o.first || o.last) {
        // One end alone is refused, and the message asks for the one that is missing.
        if (!o.first || !o.last)
            return std::string(o.first ? "--first needs --last B" : "--last needs --first A") +
                   ": the points of level 1 and of level N - 1 go together";
        if (o.speed || o.multiplier || o.target)
            return std::string("--first and --last take the place of --speed, --multiplier and"
                               " --target; give either the ends or those");
        // Equal ends are refused too: from 500 to 500 nothing would rise.
        if (*o.first >= *o.last)
            return "--last " + std::to_string(*o.last) + " must be above --first " +
                   std::to_string(*o.first) + ": every level needs more than the one before";
        // The ends belong to level 1 and level N - 1, which must be two different levels. With 3
        // levels they are levels 1 and 2; with 2 levels both would be level 1.
        if (levels < 3)
            return "--first and --last need --levels 3 or more (--max-level 2): with " +
                   levels_option + std::to_string(levels_given) + " there is no level after level 1";
    } else if (o.multiplier && o.target) {
        return std::string("--multiplier and --target both given; give one: --target chooses the"
                           " multiplier");
    } else if (!o.target && !chosen_scale(o).multiplier) {
        // The test asks chosen_scale, not o.multiplier, because a formula given alone gets its
        // scale by the core's rule and must not be refused here.
        return std::string("--multiplier is required (or --target, to choose it, or --first and"
                           " --last); see exptable --help");
    }
    // From here each curve is matched with its parameter in both directions. A parameter that
    // belongs to another curve is reported before a missing one: --curve power with --growth 5 and
    // no --exponent is told about --growth first.
    const xptable::Curve curve = chosen_curve(o);
    if (o.formula_text && curve != xptable::Curve::Formula)
        return std::string("--formula applies only to --curve formula");
    if (curve == xptable::Curve::Formula && !o.formula_text)
        return std::string("--curve formula needs --formula EXPR, such as --formula 'level^2.5'");
    if (o.exponent && curve != xptable::Curve::Power)
        return std::string("--exponent applies only to --curve power");
    if (o.growth && curve != xptable::Curve::Exponential)
        return std::string("--growth applies only to --curve exponential");
    if (curve == xptable::Curve::Power && !o.exponent)
        return std::string("--curve power needs --exponent P, a number from 1.0 to 4.0");
    if (curve == xptable::Curve::Exponential && !o.growth)
        return std::string("--curve exponential needs --growth G, a percentage from 1.0 to 100.0");
    return std::nullopt;
}

// A name the script quotes: a plain identifier, or refused, so nothing typed
// can change what the SQL does.
Error check_sql_name(const char* option, std::string_view text)
{
    // Completed by the last line in the same way as in check_name, with the option's name in
    // front, since the table and the column share this check.
    std::string why;
    switch (xptable::check_sql_name(text)) {
    case xptable::SqlNameStatus::Ok: return std::nullopt;
    case xptable::SqlNameStatus::Empty: why = "is empty"; break;
    case xptable::SqlNameStatus::TooLong:
        why = "is longer than " + std::to_string(xptable::kSqlNameMax) + " characters";
        break;
    case xptable::SqlNameStatus::BadCharacter:
        why = "is not a plain SQL name (a letter or _, then letters, digits or _)";
        break;
    case xptable::SqlNameStatus::Ours:
        why = "starts with exptable_, kept for the script's own tables";
        break;
    }
    // The option is compared as a string_view because == on two char pointers would compare
    // addresses, not text.
    return std::string(option) + " " + shown(text) + " " + why + "; give a name such as " +
           (std::string_view(option) == "--sql-table" ? "players" : "xp");
}

// Which options the migration of stored points takes, and with which forms.
Error check_migration(const Options& o)
{
    // Any one of the three counts, so a single stray SQL option is enough to be refused where no
    // SQL is written.
    const bool sql_options = o.sql_dialect || o.sql_table || o.sql_column;
    // Without --migrate-from, each option that only serves a migration is refused with its own
    // message. When none is given there is nothing more to check, and an ordinary table goes on.
    if (!o.migrate_from) {
        if (o.migrate_array)
            return std::string("--migrate-array picks one array of the --migrate-from file;"
                               " give --migrate-from OLD too");
        if (o.migrate_points)
            return std::string("--migrate-points moves points from an old table; give"
                               " --migrate-from OLD too");
        if (sql_wanted(o))
            return std::string("--format sql writes the migration of stored points; give"
                               " --migrate-from OLD too");
        if (sql_options)
            return std::string("--sql-dialect, --sql-table and --sql-column go with --format sql"
                               " and --migrate-from OLD");
        return std::nullopt;
    }
    if (o.plot)
        return std::string("--plot does not go with --migrate-from; draw the table without it");
    // Counts the files given as "-": each comparison adds 0 or 1, so --from - with --migrate-from
    // - makes 2. Standard input can be read to its end only once, and a second reader would find
    // nothing left.
    int from_standard_input = 0;
    for (const std::optional<std::string>* file : {&o.from, &o.migrate_from, &o.migrate_points})
        from_standard_input += *file && **file == "-";
    if (from_standard_input > 1)
        return std::string("--from, --migrate-from and --migrate-points can read standard input"
                           " (-) only one at a time; give files for the others");
    // A migration writes one thing: the moved points, or a script in the chosen format. So
    // --format must be absent with --migrate-points and present without it, which also makes
    // *o.format sound in the last branch.
    if (o.migrate_points) {
        if (o.format)
            return "--migrate-points writes the migrated points, one a line; leave out --format " +
                   *o.format;
    } else if (!o.format) {
        return std::string("--migrate-from needs --migrate-points FILE, or --format inc, sql or"
                           " csv");
    } else if (!sql_wanted(o) && chosen_format(o) != xptable::Format::Include &&
               chosen_format(o) != xptable::Format::Csv) {
        return "--migrate-from writes --format inc, sql or csv, not --format " + *o.format;
    }
    // Everything but SQL is finished here. The tests below are for the script alone.
    if (!sql_wanted(o)) {
        if (sql_options)
            return std::string("--sql-dialect, --sql-table and --sql-column go with --format sql");
        return std::nullopt;
    }
    if (!o.sql_dialect)
        return std::string("--format sql needs --sql-dialect sqlite or mysql");
    if (!o.sql_table)
        return std::string("--format sql needs --sql-table TABLE, the players' table");
    if (!o.sql_column)
        return std::string("--format sql needs --sql-column COLUMN, the column of points");
    if (o.semicolon)
        return std::string("--semicolon is only for the Pawn array, not --format sql");
    // Both names are known to be given by now, so they can be read. The table's name is checked
    // first, and the column's only when that one passes.
    if (Error e = check_sql_name("--sql-table", *o.sql_table))
        return e;
    return check_sql_name("--sql-column", *o.sql_column);
}

}  // namespace

Error check_combination(const Options& o)
{
    // When --compare is there, the message points to --compare-array, the picker that belongs to
    // that file.
    if (o.array && !o.from)
        return std::string(o.compare ? "--array picks one array of the --from file; for the"
                                       " --compare file give --compare-array NAME"
                                     : "--array picks one array of the --from file; give --from"
                                       " FILE too");
    if (o.compare_array && !o.compare)
        return std::string("--compare-array picks one array of the --compare file; give"
                           " --compare FILE too");
    // This also settles --compare with --migrate-from: --plot is refused beside a migration, and
    // the next test refuses --compare without --plot, so the pair cannot pass.
    if (Error e = check_migration(o))
        return e;
    if (o.compare && !o.plot)
        return std::string("--compare draws a second table on the plot; give --plot FILE.svg too");
    if (o.from) {
        // The rows come from the file: nothing may shape them.
        for (const char* option : {"--speed", "--levels", "--max-level", "--multiplier", "--target", "--curve",
                                   "--exponent", "--growth", "--formula", "--round", "--first",
                                   "--last"})
            if (given(find_option(option)->kind, o))
                return std::string(option) + " does not go with --from: the table's rows come from"
                       " the file";
    } else if (Error e = check_shape(o)) {
        return e;
    }
    // The name is judged for this format, so the same --name can pass for one form and fail for
    // another.
    const xptable::Format format = chosen_format(o);
    if (o.name) {
        if (Error e = check_name(*o.name, format))
            return e;
    }
    // JSON keeps it as part of the design.
    if (o.semicolon && format == xptable::Format::Csv)
        return "--semicolon is only for the Pawn array (--format pawn; the include always has"
               " it, and a design saved with --format json keeps it), not --format " +
               std::string(xptable::format_name(format));
    // A "-" is standard output, not a file, so it cannot collide with the plot. Two spellings may
    // still lead to one file, and then the second message shows both paths.
    if (o.output && o.plot && *o.output != "-" && same_file(*o.output, *o.plot)) {
        if (*o.output == *o.plot)
            return "--output and --plot name the same file " + shown_path(*o.plot) + "; give two names";
        return "--output " + shown_path(*o.output) + " and --plot " + shown_path(*o.plot) +
               " are the same file; give two names";
    }
    return std::nullopt;
}

// `name` is set to --name or the default before anything can fail, so it is of use only when no
// error comes back.
Error choose_name(const Options& o, const std::string& own_name, std::string& name)
{
    name = o.name ? *o.name : std::string(xptable::kDefaultName);
    // The array keeps its own name unless --name gives another.
    if (o.from && !o.name && !own_name.empty()) {
        // check_combination has already judged a --name, but the array's own name is known only
        // after the file is read, so it is judged here. A format that does not use the name
        // accepts whatever the file had.
        const xptable::Format format = chosen_format(o);
        if (xptable::uses_name(format) &&
            xptable::check_array_name(own_name, format) != xptable::NameStatus::Ok)
            return "the --from array's name " + shown(own_name) +
                   " cannot name an array in --format " + xptable::format_name(format) +
                   "; give --name";
        name = own_name;
    }
    return std::nullopt;
}

}  // namespace exptable
