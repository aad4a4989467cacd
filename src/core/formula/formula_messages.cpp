// The formula's words, in English and Polish, from texts_pl.h.
#include "formula/formula.h"
#include "formula/real_ops.h"
#include "texts/fill.h"
#include "texts/texts_pl.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace xptable::formula {

namespace {

const char* expectation(ReadError::Expectation what, bool polish)
{
    switch (what) {
    case ReadError::Operand: return XP_PICK(polish, kWzorOperand);
    case ReadError::OperatorOrEnd: return XP_PICK(polish, kWzorOperatorLubKoniec);
    case ReadError::Close: return "')'";
    case ReadError::Open: return "'('";
    case ReadError::Comma: return "','";
    case ReadError::Digit: return XP_PICK(polish, kWzorCyfraPoKropce);
    case ReadError::VariableName: return XP_PICK(polish, kWzorNazwaZmiennej);
    case ReadError::Equals: return "'=='";
    case ReadError::NotEquals: return "'!='";
    }
    return "";
}

std::string decision_words(Decision d, bool polish)
{
    switch (d) {
    case Decision::Floor:
        return fill(XP_PICK(polish, kWzorBliskoCalkowitej), {{"name", "floor"}});
    case Decision::Ceil:
        return fill(XP_PICK(polish, kWzorBliskoCalkowitej), {{"name", "ceil"}});
    case Decision::Round: return XP_PICK(polish, kWzorBliskoPolowki);
    case Decision::Comparison: return XP_PICK(polish, kWzorBliskoPorownanie);
    case Decision::Condition: return XP_PICK(polish, kWzorBliskoWarunek);
    case Decision::Divisor: return XP_PICK(polish, kWzorBliskoDzielnik);
    case Decision::PowerBase: return XP_PICK(polish, kWzorBliskoPodstawa);
    case Decision::SumBound: return XP_PICK(polish, kWzorBliskoGranica);
    case Decision::FractionalPower: return XP_PICK(polish, kWzorPotegaZaDroga);
    case Decision::RowHalf: return XP_PICK(polish, kWzorWierszPolowka);
    case Decision::RowWhole: return XP_PICK(polish, kWzorWierszCalkowita);
    }
    return "";
}

}  // namespace

std::string describe(const Refusal& r, bool polish)
{
    const std::string level = std::to_string(r.level);
    auto no_value = [&](const char* what) {
        return fill(XP_PICK(polish, kWzorBrakWartosci), {{"level", level}, {"what", what}});
    };
    using R = Refusal::Reason;
    switch (r.reason) {
    case R::DivisionByZero: return no_value(XP_PICK(polish, kWzorDzieleniePrzezZero));
    case R::ZeroToNegativePower: return no_value(XP_PICK(polish, kWzorZeroDoUjemnej));
    case R::NegativeToFractionalPower: return no_value(XP_PICK(polish, kWzorUjemnaDoUlamkowej));
    case R::SumBoundNotWhole: return no_value(XP_PICK(polish, kWzorGraniceSumy));
    case R::NotDecided:
        return fill(XP_PICK(polish, kWzorNierozstrzygniete),
                    {{"level", level},
                     {"what", decision_words(r.decision, polish)},
                     {"bits", std::to_string(r.bits)}});
    case R::IrrationalExponent:
        return fill(XP_PICK(polish, kWzorWykladnikNiewymierny), {{"level", level}});
    case R::ExponentDenominator:
        return fill(XP_PICK(polish, kWzorMianownik),
                    {{"level", level}, {"limit", std::to_string(kMaxDenominator)}});
    case R::NumberTooLong:
        return fill(XP_PICK(polish, kWzorLiczbaZaDluga),
                    {{"level", level}, {"limit", std::to_string(kMaxDigits)}});
    case R::WorkBudget: return fill(XP_PICK(polish, kWzorZaDuzoPracy), {{"level", level}});
    }
    return "";
}

std::string describe(const ReadError& error, bool polish)
{
    std::string what;
    switch (error.kind) {
    case ReadError::None: return "";
    case ReadError::Expected:
        what = fill(XP_PICK(polish, kWzorOczekiwano),
                    {{"what", expectation(error.expected, polish)}});
        break;
    case ReadError::UnknownName:
        what = fill(XP_PICK(polish, kWzorNieznanaNazwa),
                    {{"name", error.name}, {"names", error.names}});
        break;
    case ReadError::BadVariable:
        what = fill(XP_PICK(polish, kWzorZlaZmienna), {{"name", error.name}});
        break;
    case ReadError::TooLong:
        what = fill(XP_PICK(polish, kWzorZaDlugi),
                    {{"limit", std::to_string(kMaxFormulaLength)}});
        break;
    case ReadError::TooDeep:
        what = fill(XP_PICK(polish, kWzorZaGleboki), {{"limit", std::to_string(kMaxNesting)}});
        break;
    }
    return fill(XP_PICK(polish, kWzorKolumna),
                {{"column", std::to_string(error.column)}, {"what", std::move(what)}});
}

}  // namespace xptable::formula
