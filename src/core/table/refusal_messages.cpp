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
    // Plain decimal digits with no sign or separator; the loop below puts the separators in from
    // the left.
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A separator goes before digit k when the digits still to come, this one included, are a
        // multiple of three. For 1000000000 (10 digits) that is at k = 1, 4 and 7, giving
        // 1,000,000,000. The test k > 0 keeps a 3, 6 or 9 digit number from starting with one. The
        // separator is added as a string because the Polish one, a no-break space, takes two bytes
        // in UTF-8.
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out += XP_PICK(language, kGrupa);
        out += digits[k];
    }
    return out;
}

// The characters that can continue a name, compared as ASCII ranges so the locale plays no part.
// earn_from_level_one uses it on both sides of a match to tell the word level from a part of a
// longer name.
bool name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Rewrites an earn formula so that level 0 gets what level 1 got: each whole word level becomes
// (level+1), and everything else is copied byte by byte. The brackets keep the meaning next to
// stronger operators: 5*level^2 becomes 5*(level+1)^2. The match is on small letters only, and the
// text is not parsed. Returns an empty string when the word does not occur.
std::string earn_from_level_one(std::string_view text)
{
    constexpr std::string_view kLevel = "level";
    std::string out;
    bool found = false;
    for (std::size_t k = 0; k < text.size();) {
        // The order of the tests keeps the reads in bounds: k == 0 comes before text[k - 1], and
        // the end of the text is tested before the character after the word is read. Near the end
        // substr gives a shorter piece, which cannot equal the word. So levels and my_level do not
        // match, while 2*level does.
        const bool starts = text.substr(k, kLevel.size()) == kLevel &&
                            (k == 0 || !name_character(text[k - 1])) &&
                            (k + kLevel.size() == text.size() ||
                             !name_character(text[k + kLevel.size()]));
        if (starts) {
            out += "(level+1)";
            // Steps over the whole word in the input; what was just written to out is not scanned
            // again, so the level inside (level+1) is not replaced in turn.
            k += kLevel.size();
            found = true;
        } else {
            out += text[k++];
        }
    }
    // Empty means there was nothing to shift, as with a constant such as 0, where moving the level
    // by one would change nothing.
    return found ? out : std::string();
}

// The advice that follows a refusal at level 0: its text starts with a semicolon in both
// languages, so it is meant to be joined to the end of another message. With the earn text
// 100*level it suggests 100*(level+1), which is 100 at level 0 instead of 0.
std::string earn_at_level_0_hint(std::string_view earn_text, Language language)
{
    const std::string shifted = earn_from_level_one(earn_text);
    // A formula without level has no shifted form to suggest, so the caller gets an empty string
    // and can append it all the same.
    if (shifted.empty())
        return "";
    return fill(XP_PICK(language, kGodzinyZarobekPoziom0), {{"earn", shifted}});
}

// Picks the sentence by the refusal's kind and fills in its marks. Refusals that came from
// evaluating a formula are handed on to formula::describe, which words them itself; the rest use
// the texts about hours of play. An empty result means there is nothing to say.
std::string describe(const RowRefusal& refusal, Language language)
{
    // Levels are shown without separators, unlike the limit of hours, which goes through grouped.
    const std::string level = std::to_string(refusal.level);
    switch (refusal.kind) {
    case RowRefusal::Formula:
        // The formula's own refusal is optional, so it is tested before it is dereferenced;
        // without one the message is empty.
        return refusal.formula_refusal ? formula::describe(*refusal.formula_refusal, language) : "";
    case RowRefusal::EarnNotPositive:
        // The value is already text in the refusal and goes in as it stands.
        return fill(XP_PICK(language, kGodzinyZarobek), {{"level", level}, {"value", refusal.value}});
    case RowRefusal::Earn:
        // The Earn kind has two causes. If the formula itself was refused, its refusal explains
        // why; otherwise the time to reach the level was too close to a rounding half to decide,
        // and the message names the bits that were tried.
        if (refusal.formula_refusal)
            return formula::describe(*refusal.formula_refusal, language);
        return fill(XP_PICK(language, kGodzinyPolowka),
                    {{"level", level}, {"bits", std::to_string(refusal.bits)}});
    case RowRefusal::TooManyHours:
        // The limit shown is the constant kMostHours itself, so the message follows it if it
        // changes.
        return fill(XP_PICK(language, kGodzinyZaDuzo),
                    {{"level", level}, {"limit", grouped(kMostHours, language)}});
    // Every other kind, None among them, has no words here.
    default: return "";
    }
}

}  // namespace xptable
