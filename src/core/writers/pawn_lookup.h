// The include file's lookup functions: the level a player has reached with
// some points, the points still needed for the next one, and how far through
// the level they are, all found by a binary search over the include's array.
#pragma once

#include <string>
#include <string_view>

namespace xptable {

// How the include declares its array. `stock` lets a script include the file
// and use none of it without "symbol is never used", an error under -E.
inline constexpr std::string_view kIncludeArrayDeclaration = "stock const ";

// The Pawn text that follows the array's closing "};\n": NAME_LevelFor,
// NAME_XpToNext and NAME_Progress(points, scale = 100), all `stock`. The
// same text serves every level count (0 and 1 included), since the
// functions bound their search with sizeof(NAME).
// `name` must pass check_array_name for an include.
std::string pawn_lookup_functions(std::string_view name);

// The Pawn text of the helpers for texts on screen, after the lookups:
// NAME_LevelsGained(old_points, new_points), NAME_XpForLevel(level),
// NAME_XpIntoLevel(points) and NAME_LevelSpan(level), all `stock`.
std::string pawn_progress_functions(std::string_view name);

// The longest ending the include puts after the array's name: with it the
// name must still fit Pawn's 31 characters, or the function is cut short.
inline constexpr std::string_view kLongestLookupSuffix = "_LevelsGained";

}  // namespace xptable
