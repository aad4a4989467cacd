// Any bytes as a formula: reading never crashes and gives one column inside
// the text; a formula read is evaluated at a few levels with a small budget
// and either gives a whole number or a refusal with words in both
// languages. Rows carried from level to level equal rows worked out afresh.
// Every input ends within its budget: the work charged keeps pace with the
// time taken, so no evaluation runs on uncounted.
#include "formula/formula.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

using namespace xptable::formula;

struct Outcome {
    bool refused = false;
    Refusal::Reason reason{};
    Int value;
};

Outcome row(Evaluator& evaluator, std::uint64_t level)
{
    Outcome out;
    try {
        out.value = round_half_up(level, [&](int precision) {
            return evaluator.value(level, precision) * Real(std::int64_t{7});
        });
    } catch (const Refusal& r) {
        if (describe(r, xptable::Language::English).empty() || describe(r, xptable::Language::Polish).empty() || r.level != level)
            std::abort();
        out.refused = true;
        out.reason = r.reason;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadError error;
    const auto formula = read(text, error);
    if (!formula) {
        if (error.kind == ReadError::None || error.column < 1 ||
            static_cast<std::size_t>(error.column) > text.size() + 1)
            std::abort();
        if (describe(error, xptable::Language::English).empty() || describe(error, xptable::Language::Polish).empty())
            std::abort();
        return 0;
    }

    // Both budgets below, spent in full at every level, take milliseconds
    // here (a second or so under the sanitizers): far past that, some work
    // was not charged.
    constexpr double kMostSeconds = 10;
    const std::clock_t start = std::clock();
    static const std::uint64_t kLevels[] = {1, 2, 3, 10, 99};
    Budget carried_budget(200000);
    Evaluator carried(formula, carried_budget);
    for (std::uint64_t level : kLevels) {
        const Outcome a = row(carried, level);
        if (a.refused && a.reason == Refusal::Reason::WorkBudget)
            break;  // the shared budget is spent; later rows would say so too
        Budget fresh_budget(200000);
        Evaluator fresh(formula, fresh_budget);
        const Outcome b = row(fresh, level);
        // Past the budget, or at the edge of what can be decided at all, the
        // precision a carried total was kept at may settle what a fresh row
        // cannot.
        if ((b.refused && (b.reason == Refusal::Reason::WorkBudget ||
                           b.reason == Refusal::Reason::NotDecided)) ||
            (a.refused && a.reason == Refusal::Reason::NotDecided))
            continue;
        if (a.refused != b.refused || (a.refused && a.reason != b.reason) ||
            (!a.refused && a.value != b.value))
            std::abort();
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds > kMostSeconds) {
        std::fprintf(stderr, "%.1f s of CPU for one formula: work not charged to the budget\n",
                     seconds);
        std::abort();
    }
    return 0;
}
