// Names Pawn takes for an array that still break a gamemode using the
// table, each with where it comes from: refused as array names like Pawn's
// own words.
#pragma once

#include "texts/language.h"

#include <span>
#include <string>
#include <string_view>

namespace xptable {

struct NameClash {
    enum Kind {
        FloatNative,       // a native of float.inc: "symbol already defined"
        CompilerConstant,  // defined by the 3.10.11 compiler itself
        GamemodeLocal,     // a local or parameter of the stock gamemodes: warning 219
    };
    std::string_view name;
    Kind kind;
    std::string_view where;  // the gamemodes that use it, for a GamemodeLocal
};

// The one list, sorted by name.
std::span<const NameClash> name_clashes() noexcept;

// The entry for `name` (case matters, as in Pawn), or null.
const NameClash* find_name_clash(std::string_view name) noexcept;

// Why the name breaks a gamemode, in words.
std::string describe(const NameClash& clash, Language language);

}  // namespace xptable
