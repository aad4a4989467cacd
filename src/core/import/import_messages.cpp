// Why a table brought in cannot be read, in one line, in Polish or English,
// from the texts in texts/texts.h.
#include "import/import_reader.h"
#include "texts/fill.h"
#include "texts/texts.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace xptable {
namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Names what the reader wanted. Every kind but Symbols has a fixed text and returns from the
// switch; Symbols leaves it and spells out the characters in r.symbols.
std::string expected_words(const ImportResult& r, Language language)
{
    switch (r.expected) {
    case ImportExpected::Number:
        // Pawn has its own wording because its reader also takes 0x hex numbers, which the CSV and
        // JSON readers refuse.
        return r.form == ImportForm::Pawn ? XP_PICK(language, kImportLiczbaPawn)
                                          : XP_PICK(language, kImportLiczba);
    case ImportExpected::Value: return XP_PICK(language, kImportWartoscJson);
    case ImportExpected::Text: return XP_PICK(language, kImportNapis);
    case ImportExpected::End: return XP_PICK(language, kImportKoniec);
    case ImportExpected::Symbols: break;
    }
    // Each character is quoted on its own and the joining text goes between them, so ",}" becomes
    // ',' and '}' with kImportLub in the middle.
    std::string words;
    for (const char c : r.symbols) {
        if (!words.empty())
            words += XP_PICK(language, kImportLub);
        words += quoted(std::string(1, c));
    }
    return words;
}

std::string found_words(const ImportResult& r, Language language)
{
    // The end of the text must be tested first: `found` is empty there too, and would otherwise be
    // reported as an empty field.
    if (r.found_end)
        return XP_PICK(language, kImportKoniecTekstu);
    if (r.found.empty())
        return XP_PICK(language, kImportPustePole);
    return quoted(r.found);
}

std::string name_list(const ImportResult& r, Language language)
{
    std::string names;
    for (const std::string& n : r.names)
        names += (names.empty() ? "" : ", ") + n;
    // The Pawn reader keeps the first ten names but counts every array. With 12 arrays, r.count is
    // 12 against 10 names, so the total is added; with 3 the plain list is enough.
    if (r.count > r.names.size())
        return fill(XP_PICK(language, kImportRazem), {{"names", names}, {"count", std::to_string(r.count)}});
    return names;
}

// The refusal's own words, without its place.
std::string what(const ImportResult& r, Language language)
{
    using S = ImportStatus;
    const std::string value = r.value;
    switch (r.status) {
    case S::Ok: return "";
    case S::TooLarge:
        // The shift divides the limit by 1048576, so the message gives it in units of 2^20.
        return fill(XP_PICK(language, kImportZaDuzy), {{"limit", std::to_string(kImportTextMax >> 20)}});
    case S::NotText: return fill(XP_PICK(language, kImportNieTekst), {{"byte", value}});
    case S::NoTable: return XP_PICK(language, kImportBrakTabeli);
    case S::Unexpected:
        return fill(XP_PICK(language, kImportOczekiwano),
                    {{"expected", expected_words(r, language)}, {"found", found_words(r, language)}});
    case S::UnclosedComment: return XP_PICK(language, kImportKomentarz);
    case S::TooManyEntries:
        return fill(XP_PICK(language, kImportZaDuzoWpisow), {{"limit", std::to_string(kImportEntriesMax)}});
    case S::SizeMismatch:
        // `declared` saturates for very long sizes, so the size as written is preferred and the
        // number serves only when no text was kept.
        return fill(XP_PICK(language, kImportRozmiar),
                    {{"name", r.name},
                     {"declared", r.value.empty() ? std::to_string(r.declared) : r.value},
                     {"count", std::to_string(r.count)}});
    case S::SeveralArrays:
        return fill(XP_PICK(language, kImportKilkaTablic), {{"names", name_list(r, language)}});
    case S::NoSuchArray:
        return fill(XP_PICK(language, kImportBrakTablicy),
                    {{"pick", quoted(r.found)}, {"names", name_list(r, language)}});
    case S::NoValues: return XP_PICK(language, kImportBrakWartosci);
    case S::LevelOutOfOrder:
        // For this status `entry` holds the level that was due, counted from 0, and `found` what
        // the CSV had in its place, empty for an empty field.
        return fill(XP_PICK(language, kImportZlyLevel),
                    {{"level", std::to_string(r.entry)},
                     {"found", r.found.empty() ? XP_PICK(language, kImportPustePole) : quoted(r.found)}});
    case S::FirstNotZero: return fill(XP_PICK(language, kImportPierwszy), {{"value", value}});
    case S::Negative: return fill(XP_PICK(language, kImportUjemna), {{"value", value}});
    // Entries count from 0, so the value before entry 3 is entry 2.
    case S::NotRising:
        return fill(XP_PICK(language, kImportNieRosnie),
                    {{"value", value},
                     {"previous_entry", std::to_string(r.entry - 1)},
                     {"previous", r.previous}});
    case S::OverLimit:
        return fill(XP_PICK(language, kImportPonadLimit),
                    {{"value", value}, {"limit", std::to_string(kLimit)}});
    case S::Expression: return fill(XP_PICK(language, kImportWyrazenie), {{"value", value}});
    case S::NoXp: return XP_PICK(language, kImportBrakXp);
    case S::XpTwice: return XP_PICK(language, kImportXpDwaRazy);
    case S::TooDeep:
        return fill(XP_PICK(language, kImportZaGleboko), {{"limit", std::to_string(kImportDepthMax)}});
    }
    // Reached only by a status that has no case above; the switch has no default, and a new
    // ImportStatus needs its own case or its message is empty.
    return "";
}

}  // namespace

// Puts the place before the words from what(): line and entry, line alone, or neither.
std::string describe(const ImportResult& result, Language language)
{
    const std::string words = what(result, language);
    if (result.status == ImportStatus::Ok || result.line == 0)
        return words;
    const std::string line = std::to_string(result.line);
    // A CSV level out of order names its level in the words already.
    if (result.entry >= 0 && result.status != ImportStatus::LevelOutOfOrder)
        return fill(XP_PICK(language, kImportWierszWpis),
                    {{"line", line}, {"entry", std::to_string(result.entry)}, {"what", words}});
    return fill(XP_PICK(language, kImportWiersz), {{"line", line}, {"what", words}});
}

}  // namespace xptable
