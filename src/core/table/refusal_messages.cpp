// A row's refusal in words, in Polish or English, from texts/texts.h: made
// where a message is shown, not where the rows are worked out.
#include "table/exp_table.h"

#include "formula/formula.h"
#include "table/hours.h"
#include "texts/fill.h"
#include "texts/texts.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace xptable {
namespace {

// 1,000,000,000 with the language's own separator.
std::string grouped(std::uint64_t value, Language language)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out += XP_PICK(language, kGrupa);
        out += digits[k];
    }
    return out;
}

}  // namespace

std::string describe(const RowRefusal& refusal, Language language)
{
    const std::string level = std::to_string(refusal.level);
    switch (refusal.kind) {
    case RowRefusal::Formula:
        return refusal.formula_refusal ? formula::describe(*refusal.formula_refusal, language) : "";
    case RowRefusal::EarnNotPositive:
        return fill(XP_PICK(language, kGodzinyZarobek), {{"level", level}, {"value", refusal.value}});
    case RowRefusal::Earn:
        if (refusal.formula_refusal)
            return formula::describe(*refusal.formula_refusal, language);
        return fill(XP_PICK(language, kGodzinyPolowka),
                    {{"level", level}, {"bits", std::to_string(refusal.bits)}});
    case RowRefusal::TooManyHours:
        return fill(XP_PICK(language, kGodzinyZaDuzo),
                    {{"level", level}, {"limit", grouped(kMostHours, language)}});
    default: return "";
    }
}

}  // namespace xptable
