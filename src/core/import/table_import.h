// Reading a table someone already has, for exptable --from and the page's
// paste box: a Pawn array as scripters write it, exptable's CSV or its JSON.
// The rows come out checked as every table's are: entry 0 is 0, each entry
// above the one before, none below 0 or over 1073741824.
#pragma once

#include "texts/language.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xptable {

// Longer texts are refused before anything is read: no table the 32 MiB
// text budget allows comes near it in any of the three forms.
inline constexpr std::uint64_t kImportTextMax = 64u * 1024u * 1024u;
// The most values one table may hold, its closing entry included.
inline constexpr std::uint64_t kImportEntriesMax = 16u * 1024u * 1024u;
// The deepest nesting of arrays and objects read in JSON.
inline constexpr int kImportDepthMax = 64;

enum class ImportForm { None, Pawn, Csv, Json };

enum class ImportStatus {
    Ok,
    TooLarge,         // the text is over kImportTextMax
    NotText,          // a control byte (value: its code, e.g. "0x00")
    NoTable,          // no array, no level,xp header, no JSON object
    Unexpected,       // `expected` could come next, `found` did
    UnclosedComment,  // a /* ... with no */ (line: where it opens)
    TooManyEntries,   // over kImportEntriesMax values
    SizeMismatch,     // the array's declared size is not its count of values
    SeveralArrays,    // no array was picked and there are several (names)
    NoSuchArray,      // the picked name is none of the arrays (names)
    NoValues,         // the table holds no values at all
    LevelOutOfOrder,  // CSV: the level column is not 0, 1, 2, ...
    FirstNotZero,     // entry 0 is not 0
    Negative,         // an entry below 0
    NotRising,        // an entry not above the one before
    OverLimit,        // an entry over 1073741824
    NoXp,             // JSON: the object has no "xp"
    XpTwice,          // JSON: "xp" given twice
    TooDeep,          // JSON: nested deeper than kImportDepthMax
    Expression,       // Pawn: a value worked out, "100*3" (value), not written out
};

// What an Unexpected refusal wanted.
enum class ImportExpected {
    Symbols,  // one of the characters in `symbols`
    Number,   // a whole number (Pawn: decimal or 0x hex; CSV, JSON: decimal)
    Value,    // JSON: any value
    Text,     // JSON: a string
    End,      // JSON: nothing more after the object
};

struct ImportResult {
    ImportStatus status = ImportStatus::Ok;
    ImportForm form = ImportForm::None;
    // Ok: rows 0..levels-1 (entry 0 is 0), without the closing entry.
    std::vector<std::uint32_t> rows;
    std::string name;      // the Pawn array's own name
    bool closing = false;  // Ok: the last value was the closing 1073741824

    // Where and what, for a refusal.
    std::uint64_t line = 0;   // 1-based; 0 when no one line is at fault
    std::int64_t entry = -1;  // the index of the value at fault; -1 when none
    std::string value;        // that value as written
    std::string previous;     // NotRising: the value before it, as written
    ImportExpected expected = ImportExpected::Symbols;
    std::string symbols;      // Unexpected: e.g. ",}"
    std::string found;        // Unexpected, LevelOutOfOrder: what was there
    bool found_end = false;   // Unexpected: the text ended instead
    std::uint64_t declared = 0;  // SizeMismatch (`value`: as written)
    std::uint64_t count = 0;     // SizeMismatch: values; SeveralArrays, NoSuchArray: arrays
    std::vector<std::string> names;  // SeveralArrays, NoSuchArray: the first few arrays
};

// Reads the table in `text`, its form told by the content: a '{' first is
// JSON ({"xp":[...]} as exptable writes it; other keys are read and left
// alone), a first line with the columns level and xp is CSV (CRLF or LF,
// other columns left alone, levels 0, 1, 2, ... in order), anything else is
// Pawn: every one-dimensional array declared with new, static, const or
// stock and initialised with { ... }, over any lines, with // and /* */
// comments, a trailing comma, with or without ';'. Pawn values are decimal
// or 0x hex, with an optional '-'; CSV and JSON values are decimal.
// `array_name` picks one of several Pawn arrays (CSV and JSON ignore it).
// A last value of 1073741824 is the closing entry, not a level; without it
// each value is a level. A declared size must count every value.
ImportResult import_table(std::string_view text, std::string_view array_name = {});

// A refusal in one line, in Polish or English, without a program's prefix;
// "" for Ok.
std::string describe(const ImportResult& result, Language language);

}  // namespace xptable
