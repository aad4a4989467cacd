// The table in the forms the rest of a game project uses: the Pawn array,
// a Pawn include file, JSON and CSV. Every form holds the same entries as the
// Pawn array (rows 0..levels-1, then the closing 1073741824; CSV, for
// spreadsheets, only the levels), and every form is refused for the same
// rows; the text budget is counted on each form's own text.
#pragma once

#include "table/exp_table.h"
#include "writers/pawn_lookup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xptable {

enum class Format { Pawn, Include, Json, Csv };

// Longest array name: the Pawn compiler's symbol length.
inline constexpr std::size_t kNameMax = 31;
// The include's guard is this prefix and the name. No standard include's
// guard starts so: "_NAME_included" was float.inc's own for the name Float
// (and core's, string's, time's...), and the whole include was skipped.
inline constexpr std::string_view kIncludeGuardPrefix = "_exptable_";
// Longest name in an include file: its guard, NAME_MAX_LEVEL and its
// functions' names must fit the symbol length too, or `#if defined` tests a
// cut name and the guard fails, and two functions cut alike clash.
inline constexpr std::size_t kIncludeNameMax = kNameMax - kLongestLookupSuffix.size();
static_assert(kIncludeNameMax + kIncludeGuardPrefix.size() <= kNameMax);
static_assert(kIncludeNameMax + sizeof "_MAX_LEVEL" - 1 <= kNameMax);

// "pawn", "inc", "json", "csv" and back.
std::optional<Format> format_from_name(std::string_view name) noexcept;
const char* format_name(Format format) noexcept;
// Every name format_from_name knows, in Format's order.
std::vector<std::string_view> format_names();
// A fitting file name extension, without the dot: "pwn", "inc", "json", "csv".
const char* format_extension(Format format) noexcept;

// Whether the form writes the array's name at all (JSON and CSV do not).
bool uses_name(Format format) noexcept;
// Whether the form writes the hours of play beside the points (given an earn).
bool shows_hours(Format format) noexcept;

enum class NameStatus {
    Ok,
    Empty,
    TooLong,       // more than kNameMax characters
    BadCharacter,  // not a letter or '_' first, then letters, digits and '_'
    Keyword,       // a Pawn keyword or a constant the compiler predefines
    TooLongForInclude,  // fine for an array, too long for an include's functions
    Clashes,            // Pawn takes it, a gamemode breaks: see find_name_clash
};

// Whether `name` may name the array in `format`: a Pawn identifier that is
// no reserved word and no name of writers/name_clashes.h.
NameStatus check_array_name(std::string_view name, Format format = Format::Pawn) noexcept;

struct TextRequest {
    TableRequest table;
    Format format = Format::Pawn;
    std::string_view name = kDefaultName;  // must pass check_array_name where the form uses it
    std::string_view version = "";         // the program's, for the include's first line
};

// Builds the text in the chosen form. Refuses the rows that fail (the limit,
// a bad request, a row refused), a text over the budget, counted exactly on
// this form's text as written, and with an earn, one that cannot be (every
// form, whether or not it shows the hours); a bad name, where the form uses
// one, is a BadRequest. `out` is replaced only when the result is Built.
TableResult build_text(const TextRequest& request, std::string& out,
                       std::uint64_t budget = kTextBudget);

// What build_text would return, its exact text_size included, without
// building the text or checking the earn. (A TooLarge table whose rows depend on the rows before
// stops being worked out early: its text_size is then only a lower bound.)
TableResult check_text(const TextRequest& request, std::uint64_t budget = kTextBudget);

// The most levels, up to request.table.levels, whose text in this form fits
// the budget, for a request whose rows pass the limit.
std::int32_t max_fitting_text_levels(const TextRequest& request,
                                     std::uint64_t budget = kTextBudget);

// The window's table: the Pawn array named LevelXP, as build_text writes it.
TableResult build_table(const TableRequest& request, std::string& out,
                        std::uint64_t budget = kTextBudget);

}  // namespace xptable
