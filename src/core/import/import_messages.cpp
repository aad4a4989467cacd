// Why a table brought in cannot be read, in one line, in Polish or English,
// from the texts in texts_pl.h.
#include "import/import_reader.h"
#include "texts/fill.h"
#include "texts/texts_pl.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace xptable {
namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string expected_words(const ImportResult& r, bool polish)
{
    switch (r.expected) {
    case ImportExpected::Number:
        return r.form == ImportForm::Pawn ? XP_PICK(polish, kImportLiczbaPawn)
                                          : XP_PICK(polish, kImportLiczba);
    case ImportExpected::Value: return XP_PICK(polish, kImportWartoscJson);
    case ImportExpected::Text: return XP_PICK(polish, kImportNapis);
    case ImportExpected::End: return XP_PICK(polish, kImportKoniec);
    case ImportExpected::Symbols: break;
    }
    std::string words;
    for (const char c : r.symbols) {
        if (!words.empty())
            words += XP_PICK(polish, kImportLub);
        words += quoted(std::string(1, c));
    }
    return words;
}

std::string found_words(const ImportResult& r, bool polish)
{
    if (r.found_end)
        return XP_PICK(polish, kImportKoniecTekstu);
    if (r.found.empty())
        return XP_PICK(polish, kImportPustePole);
    return quoted(r.found);
}

std::string name_list(const ImportResult& r, bool polish)
{
    std::string names;
    for (const std::string& n : r.names)
        names += (names.empty() ? "" : ", ") + n;
    if (r.count > r.names.size())
        return fill(XP_PICK(polish, kImportRazem), {{"names", names}, {"count", std::to_string(r.count)}});
    return names;
}

// The refusal's own words, without its place.
std::string what(const ImportResult& r, bool polish)
{
    using S = ImportStatus;
    const std::string value = r.value;
    switch (r.status) {
    case S::Ok: return "";
    case S::TooLarge:
        return fill(XP_PICK(polish, kImportZaDuzy), {{"limit", std::to_string(kImportTextMax >> 20)}});
    case S::NotText: return fill(XP_PICK(polish, kImportNieTekst), {{"byte", value}});
    case S::NoTable: return XP_PICK(polish, kImportBrakTabeli);
    case S::Unexpected:
        return fill(XP_PICK(polish, kImportOczekiwano),
                    {{"expected", expected_words(r, polish)}, {"found", found_words(r, polish)}});
    case S::UnclosedComment: return XP_PICK(polish, kImportKomentarz);
    case S::TooManyEntries:
        return fill(XP_PICK(polish, kImportZaDuzoWpisow), {{"limit", std::to_string(kImportEntriesMax)}});
    case S::SizeMismatch:
        return fill(XP_PICK(polish, kImportRozmiar),
                    {{"name", r.name},
                     {"declared", std::to_string(r.declared)},
                     {"count", std::to_string(r.count)}});
    case S::SeveralArrays:
        return fill(XP_PICK(polish, kImportKilkaTablic), {{"names", name_list(r, polish)}});
    case S::NoSuchArray:
        return fill(XP_PICK(polish, kImportBrakTablicy),
                    {{"pick", quoted(r.found)}, {"names", name_list(r, polish)}});
    case S::NoValues: return XP_PICK(polish, kImportBrakWartosci);
    case S::LevelOutOfOrder:
        return fill(XP_PICK(polish, kImportZlyLevel),
                    {{"level", std::to_string(r.entry)},
                     {"found", r.found.empty() ? XP_PICK(polish, kImportPustePole) : quoted(r.found)}});
    case S::FirstNotZero: return fill(XP_PICK(polish, kImportPierwszy), {{"value", value}});
    case S::Negative: return fill(XP_PICK(polish, kImportUjemna), {{"value", value}});
    case S::NotRising:
        return fill(XP_PICK(polish, kImportNieRosnie),
                    {{"value", value},
                     {"previous_entry", std::to_string(r.entry - 1)},
                     {"previous", r.previous}});
    case S::OverLimit:
        return fill(XP_PICK(polish, kImportPonadLimit),
                    {{"value", value}, {"limit", std::to_string(kLimit)}});
    case S::NoXp: return XP_PICK(polish, kImportBrakXp);
    case S::XpTwice: return XP_PICK(polish, kImportXpDwaRazy);
    case S::TooDeep:
        return fill(XP_PICK(polish, kImportZaGleboko), {{"limit", std::to_string(kImportDepthMax)}});
    }
    return "";
}

}  // namespace

std::string describe(const ImportResult& result, bool polish)
{
    const std::string words = what(result, polish);
    if (result.status == ImportStatus::Ok || result.line == 0)
        return words;
    const std::string line = std::to_string(result.line);
    // A CSV level out of order names its level in the words already.
    if (result.entry >= 0 && result.status != ImportStatus::LevelOutOfOrder)
        return fill(XP_PICK(polish, kImportWierszWpis),
                    {{"line", line}, {"entry", std::to_string(result.entry)}, {"what", words}});
    return fill(XP_PICK(polish, kImportWiersz), {{"line", line}, {"what", words}});
}

}  // namespace xptable
