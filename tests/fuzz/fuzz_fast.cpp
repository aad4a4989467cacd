// Any bytes as a formula: the rows a table gets through the fast filter
// (the estimate where it settles the rounding, the exact evaluator where it
// does not) are the exact evaluator's rows, refusals included, and every
// estimate settled holds the exact row.
#include "formula/fast_eval.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using namespace xptable::formula;

struct Outcome {
    bool refused = false;
    Refusal::Reason reason{};
    Int value;
};

constexpr std::int64_t kScale = 7;

Outcome exact_row(Evaluator& evaluator, std::uint64_t level)
{
    Outcome out;
    try {
        out.value = round_half_up(level, [&](int precision) {
            return evaluator.value(level, precision) * Real(kScale);
        });
    } catch (const Refusal& r) {
        if (r.level != level)
            std::abort();
        out.refused = true;
        out.reason = r.reason;
    }
    return out;
}

Outcome filtered_row(FastEvaluator& fast, Evaluator& exact, std::uint64_t level)
{
    Outcome out;
    try {
        Estimate v, scaled;
        std::int64_t settled = 0;
        if (fast.estimate(level, v) && fast::multiply(Estimate::whole(kScale), v, scaled) &&
            fast::half_up(scaled, settled)) {
            out.value = settled;
            return out;
        }
    } catch (const Refusal& r) {
        if (r.level != level)
            std::abort();
        out.refused = true;
        out.reason = r.reason;
        return out;
    }
    return exact_row(exact, level);
}

bool budget_spent(const Outcome& o)
{
    return o.refused && o.reason == Refusal::Reason::WorkBudget;
}

// The rows a table asks for in blocks are the rows asked for one by one:
// the same outcomes and values, and the same work spent by the end of each block.
void blocks_match_rows(const std::shared_ptr<const Formula>& formula, std::size_t size)
{
    Budget one_budget(300000), block_budget(300000);
    FastEvaluator one(formula, one_budget), blocks(formula, block_budget);
    std::int64_t out[16];
    for (std::uint64_t level = 1; level <= 40;) {
        auto last = FastEvaluator::Row::Settled;
        Refusal why(Refusal::Reason::DivisionByZero, 0), one_why = why;
        const std::size_t n =
            blocks.rows(level, size, kScale, INT64_MIN, INT64_MAX, out, last, why);
        if (n == 0 || n > size)
            std::abort();
        for (std::size_t k = 0; k < n; ++k) {
            std::int64_t row = 0;
            const auto want = one.row(level + k, kScale, row, one_why);
            const auto got = k + 1 < n ? FastEvaluator::Row::Settled : last;
            if (got != want || (want == FastEvaluator::Row::Settled && out[k] != row))
                std::abort();
            if (want == FastEvaluator::Row::Refused) {
                if (why.reason != one_why.reason || why.level != one_why.level)
                    std::abort();
                return;
            }
        }
        if (block_budget.left != one_budget.left)
            std::abort();
        level += n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadError error;
    const auto formula = read(text, error);
    if (!formula)
        return 0;
    // Rows in order as a table asks for them, so carried sums carry on both
    // sides; the budgets are separate, and each side counts its own work.
    Budget fast_budget(300000), exact_budget(300000);
    FastEvaluator fast(formula, fast_budget);
    Evaluator exact(formula, fast_budget);
    Evaluator plain(formula, exact_budget);
    for (std::uint64_t level = 1; level <= 40; ++level) {
        const Outcome a = filtered_row(fast, exact, level);
        const Outcome b = exact_row(plain, level);
        if (budget_spent(a) || budget_spent(b))
            break;
        if (a.refused != b.refused || (a.refused && a.reason != b.reason) ||
            (!a.refused && a.value != b.value))
            std::abort();
        if (a.refused)
            break;
    }
    blocks_match_rows(formula, 1 + size % 16);
    return 0;
}
