/*
 * Words what the program says on standard error, above all the advice after a table could not be
 * built. report_failure asks the core for its advice once, then chooses by status between the
 * limit, the size and a refused row, with private helpers for the longer sentences.
 * choose_multiplier reports the outcome of a search for --target and borrows report_failure when a
 * row was refused. One shared flag decides whether counts are worded for --levels or --max-level,
 * so it has to be set before any advice is given.
 */
#include "messages.h"

#include "request.h"
#include "table/exp_table.h"
#include "table/hours.h"
#include "writers/formats.h"
#include "writers/target.h"
#include "advice/advice.h"
#include "formula/formula.h"
#include "texts/escaped.h"

#include <cstdio>

namespace exptable {

// Standard error keeps messages apart from a table printed on standard output. The line is passed
// as an argument, not as the format, so a % in a typed formula is printed as it stands.
void say(const std::string& line)
{
    std::fprintf(stderr, "exptable: %s\n", line.c_str());
}

namespace {
// Starts false and is set once the options have passed their checks, so a message before that
// speaks of --levels.
bool g_max_level = false;
}  // namespace

void advise_in_max_level(bool yes) { g_max_level = yes; }

std::string levels_option() { return g_max_level ? "--max-level" : "--levels"; }

std::string shown(std::string_view value)
{
    // The cut is made in bytes of the typed text, before escaping, so what is printed can be
    // longer. A value of exactly 40 bytes is shown whole; from 41 on it ends in dots.
    constexpr std::size_t kMax = 40;
    return "'" + xptable::escaped(value.substr(0, kMax)) + (value.size() > kMax ? "..." : "") + "'";
}

std::string shown_path(std::string_view path)
{
    // Not shortened like other values, as two long paths may differ only near their ends.
    return "'" + xptable::escaped(path) + "'";
}

namespace {

// A count of levels as the option it was given with takes it: --max-level
// is one less.
std::string as_given(std::int64_t levels) { return std::to_string(g_max_level ? levels - 1 : levels); }

// "--levels to at most N", or "--max-level to at most N - 1".
std::string levels_at_most(std::int64_t levels)
{
    return levels_option() + " to at most " + as_given(levels);
}

// "" for the Pawn array, " as CSV" and so on for the others.
std::string as_format(xptable::Format format)
{
    switch (format) {
    case xptable::Format::Pawn: break;
    case xptable::Format::Include: return " as an include";
    case xptable::Format::Json: return " as JSON";
    case xptable::Format::Csv: return " as CSV";
    }
    return "";
}

// A row's value as the messages show it; one far past the limit (a formula
// can leap there in one level) is not worked out to the last digit.
std::string value_text(std::uint64_t value)
{
    // kHuge marks a value that was not worked out, so its digits would mean nothing to the reader.
    return value == xptable::kHuge ? "more than " + std::to_string(xptable::kValueCap)
                                   : std::to_string(value);
}

bool formula_shaped(const xptable::TableRequest& request)
{
    // A request without a shape counts as not being a formula.
    const xptable::Shape* shape = xptable::shape_of(request);
    return shape && std::holds_alternative<xptable::shape::Formula>(*shape);
}

// The budget's name and size, for the work it cut short.
std::string budget_words()
{
    return "the work budget of one request (" +
           std::to_string(xptable::formula::Budget::kDefaultWork) + " units, about a second)";
}

// A row the table cannot have: said with its level and values.
int report_refusal(const xptable::TableRequest& request, const xptable::Advice& advice)
{
    using xptable::RowRefusal;
    const RowRefusal& why = advice.outcome.refusal;
    const std::string level = std::to_string(why.level);
    const std::string words = xptable::describe(why, xptable::Language::English);
    // Picks what to blame. The ends are asked about first, so a formula drawn between --first and
    // --last is reported as the table, not as the formula.
    const bool ends = xptable::between(request) != nullptr;
    const std::string what = ends                       ? "the table"
                             : xptable::imported(request) ? "the --from table"
                                                          : "the formula";
    switch (why.kind) {
    case RowRefusal::Negative:
        say(what + " makes level " + level + " need " + why.value +
            " points, below 0; every level needs 0 points or more");
        break;
    case RowRefusal::NotRising: {
        // Equal values are refused as well as falling ones: level 5 at 100 points after level 4 at
        // 100 reads "level 5 need 100 points, no more than level 4's 100". Without ends the
        // sentence stops there, as there is no --last to raise.
        std::string line = what + " makes level " + level + " need " + why.value +
                           " points, no more than level " + std::to_string(why.level - 1) +
                           "'s " + why.previous + ": a player would skip a level";
        // Tested before smallest_last is looked at: after a search cut short, a 0 there does not
        // show that no --last would do. Once the search has finished, 0 means that raising --last
        // cannot help.
        if (ends && advice.work_ran_out)
            line += "; " + budget_words() + " ran out before the smallest --last that rises was"
                    " found; raise --last or lower " + levels_option();
        else if (ends)
            line += advice.smallest_last != 0 ? "; raise --last to at least " +
                                                    std::to_string(advice.smallest_last) +
                                                    " or lower " + levels_option()
                                              : "; the curve itself does not rise there";
        say(line);
        break;
    }
    case RowRefusal::FlatShape:
        say("the formula has the same value at level 1 and at level " + level +
            ": the curve does not rise between --first and --last; give a formula that rises"
            " from level 1 to level " + level);
        break;
    case RowRefusal::Formula:
        // Only a table made from a typed formula should be told about --formula. A built-in curve
        // can use up the budget too, and then the only useful advice is fewer levels.
        if (!formula_shaped(request) && why.formula_refusal &&
            why.formula_refusal->reason == xptable::formula::Refusal::Reason::WorkBudget) {
            // A built-in curve between chosen ends: its rows' own arithmetic.
            say("the table needs too much work for " + budget_words() + ": it ran out at level " +
                level + "; lower " + levels_option());
            break;
        }
        say("--formula: " + words);
        break;
    case RowRefusal::EarnNotPositive:
        // The hint is added only for earnings of exactly 0 at level 0, the usual result of a
        // formula such as level * 10. It needs the typed text, hence the test of request.earn.
        say("--earn: " + words +
            (why.level == 0 && why.value == "0" && request.earn
                 ? xptable::earn_at_level_0_hint(request.earn->text, xptable::Language::English)
                 : std::string()));
        break;
    case RowRefusal::Earn:
    case RowRefusal::TooManyHours: say("--earn: " + words); break;
    default: say("cannot build this table at level " + level); break;
    }
    return kTableFails;
}

// What to lower for a table over the limit with a scaled shape.
std::string limit_advice(const xptable::Advice& advice)
{
    // Comes first because the figures used below are not complete when the search was cut short.
    if (advice.work_ran_out)
        return budget_words() + " ran out before the most levels and multiplier that pass were"
               " found; lower " + levels_option() + " or --multiplier";
    if (advice.first_level_over)
        return "even with --multiplier 1 level 1 is over the limit, so no number of levels"
               " helps; make the formula itself smaller";
    // Each figure is a remedy on its own, and 0 means that changing that option alone does not
    // help. With 50 levels and multiplier 3 the text reads "lower --levels to at most 50, or lower
    // --multiplier to at most 3".
    std::string words;
    if (advice.most_levels > 0)
        words = "lower " + levels_at_most(advice.most_levels);
    if (advice.most_multiplier > 0)
        words += (words.empty() ? "" : ", or ") + std::string("lower --multiplier to at most ") +
                 std::to_string(advice.most_multiplier);
    // Neither change is enough alone, so both are advised, with the most levels that pass at
    // multiplier 1 as a guide. A count of 20 is shown as "at most --max-level 19 passes" when that
    // option was used.
    if (words.empty())
        words = "lower both " + levels_option() + " and --multiplier (with --multiplier 1, " +
                (g_max_level ? "at most --max-level " + as_given(advice.most_levels_at_one) +
                                   " passes)"
                             : "at most " + std::to_string(advice.most_levels_at_one) +
                                   " levels pass)");
    return words;
}

}  // namespace

// Says one message and returns the exit status: kTableFails when the table asked for cannot be
// had, kUsage only for a status that none of the branches knows.
int report_failure(const xptable::TextRequest& text, const xptable::TableResult& r)
{
    using xptable::TableStatus;
    const xptable::TableRequest& request = text.table;
    // Looking for better figures costs work from the request's budget, so it is done once and
    // handed to the helpers. Whoever reads the figures must look at work_ran_out as well.
    const xptable::Advice advice = xptable::advise(text, r);
    const std::string limit = "the table breaks the limit of " + std::to_string(xptable::kLimit);
    // Must stand before the general limit branch: that one advises a lower --multiplier, which
    // cannot be given together with --first and --last.
    if (r.status == TableStatus::OverLimit && xptable::between(request)) {
        // The closing entry follows the curve on past level N - 1; a level of
        // the table itself is over only where rounding lifted it.
        say(limit + " at level " + std::to_string(r.failed_level) +
            (advice.closing_entry ? ", the closing entry (value " + value_text(r.failed_value) +
                                        "): it follows the curve past --last"
                                  : " (value " + value_text(r.failed_value) + ")") +
            "; lower --last");
        return kTableFails;
    }
    if (r.status == TableStatus::OverLimit) {
        // The closing entry is written as the cap, but what level N would
        // need must pass too: say so, or "at level N" of N levels looks wrong.
        const std::string where =
            "at level " + std::to_string(r.failed_level) +
            (advice.closing_entry
                 ? ", the closing entry (value " + value_text(r.failed_value) +
                       "): the last entry is written as " + std::to_string(xptable::kLimit) +
                       ", but what level " + std::to_string(r.failed_level) +
                       " would need must stay within the limit too"
                 : " (value " + value_text(r.failed_value) + ")");
        say(limit + " " + where + "; " + limit_advice(advice));
        return kTableFails;
    }
    if (r.status == TableStatus::TooLarge) {
        // Shifting right by 20 divides by 1048576, which turns bytes into whole MiB.
        const std::string budget = std::to_string(xptable::kTextBudget) + " bytes (" +
                                   std::to_string(xptable::kTextBudget >> 20) + " MiB)";
        // The size is given in bytes only when it was counted to the end; otherwise all that is
        // known is that it passed the budget.
        const std::string size =
            (advice.size_exact ? std::to_string(r.text_size) + " bytes" + as_format(text.format) +
                                     ", more than the " + budget
                               : "more than the " + budget + as_format(text.format)) +
            " this program builds";
        // Four cases follow, in an order that matters: the search was cut short, the rows came
        // from a file, the text is over the budget, and last a text within the budget for which
        // memory ran out. For a file with 10 fitting entries, levels 0 to 9 are said to fit and
        // those from level 10 on to be too many.
        const std::string fitting = std::to_string(advice.fitting_levels);
        if (advice.work_ran_out)
            say("the table for " + std::to_string(request.levels) + " levels would take " + size +
                "; " + budget_words() + " ran out before the levels that fit were found; lower " +
                levels_option());
        else if (xptable::imported(request))
            // --levels does not go with a table read from a file: say which
            // of its entries to keep.
            say("the table read from the file (" + std::to_string(request.levels) +
                " entries) would take " + size +
                (advice.fitting_levels < 1
                     ? "; keep fewer of its entries"
                     : "; its first " + fitting + " entries (levels 0 to " +
                           std::to_string(advice.fitting_levels - 1) + ") fit: the entries from level " +
                           fitting + " on make it too large, so keep at most the first " + fitting));
        else if (r.text_size > xptable::kTextBudget || !advice.size_exact)
            say("the table for " + std::to_string(request.levels) + " levels would take " + size +
                (advice.fitting_levels < 1 ? "; lower " + levels_option()
                                           : "; lower " + levels_at_most(advice.fitting_levels)));
        else
            say("not enough memory for the " + std::to_string(r.text_size) +
                "-byte table; lower " + levels_option());
        return kTableFails;
    }
    if (r.status == TableStatus::Refused)
        return report_refusal(request, advice);
    say("cannot build this table");
    return kUsage;
}

// Gives a value only when one was found. In every other case it has said why, and the main program
// ends with kTableFails without adding a message.
std::optional<std::int32_t> choose_multiplier(const xptable::TableRequest& request, std::int32_t target)
{
    const xptable::TargetResult t = xptable::multiplier_for_target(request, static_cast<std::uint64_t>(target));
    const std::string levels = std::to_string(request.levels);
    const std::string none = "no multiplier meets --target " + std::to_string(target) + ": ";
    switch (t.status) {
    case xptable::TargetStatus::Found:
        // Goes to standard error like the rest, so a table printed on standard output stays free
        // of it.
        say("multiplier " + std::to_string(t.multiplier));
        return t.multiplier;
    case xptable::TargetStatus::TooFewLevels:
        // as_given turns the count into the option's own terms: the least that works is --levels 2
        // or --max-level 1.
        say("--target needs " + levels_option() + " " + as_given(2) + " or more: with " +
            levels_option() + " " + as_given(request.levels) +
            " the last level is level 0, which always needs 0 points");
        break;
    case xptable::TargetStatus::OverLimit:
        // With most_levels at 0 there are two explanations, and the budget is asked which one
        // holds: the search stopped early, or level 1 alone is already over the limit.
        say(none + "even --multiplier 1 breaks the limit of " + std::to_string(xptable::kLimit) +
            " with " + levels + " levels; " +
            (t.most_levels > 0 ? "lower " + levels_at_most(t.most_levels)
             : xptable::work_ran_out(request)
                 ? budget_words() + " ran out before the most levels that pass were found; lower " +
                       levels_option()
                 : std::string("even level 1 is over it; make the formula smaller")));
        break;
    case xptable::TargetStatus::BelowFirst:
        // last_xp is what the last level needs at multiplier 1, the smallest one tried. A target
        // below it cannot be met, so that value is the least --target to advise.
        say(none + "even --multiplier 1 makes level " + std::to_string(request.levels - 1) +
            " need " + std::to_string(t.last_xp) + " points; raise --target to at least " +
            std::to_string(t.last_xp) + " or lower " + levels_option());
        break;
    case xptable::TargetStatus::TooLarge:
        say(none + "even with --multiplier 1 the table for " + levels +
            " levels is larger than this program builds; lower " +
            (t.most_levels > 0 ? levels_at_most(t.most_levels) : levels_option()));
        break;
    case xptable::TargetStatus::Refused:
        // The rows' own refusal (the formula's, or the work budget's), said
        // as the table would say it.
        if (t.first.status == xptable::TableStatus::Refused) {
            // The returned status is dropped, since the caller gets no multiplier and sets the
            // status itself. The format is left at its default because the wording of a refused
            // row does not use it.
            report_failure(xptable::TextRequest{.table = request}, t.first);
            break;
        }
        say("cannot choose a multiplier for this table");
        break;
    case xptable::TargetStatus::BadRequest: say("cannot choose a multiplier for this table"); break;
    }
    return std::nullopt;
}

// Called after the files are written: it only warns, and the exit status stays that of success.
void warn_if_empty(const Options& o, const xptable::TableRequest& request)
{
    // Also protects the reads of *o.levels below, which is not set for a table that came from
    // --from. With --max-level the main program has filled it in by now.
    if (!xptable::scaled(request))
        return;
    // At most one warning is given. No levels at all comes first, because the multiplier then
    // makes no difference.
    if (*o.levels == 0)
        say("--levels 0 gives a table with no levels, only the closing entry; probably not what"
            " was meant");
    else if (o.multiplier && *o.multiplier == 0)
        say("--multiplier 0 makes every level need 0 points; probably not what was meant");
    else if (*o.levels == 1)
        say("--levels 1 gives a table of level 0 alone, which always needs 0 points; probably"
            " not what was meant");
}

}  // namespace exptable
