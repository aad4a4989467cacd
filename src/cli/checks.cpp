#include "checks.h"

#include "option_table.h"
#include "output.h"
#include "writers/formats.h"
#include "writers/name_clashes.h"

namespace exptable {
namespace {

// Checked once every option is read: an include allows shorter names.
Error check_name(std::string_view text, xptable::Format format)
{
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
        why = "breaks a gamemode: " +
              xptable::describe(*xptable::find_name_clash(text), xptable::Language::English);
        break;
    }
    return "--name " + shown(text) + " " + why + "; give a name such as LevelXP";
}

// The options that make a table's rows, once all are read.
Error check_shape(const Options& o)
{
    if (!o.levels)
        return std::string("--levels is required; see exptable --help");
    if (o.first || o.last) {
        if (!o.first || !o.last)
            return std::string(o.first ? "--first needs --last B" : "--last needs --first A") +
                   ": the points of level 1 and of level N - 1 go together";
        if (o.speed || o.multiplier || o.target)
            return std::string("--first and --last take the place of --speed, --multiplier and"
                               " --target; give either the ends or those");
        if (*o.first >= *o.last)
            return "--last " + std::to_string(*o.last) + " must be above --first " +
                   std::to_string(*o.first) + ": every level needs more than the one before";
        if (*o.levels < 3)
            return "--first and --last need --levels 3 or more: with --levels " +
                   std::to_string(*o.levels) + " there is no level after level 1";
    } else if (o.multiplier && o.target) {
        return std::string("--multiplier and --target both given; give one: --target chooses the"
                           " multiplier");
    } else if (!o.multiplier && !o.target) {
        return std::string("--multiplier is required (or --target, to choose it, or --first and"
                           " --last); see exptable --help");
    }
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

}  // namespace

Error check_combination(const Options& o)
{
    if (o.array && !o.from)
        return std::string("--array picks one array of the --from file; give --from FILE too");
    if (o.compare && !o.plot)
        return std::string("--compare draws a second table on the plot; give --plot FILE.svg too");
    if (o.from) {
        // The rows come from the file: nothing may shape them.
        for (const char* option : {"--speed", "--levels", "--multiplier", "--target", "--curve",
                                   "--exponent", "--growth", "--formula", "--round", "--first",
                                   "--last"})
            if (given(find_option(option)->kind, o))
                return std::string(option) + " does not go with --from: the table's rows come from"
                       " the file";
    } else if (Error e = check_shape(o)) {
        return e;
    }
    const xptable::Format format = chosen_format(o);
    if (o.name) {
        if (Error e = check_name(*o.name, format))
            return e;
    }
    if (o.semicolon && !xptable::uses_name(format))
        return "--semicolon is only for the Pawn array (--format pawn; the include always has"
               " it), not --format " + std::string(xptable::format_name(format));
    if (o.output && o.plot && *o.output != "-" && same_file(*o.output, *o.plot)) {
        if (*o.output == *o.plot)
            return "--output and --plot name the same file " + shown(*o.plot) + "; give two names";
        return "--output " + shown(*o.output) + " and --plot " + shown(*o.plot) +
               " are the same file; give two names";
    }
    return std::nullopt;
}

Error choose_name(const Options& o, const std::string& own_name, std::string& name)
{
    name = o.name ? *o.name : std::string(xptable::kDefaultName);
    // The array keeps its own name unless --name gives another.
    if (o.from && !o.name && !own_name.empty()) {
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
