#include "messages.h"

#include "request.h"
#include "table/exp_table.h"
#include "writers/formats.h"
#include "writers/target.h"

#include <cstdio>

namespace exptable {

void say(const std::string& line)
{
    std::fprintf(stderr, "exptable: %s\n", line.c_str());
}

std::string shown(std::string_view value)
{
    constexpr std::size_t kMax = 40;
    std::string s = "'";
    for (std::size_t k = 0; k < value.size() && k < kMax; ++k) {
        const auto c = static_cast<unsigned char>(value[k]);
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    if (value.size() > kMax)
        s += "...";
    return s + "'";
}

namespace {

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
    return value == xptable::kHuge ? "more than " + std::to_string(xptable::kValueCap)
                                   : std::to_string(value);
}

// A row the table cannot have: said with its level and values.
int report_refusal(const xptable::TableRequest& request, const xptable::RowRefusal& why)
{
    using xptable::RowRefusal;
    const std::string level = std::to_string(why.level);
    const bool ends = request.first != 0;
    const std::string what = ends ? "the table" : request.curve == xptable::Curve::Imported
                                                      ? "the --from table"
                                                      : "the formula";
    switch (why.kind) {
    case RowRefusal::Negative:
        say(what + " makes level " + level + " need " + why.value +
            " points, below 0; every level needs 0 points or more");
        break;
    case RowRefusal::NotRising: {
        std::string line = what + " makes level " + level + " need " + why.value +
                           " points, no more than level " + std::to_string(why.level - 1) +
                           "'s " + why.previous + ": a player would skip a level";
        if (ends) {
            const std::uint64_t last = xptable::smallest_rising_last(request);
            line += last != 0 ? "; raise --last to at least " + std::to_string(last) +
                                    " or lower --levels"
                              : "; the curve itself does not rise there";
        }
        say(line);
        break;
    }
    case RowRefusal::Formula: say("--formula: " + why.detail_en); break;
    case RowRefusal::EarnNotPositive:
    case RowRefusal::Earn:
    case RowRefusal::TooManyHours: say("--earn: " + why.detail_en); break;
    default:
        say(why.detail_en.empty() ? "cannot build this table at level " + level : why.detail_en);
        break;
    }
    return kTableFails;
}

}  // namespace

int report_failure(const xptable::TextRequest& text, const xptable::TableResult& r)
{
    using xptable::TableStatus;
    const xptable::TableRequest& request = text.table;
    if (r.status == TableStatus::OverLimit && request.first != 0) {
        // Only the closing entry can pass the limit: it follows the curve on
        // past level N - 1.
        say("the table breaks the limit of 1073741824 at level " + std::to_string(r.failed_level) +
            ", the closing entry (value " + value_text(r.failed_value) +
            "): it follows the curve past --last; lower --last");
        return kTableFails;
    }
    if (r.status == TableStatus::OverLimit) {
        const std::int64_t max_levels = xptable::max_passing_levels(request);
        const std::int32_t max_multiplier = xptable::max_passing_multiplier(request);
        std::string advice;
        if (max_levels > 0)
            advice = "lower --levels to at most " + std::to_string(max_levels);
        if (max_multiplier > 0)
            advice += (advice.empty() ? "" : ", or ") + std::string("lower --multiplier to at most ") +
                      std::to_string(max_multiplier);
        if (advice.empty()) {
            advice = "lower both --levels and --multiplier (with --multiplier 1, at most " +
                     std::to_string(xptable::max_passing_levels(with_multiplier(request, 1))) +
                     " levels pass)";
        }
        // The closing entry is written as the cap, but what level N would
        // need must pass too: say so, or "at level N" of N levels looks wrong.
        const std::string where =
            "at level " + std::to_string(r.failed_level) +
            (r.failed_level == request.levels
                 ? ", the closing entry (value " + value_text(r.failed_value) +
                       "): the last entry is written as 1073741824, but what level " +
                       std::to_string(r.failed_level) + " would need must stay within the limit too"
                 : " (value " + value_text(r.failed_value) + ")");
        say("the table breaks the limit of 1073741824 " + where + "; " + advice);
        return kTableFails;
    }
    if (r.status == TableStatus::TooLarge) {
        const std::string budget = std::to_string(xptable::kTextBudget) + " bytes (" +
                                   std::to_string(xptable::kTextBudget >> 20) + " MiB)";
        // A table worked out row by row stops once it is too large: its size
        // is then only a lower bound.
        const bool exact = !xptable::rows_depend_on_earlier(request);
        if (r.text_size > xptable::kTextBudget || !exact)
            say("the table for " + std::to_string(request.levels) + " levels would take " +
                (exact ? std::to_string(r.text_size) + " bytes" + as_format(text.format) +
                             ", more than the " + budget
                       : "more than the " + budget + as_format(text.format)) +
                " this program builds; lower --levels to at most " +
                std::to_string(xptable::max_fitting_text_levels(text)));
        else
            say("not enough memory for the " + std::to_string(r.text_size) +
                "-byte table; lower --levels");
        return kTableFails;
    }
    if (r.status == TableStatus::Refused)
        return report_refusal(request, r.refusal);
    say("cannot build this table");
    return kUsage;
}

std::optional<std::int32_t> choose_multiplier(const xptable::TableRequest& request, std::int32_t target)
{
    const xptable::TargetResult t = xptable::multiplier_for_target(request, static_cast<std::uint64_t>(target));
    const std::string levels = std::to_string(request.levels);
    const std::string none = "no multiplier meets --target " + std::to_string(target) + ": ";
    switch (t.status) {
    case xptable::TargetStatus::Found:
        say("multiplier " + std::to_string(t.multiplier));
        return t.multiplier;
    case xptable::TargetStatus::TooFewLevels:
        say("--target needs --levels 2 or more: with --levels " + levels +
            " the last level is level 0, which always needs 0 points");
        break;
    case xptable::TargetStatus::OverLimit:
        say(none + "even --multiplier 1 breaks the limit of 1073741824 with " + levels +
            " levels; lower --levels to at most " + std::to_string(t.most_levels));
        break;
    case xptable::TargetStatus::BelowFirst:
        say(none + "even --multiplier 1 makes level " + std::to_string(request.levels - 1) +
            " need " + std::to_string(t.last_xp) + " points; raise --target to at least " +
            std::to_string(t.last_xp) + " or lower --levels");
        break;
    case xptable::TargetStatus::TooLarge:
        say(none + "even with --multiplier 1 the table for " + levels +
            " levels is larger than this program builds; lower --levels to at most " +
            std::to_string(t.most_levels));
        break;
    case xptable::TargetStatus::Refused:
    case xptable::TargetStatus::BadRequest: say("cannot choose a multiplier for this table"); break;
    }
    return std::nullopt;
}

void warn_if_empty(const Options& o, const xptable::TableRequest& request)
{
    if (request.curve == xptable::Curve::Imported || request.first != 0)
        return;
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
