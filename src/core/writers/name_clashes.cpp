// The names an array cannot take though Pawn accepts them. Each local was
// found by compiling the gamemode (with a_samp and Pawn's own includes, the
// flags -;+ -(+ -d3 -Z+) with `stock const NAME[2]` added: "local variable
// NAME shadows a variable at a preceding level". Only the functions a
// gamemode uses are compiled, so grandlarc's unused helpers add none.
#include "writers/name_clashes.h"

#include "texts/fill.h"
#include "texts/texts.h"

#include <algorithm>
#include <iterator>

namespace xptable {
namespace {

using enum NameClash::Kind;

// Rows stand in the byte order string_view compares by: capitals, then '_', then small letters,
// with a shorter name before a longer one that starts the same. So "Z" comes before
// "__optimisation", and "cmd" before "cmdtext". A new row must go at its place in that order, not
// at the end or by a case-blind sort. The last field is filled only for GamemodeLocal rows, as
// describe reads it for no other kind.
constexpr NameClash kClashes[] = {
    {"CashScore", GamemodeLocal, "lvdm"},
    {"Color1", GamemodeLocal, "grandlarc"},
    {"Color2", GamemodeLocal, "grandlarc"},
    {"Keys", GamemodeLocal, "grandlarc"},
    {"SpawnRot", GamemodeLocal, "grandlarc"},
    {"SpawnX", GamemodeLocal, "grandlarc"},
    {"SpawnY", GamemodeLocal, "grandlarc"},
    {"SpawnZ", GamemodeLocal, "grandlarc"},
    {"State", GamemodeLocal, "lvdm"},
    {"X", GamemodeLocal, "lvdm"},
    {"Y", GamemodeLocal, "lvdm"},
    {"Z", GamemodeLocal, "lvdm"},
    {"__optimisation", CompilerConstant, ""},  // 3.10.11 defines both for -O
    {"__optimization", CompilerConstant, ""},
    {"classid", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"cmd", GamemodeLocal, "bare, lvdm"},
    {"cmdtext", GamemodeLocal, "bare, lvdm"},
    {"define", GamemodeLocal, "lvdm"},
    {"delim", GamemodeLocal, "grandlarc"},
    {"file_ptr", GamemodeLocal, "grandlarc"},
    {"filename", GamemodeLocal, "grandlarc"},
    {"float", FloatNative, ""},  // native Float:float(value)
    {"giveplayer", GamemodeLocal, "lvdm"},
    {"giveplayerid", GamemodeLocal, "lvdm"},
    {"i", GamemodeLocal, "lvdm"},
    {"idx", GamemodeLocal, "bare, lvdm"},
    {"index", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"key", GamemodeLocal, "grandlarc"},
    {"killerid", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"length", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"line", GamemodeLocal, "grandlarc"},
    {"lr", GamemodeLocal, "grandlarc"},
    {"moneys", GamemodeLocal, "lvdm"},
    {"name", GamemodeLocal, "lvdm"},
    {"newkeys", GamemodeLocal, "grandlarc"},
    {"offset", GamemodeLocal, "bare, lvdm"},
    {"oldkeys", GamemodeLocal, "grandlarc"},
    {"pickupid", GamemodeLocal, "lvdm"},
    {"playercash", GamemodeLocal, "grandlarc, lvdm"},
    {"playerid", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"playermoney", GamemodeLocal, "lvdm"},
    {"rand", GamemodeLocal, "lvdm"},
    {"randSpawn", GamemodeLocal, "grandlarc"},
    {"range", GamemodeLocal, "grandlarc"},
    {"reason", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"result", GamemodeLocal, "bare, lvdm"},
    {"return_str", GamemodeLocal, "grandlarc"},
    {"sendername", GamemodeLocal, "lvdm"},
    {"soundid", GamemodeLocal, "grandlarc"},
    {"start_index", GamemodeLocal, "grandlarc"},
    {"str", GamemodeLocal, "lvdm"},
    {"string", GamemodeLocal, "bare, grandlarc, lvdm"},
    {"text", GamemodeLocal, "grandlarc"},
    {"tmp", GamemodeLocal, "lvdm"},
    {"tmpbuf", GamemodeLocal, "lvdm"},
    {"txtInit", GamemodeLocal, "grandlarc"},
    {"ud", GamemodeLocal, "grandlarc"},
    {"var_from_line", GamemodeLocal, "grandlarc"},
    {"vehicles_loaded", GamemodeLocal, "grandlarc"},
    {"vehicletype", GamemodeLocal, "grandlarc"},
    {"x", GamemodeLocal, "grandlarc"},
    {"y", GamemodeLocal, "grandlarc"},
    {"z", GamemodeLocal, "grandlarc"},
};

// Being constexpr, it can run inside the static_assert below and costs nothing at run time.
constexpr bool sorted_and_unique()
{
    // Starts at 1 because each entry is compared with the one before it. The test is a strict
    // less-than, so two equal names fail it just as a swapped pair does.
    for (std::size_t i = 1; i < std::size(kClashes); ++i)
        if (!(kClashes[i - 1].name < kClashes[i].name))
            return false;
    return true;
}
// A misplaced row stops the build here; otherwise the binary search could step past it and report
// a clashing name as free.
static_assert(sorted_and_unique(), "find_name_clash searches the list by halves");

}  // namespace

// The span views the static array without copying it, so it stays valid for the whole run.
std::span<const NameClash> name_clashes() noexcept { return kClashes; }

// The pointer returned leads into the static list, so the caller must not free it and may keep it.
const NameClash* find_name_clash(std::string_view name) noexcept
{
    // Finds the first entry not less than the name, which is a match or merely the next name up:
    // "level" lands on "line".
    const auto at = std::lower_bound(std::begin(kClashes), std::end(kClashes), name,
                                     [](const NameClash& c, std::string_view n) { return c.name < n; });
    // The end test must come first: "zone" sorts after the last entry, "z", and there is no entry
    // to read there. An empty name lands on the first entry, differs from it and gives null.
    return at != std::end(kClashes) && at->name == name ? at : nullptr;
}

std::string describe(const NameClash& clash, Language language)
{
    const std::string name(clash.name);
    // GamemodeLocal leaves the switch for the return below, so every path out of the function
    // returns a text.
    switch (clash.kind) {
    case FloatNative: return fill(XP_PICK(language, kNazwaKolizjaFloat), {{"name", name}});
    case CompilerConstant: return fill(XP_PICK(language, kNazwaKolizjaKompilator), {{"name", name}});
    case GamemodeLocal: break;
    }
    // The one message that also names the gamemodes, passed on as the list's ready-made text, such
    // as "bare, lvdm".
    return fill(XP_PICK(language, kNazwaKolizjaLokalna),
                {{"name", name}, {"where", std::string(clash.where)}});
}

}  // namespace xptable
