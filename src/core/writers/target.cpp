#include "writers/target.h"

#include "writers/text_rows.h"

namespace xptable {
TargetResult multiplier_for_target(const TableRequest& request, std::uint64_t target,
                                   std::uint64_t budget)
{
    if (!scaled(request) || check_request(with_multiplier(request, 1)) || target < 1 ||
        target > kTargetMax)
        return {TargetStatus::BadRequest};
    if (request.levels < 2)
        return {TargetStatus::TooFewLevels};
    const auto levels = static_cast<std::uint64_t>(request.levels);
    // The final rows of a larger multiplier are never smaller, and its text
    // never shorter: each condition only turns false as the multiplier grows.
    // Every multiplier tried spends from the request's one budget; a walk it
    // cut short is kept to be said, never taken for a failing table.
    TableResult cut{TableStatus::Built};
    auto passes = [&](std::uint64_t m) {
        const TableRequest r = with_multiplier(request, m);
        rows::Rows rows(r);
        const TableResult result = check_text({r}, rows, budget);
        if (result.status == TableStatus::Refused)
            cut = result;
        return result.status == TableStatus::Built && rows.at(levels - 1) <= target;
    };
    // A count of levels found with the budget spent may be a refused walk's.
    auto unless_cut = [&](std::int64_t most) { return work_ran_out(request) ? 0 : most; };
    const TableRequest one = with_multiplier(request, 1);
    rows::Rows first_rows(one);
    const TableResult first = check_text({one}, first_rows, budget);
    switch (first.status) {
    case TableStatus::Built: break;
    case TableStatus::OverLimit:
        return {TargetStatus::OverLimit, 0, 0, unless_cut(max_passing_levels(one)), first};
    case TableStatus::TooLarge:
        return {TargetStatus::TooLarge, 0, 0, unless_cut(max_fitting_text_levels({one}, budget)),
                first};
    case TableStatus::Refused: return {TargetStatus::Refused, 0, 0, 0, first};
    case TableStatus::BadRequest: return {TargetStatus::BadRequest};
    }
    if (first_rows.at(levels - 1) > target)
        return {TargetStatus::BelowFirst, 0, first_rows.at(levels - 1)};
    const std::uint64_t m = rows::last_passing(1, static_cast<std::uint64_t>(kFieldMax), passes);
    if (work_ran_out(request))
        return {TargetStatus::Refused, 0, 0, 0,
                cut.status == TableStatus::Refused ? cut : budget_refusal(levels - 1)};
    return {TargetStatus::Found, static_cast<std::int32_t>(m)};
}

}  // namespace xptable
