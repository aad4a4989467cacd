// The formula's words, in English and Polish, from texts/texts.h.
#include "formula/formula.h"
#include "formula/real_ops.h"
#include "texts/fill.h"
#include "texts/texts.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace xptable::formula {

namespace {

// The words for what the reader wanted to see, to be put into the sentence describe() builds.
// Signs are quoted as typed and are the same in both languages; the rest is picked by language.
const char* expectation(ReadError::Expectation what, Language language)
{
    switch (what) {
    case ReadError::Operand: return XP_PICK(language, kWzorOperand);
    case ReadError::OperatorOrEnd: return XP_PICK(language, kWzorOperatorLubKoniec);
    case ReadError::Close: return "')'";
    case ReadError::Open: return "'('";
    case ReadError::Comma: return "','";
    case ReadError::Digit: return XP_PICK(language, kWzorCyfraPoKropce);
    case ReadError::VariableName: return XP_PICK(language, kWzorNazwaZmiennej);
    case ReadError::Equals: return "'=='";
    case ReadError::NotEquals: return "'!='";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn about an enumerator without words.
    return "";
}

// Says which decision could not be settled at the precision reached. describe() uses it only for
// NotDecided, as the middle part of that sentence.
std::string decision_words(Decision d, Language language)
{
    switch (d) {
    case Decision::Floor:
        // floor and ceil share one sentence, with the function's name filled in as it is written
        // in a formula.
        return fill(XP_PICK(language, kWzorBliskoCalkowitej), {{"name", "floor"}});
    case Decision::Ceil:
        return fill(XP_PICK(language, kWzorBliskoCalkowitej), {{"name", "ceil"}});
    case Decision::Round: return XP_PICK(language, kWzorBliskoPolowki);
    case Decision::Comparison: return XP_PICK(language, kWzorBliskoPorownanie);
    case Decision::Condition: return XP_PICK(language, kWzorBliskoWarunek);
    case Decision::Divisor: return XP_PICK(language, kWzorBliskoDzielnik);
    case Decision::PowerBase: return XP_PICK(language, kWzorBliskoPodstawa);
    case Decision::SumBound: return XP_PICK(language, kWzorBliskoGranica);
    case Decision::FractionalPower: return XP_PICK(language, kWzorPotegaZaDroga);
    case Decision::RowHalf: return XP_PICK(language, kWzorWierszPolowka);
    case Decision::RowWhole: return XP_PICK(language, kWzorWierszCalkowita);
    }
    return "";
}

}  // namespace

// Words a refusal for the row in r.level, which the evaluator fills in as the exception passes
// through, so the level must be set before this is called.
std::string describe(const Refusal& r, Language language)
{
    const std::string level = std::to_string(r.level);
    // The frame shared by the reasons for which a row has no value: the level and a phrase saying
    // why. It refers to level and language, so it is used only inside this call.
    auto no_value = [&](const char* what) {
        return fill(XP_PICK(language, kWzorBrakWartosci), {{"level", level}, {"what", what}});
    };
    using R = Refusal::Reason;
    switch (r.reason) {
    case R::DivisionByZero: return no_value(XP_PICK(language, kWzorDzieleniePrzezZero));
    case R::ZeroToNegativePower: return no_value(XP_PICK(language, kWzorZeroDoUjemnej));
    case R::NegativeToFractionalPower: return no_value(XP_PICK(language, kWzorUjemnaDoUlamkowej));
    case R::SumBoundNotWhole: return no_value(XP_PICK(language, kWzorGraniceSumy));
    case R::NotDecided:
        // Two fills, one inside the other: decision_words() gives a finished phrase, which then
        // goes into this sentence with the number of bits tried.
        return fill(XP_PICK(language, kWzorNierozstrzygniete),
                    {{"level", level},
                     {"what", decision_words(r.decision, language)},
                     {"bits", std::to_string(r.bits)}});
    case R::IrrationalExponent:
        return fill(XP_PICK(language, kWzorWykladnikNiewymierny), {{"level", level}});
    case R::ExponentDenominator:
        // The limit is printed from the constant the code uses, so the message follows when the
        // constant changes.
        return fill(XP_PICK(language, kWzorMianownik),
                    {{"level", level}, {"limit", std::to_string(kMaxDenominator)}});
    case R::NumberTooLong:
        return fill(XP_PICK(language, kWzorLiczbaZaDluga),
                    {{"level", level}, {"limit", std::to_string(kMaxDigits)}});
    case R::WorkBudget:
        return fill(XP_PICK(language, kWzorZaDuzoPracy),
                    {{"level", level}, {"budget", std::to_string(Budget::kDefaultWork)}});
    }
    return "";
}

// Builds the message from the inside out: what is wrong, then the hint if there is one, then the
// column around both.
std::string describe(const ReadError& error, Language language)
{
    std::string what;
    switch (error.kind) {
    // No error gives an empty text, returned before the column sentence is put around it.
    case ReadError::None: return "";
    case ReadError::Expected:
        what = fill(XP_PICK(language, kWzorOczekiwano),
                    {{"what", expectation(error.expected, language)}});
        break;
    case ReadError::UnknownName:
        what = fill(XP_PICK(language, kWzorNieznanaNazwa),
                    {{"name", error.name}, {"names", error.names}});
        break;
    case ReadError::BadVariable:
        what = fill(XP_PICK(language, kWzorZlaZmienna), {{"name", error.name}});
        break;
    case ReadError::TooLong:
        what = fill(XP_PICK(language, kWzorZaDlugi),
                    {{"limit", std::to_string(kMaxFormulaLength)}});
        break;
    case ReadError::TooDeep:
        what = fill(XP_PICK(language, kWzorZaGleboki), {{"limit", std::to_string(kMaxNesting)}});
        break;
    case ReadError::BadCharacter:
        // The reader has already escaped this character, so a control byte arrives here in
        // readable form.
        what = fill(XP_PICK(language, kWzorZlyZnak), {{"char", error.name}});
        break;
    }
    // The hint is appended, so the first message stays whole. For 2,5 the text says an operator or
    // the end was expected, then adds 2.5 as what was meant, and the whole is placed at column 2.
    switch (error.hint) {
    case ReadError::NoHint: break;
    case ReadError::DecimalComma:
        what += fill(XP_PICK(language, kWzorPodpowiedzPrzecinek), {{"meant", error.meant}});
        break;
    case ReadError::ExponentNotation:
        what += fill(XP_PICK(language, kWzorPodpowiedzWykladnik), {{"meant", error.meant}});
        break;
    case ReadError::LetterCase:
        what += fill(XP_PICK(language, kWzorPodpowiedzWielkosc), {{"meant", error.meant}});
        break;
    }
    return fill(XP_PICK(language, kWzorKolumna),
                {{"column", std::to_string(error.column)}, {"what", std::move(what)}});
}

}  // namespace xptable::formula
