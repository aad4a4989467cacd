#include "advice/advice.h"

namespace xptable {

Advice advise(const TextRequest& request, const TableResult& outcome)
{
    const TableRequest& table = request.table;
    Advice advice{.outcome = outcome};
    switch (outcome.status) {
    case TableStatus::OverLimit:
        advice.closing_entry = outcome.failed_level == table.levels;
        // Between chosen ends or for rows brought in, the ends are what to
        // change: no levels or multiplier to offer.
        if (scaled(table)) {
            advice.most_levels = max_passing_levels(table);
            advice.most_multiplier = max_passing_multiplier(table);
            if (advice.most_levels < 1 && advice.most_multiplier < 1) {
                advice.most_levels_at_one = max_passing_levels(with_multiplier(table, 1));
                advice.first_level_over = advice.most_levels_at_one < 1;
            }
        }
        break;
    case TableStatus::Refused:
        if (outcome.refusal.kind == RowRefusal::NotRising && between(table))
            advice.smallest_last = smallest_rising_last(table);
        break;
    case TableStatus::TooLarge:
        advice.size_exact = !rows_depend_on_earlier(table);
        // A size within the budget is memory that ran out: fewer levels is
        // all there is to say.
        if (outcome.text_size > kTextBudget || !advice.size_exact)
            advice.fitting_levels = max_fitting_text_levels(request);
        break;
    case TableStatus::Built:
    case TableStatus::BadRequest: break;
    }
    // A search cut short by the budget may have taken a refused walk for one
    // that passes: no number from it is said.
    if (work_ran_out(table)) {
        const Advice outcome_only{.outcome = outcome, .closing_entry = advice.closing_entry,
                                  .size_exact = advice.size_exact, .work_ran_out = true};
        return outcome_only;
    }
    return advice;
}

}  // namespace xptable
