/*
 * Pins the Pawn text of the lookup functions to the letter and checks the same arithmetic in C++.
 * The first tests compare the generated text with whole expected strings and scan its identifiers.
 * PawnSearch then repeats the functions in 32-bit cells over the rows plus a closing entry, while
 * the brute_ functions and sorted_level give the answers in 64 bits. Parameterized tests compare
 * the two at the edge points of many tables, and hand-worked cases also check which way the
 * division took. A change to the Pawn text has to be made in PawnSearch too, since nothing links
 * the two.
 */
#include "writers/pawn_lookup.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace xptable;

// ---- The text ---------------------------------------------------------------

constexpr char kXpFunctions[] =
    "\n"
    "// Xp_LevelFor: the level reached with these points, the last index of Xp at or below them (below 0 counts as 0).\n"
    "stock Xp_LevelFor(Xp_points)\n"
    "{\n"
    "\tif (Xp_points < 0)\n"
    "\t\tXp_points = 0;\n"
    "\tnew Xp_lo = 0, Xp_hi = sizeof(Xp) - 2;\n"
    "\twhile (Xp_lo < Xp_hi)\n"
    "\t{\n"
    "\t\tnew Xp_mid = Xp_lo + (Xp_hi - Xp_lo + 1) / 2;\n"
    "\t\tif (Xp[Xp_mid] <= Xp_points)\n"
    "\t\t\tXp_lo = Xp_mid;\n"
    "\t\telse\n"
    "\t\t\tXp_hi = Xp_mid - 1;\n"
    "\t}\n"
    "\treturn Xp_lo;\n"
    "}\n"
    "\n"
    "// Xp_XpToNext: the points still needed for the next level; 0 at the last level.\n"
    "stock Xp_XpToNext(Xp_points)\n"
    "{\n"
    "\tif (Xp_points < 0)\n"
    "\t\tXp_points = 0;\n"
    "\tnew Xp_level = Xp_LevelFor(Xp_points);\n"
    "\tif (Xp_level + 2 >= sizeof(Xp))\n"
    "\t\treturn 0;\n"
    "\treturn Xp[Xp_level + 1] - Xp_points;\n"
    "}\n"
    "\n"
    "// Xp_Progress: how far the points are through their level, 0 up to scale (rounded down), for a bar; scale at the last level.\n"
    "stock Xp_Progress(Xp_points, Xp_scale = 100)\n"
    "{\n"
    "\tif (Xp_points < 0)\n"
    "\t\tXp_points = 0;\n"
    "\tif (Xp_scale < 0)\n"
    "\t\tXp_scale = 0;\n"
    "\tnew Xp_level = Xp_LevelFor(Xp_points);\n"
    "\tif (Xp_level + 2 >= sizeof(Xp))\n"
    "\t\treturn Xp_scale;\n"
    "\t// points * scale / span, no product past 32 bits: scale = whole * span + part,\n"
    "\t// and points * part is divided bit by bit when it could overflow.\n"
    "\tnew Xp_span = Xp[Xp_level + 1] - Xp[Xp_level];\n"
    "\tXp_points -= Xp[Xp_level];\n"
    "\tnew Xp_whole = Xp_scale / Xp_span, Xp_part = Xp_scale % Xp_span;\n"
    "\tif (Xp_part == 0 || Xp_points <= cellmax / Xp_part)\n"
    "\t\treturn Xp_points * Xp_whole + Xp_points * Xp_part / Xp_span;\n"
    "\tnew Xp_quot = 0, Xp_rest = 0;\n"
    "\tfor (new Xp_bit = 1 << 29; Xp_bit > 0; Xp_bit >>= 1)\n"
    "\t{\n"
    "\t\tXp_quot *= 2;\n"
    "\t\tXp_rest *= 2;\n"
    "\t\tif (Xp_rest >= Xp_span)\n"
    "\t\t{\n"
    "\t\t\tXp_rest -= Xp_span;\n"
    "\t\t\tXp_quot++;\n"
    "\t\t}\n"
    "\t\tif (Xp_part & Xp_bit)\n"
    "\t\t{\n"
    "\t\t\tXp_rest += Xp_points;\n"
    "\t\t\tif (Xp_rest >= Xp_span)\n"
    "\t\t\t{\n"
    "\t\t\t\tXp_rest -= Xp_span;\n"
    "\t\t\t\tXp_quot++;\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn Xp_points * Xp_whole + Xp_quot;\n"
    "}\n";

// These functions call Xp_LevelFor, so a script needs the first text beside them. sizeof(Xp)
// counts the closing entry, which puts the last level at sizeof(Xp) - 2 and the last level with a
// next row at sizeof(Xp) - 3.
constexpr char kXpProgressFunctions[] =
    "\n"
    "// Xp_LevelsGained: how many levels a gain from old_points to new_points crosses; 0 when the points fall.\n"
    "stock Xp_LevelsGained(Xp_old_points, Xp_new_points)\n"
    "{\n"
    "\tif (Xp_new_points <= Xp_old_points)\n"
    "\t\treturn 0;\n"
    "\treturn Xp_LevelFor(Xp_new_points) - Xp_LevelFor(Xp_old_points);\n"
    "}\n"
    "\n"
    "// Xp_XpForLevel: the points a level starts at; below 0 is level 0, past the last level the last level.\n"
    "stock Xp_XpForLevel(Xp_level)\n"
    "{\n"
    "\tif (Xp_level > sizeof(Xp) - 2)\n"
    "\t\tXp_level = sizeof(Xp) - 2;\n"
    "\tif (Xp_level <= 0)\n"
    "\t\treturn 0;\n"
    "\treturn Xp[Xp_level];\n"
    "}\n"
    "\n"
    "// Xp_XpIntoLevel: the points above the start of the level reached (below 0 counts as 0).\n"
    "stock Xp_XpIntoLevel(Xp_points)\n"
    "{\n"
    "\tif (Xp_points < 0)\n"
    "\t\tXp_points = 0;\n"
    "\treturn Xp_points - Xp_XpForLevel(Xp_LevelFor(Xp_points));\n"
    "}\n"
    "\n"
    "// Xp_LevelSpan: the points from the start of a level to the next (below 0 is level 0); 0 at the last level and past it.\n"
    "stock Xp_LevelSpan(Xp_level)\n"
    "{\n"
    "\tif (Xp_level < 0)\n"
    "\t\tXp_level = 0;\n"
    "\tif (Xp_level > sizeof(Xp) - 3)\n"
    "\t\treturn 0;\n"
    "\treturn Xp[Xp_level + 1] - Xp[Xp_level];\n"
    "}\n";

// isalnum is undefined for negative values other than EOF, and a plain char may be negative, so it
// is cast first.
bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// kXpFunctions with the array's name replaced wherever an identifier starts
// with it ("Xp_XpToNext" keeps its second "Xp").
std::string renamed(const std::string& name)
{
    const std::string text = kXpFunctions;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The source text is scanned, not the output, so a name that itself starts with Xp, such
        // as Xp_2, isn't replaced again.
        if (text.compare(i, 2, "Xp") == 0 && (i == 0 || !is_ident(text[i - 1]))) {
            out += name;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(PawnLookupText, WholeTextForXp) { EXPECT_EQ(pawn_lookup_functions("Xp"), kXpFunctions); }

TEST(PawnLookupText, WholeProgressTextForXp)
{
    EXPECT_EQ(pawn_progress_functions("Xp"), kXpProgressFunctions);
}

TEST(PawnLookupText, NameAtEveryPlace)
{
    for (const std::string name : {"A", "_x", "Xp_2", "level", "PlayerExperienceTabl1"})
        EXPECT_EQ(pawn_lookup_functions(name), renamed(name)) << name;
}

// Pawn reports a local or parameter named like any global of the script, so
// every name the functions declare must carry the array's; and each must fit
// Pawn's 31 characters with the longest name an include allows.
TEST(PawnLookupText, EveryIdentifierIsAKeywordOrCarriesTheName)
{
    const std::string name = "PlayerExperienceT1";
    // 18 characters of name and 13 of suffix make exactly 31, so a longer suffix in the writer
    // fails here first.
    ASSERT_EQ(name.size() + kLongestLookupSuffix.size(), 31u);
    const std::set<std::string> keywords = {"stock", "if", "new", "while", "else", "return", "sizeof",
                                            "for", "cellmax"};
    const std::string text = pawn_lookup_functions(name) + pawn_progress_functions(name);
    std::set<std::string> seen;
    // A small scanner: comments are skipped to their line end, numbers and punctuation are passed
    // over, and whole words are checked. A find that fails gives npos, which ends the loop.
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            continue;
        }
        if (!is_ident(text[i]) || std::isdigit(static_cast<unsigned char>(text[i]))) {
            for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            }
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_ident(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        seen.insert(word);
        EXPECT_TRUE(keywords.count(word) || word == name || word.rfind(name + "_", 0) == 0) << word;
        EXPECT_LE(word.size(), 31u) << word;
        i = end;
    }
    // Guards against a scan that finds nothing: the name and twelve words built from it must have
    // turned up.
    for (const std::string& must : {name, name + "_LevelFor", name + "_XpToNext", name + "_Progress",
                                    name + "_points", name + "_scale", name + "_LevelsGained",
                                    name + "_XpForLevel", name + "_XpIntoLevel", name + "_LevelSpan",
                                    name + "_old_points", name + "_new_points", name + "_level"})
        EXPECT_EQ(seen.count(must), 1u) << must;
}

TEST(PawnLookupText, ArrayDeclaredStockSoAnUnusedTableCompiles)
{
    EXPECT_EQ(kIncludeArrayDeclaration, "stock const ");
}

// ---- The same search in C++, over the same rows -------------------------------

constexpr std::int32_t kLimit = 1073741824;
constexpr std::int32_t kCellMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kCellMax = std::numeric_limits<std::int32_t>::max();

// The Pawn functions line by line, in 32-bit cells: core_tests_san's UBSan
// reports any overflow, and at() any index past the array.
struct PawnSearch {
    const std::vector<std::int32_t>& cells;  // the rows, then the cap
    // Halvings made by level_for, added up over calls on the same object, so a test that bounds
    // them needs a fresh one.
    int steps = 0;
    // Highest index read so far, -1 before the first read. It shows when a search touches the
    // closing entry, which at() alone would accept.
    std::int32_t highest_index = -1;

    // Counts the closing entry, as sizeof does in Pawn, so a table without levels has size 1.
    std::int32_t sizeof_array() const { return static_cast<std::int32_t>(cells.size()); }

    std::int32_t read(std::int32_t index)
    {
        highest_index = std::max(highest_index, index);
        return cells.at(static_cast<std::size_t>(index));
    }

    // Binary search for the last row at or below the points, so the highest index wins among equal
    // rows: in 0, 0, 5, 5, 5, 9, 9 five points give level 4. The rows must be sorted.
    std::int32_t level_for(std::int32_t points)
    {
        if (points < 0)
            points = 0;
        // hi starts at the last level, not at the closing entry. Without levels it is -1, the loop
        // doesn't run and the level is 0.
        std::int32_t lo = 0, hi = sizeof_array() - 2;
        while (lo < hi) {
            ++steps;
            // Rounded up so that lo = mid moves lo. For rows 0, 35, 140 and 50 points, mid is 1
            // and lo becomes 1, then mid is 2 and hi becomes 1: level 1 after two steps.
            const std::int32_t mid = lo + (hi - lo + 1) / 2;
            if (read(mid) <= points)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }

    std::int32_t xp_to_next(std::int32_t points)
    {
        if (points < 0)
            points = 0;
        const std::int32_t level = level_for(points);
        // True at the last level and for a table without levels; going on would treat the closing
        // entry as a level to reach. For rows 0, 35, 140 and 50 points, level 1 gives 3 < 4, so
        // 140 - 50 = 90 are still needed.
        if (level + 2 >= sizeof_array())
            return 0;
        return read(level + 1) - points;
    }

    std::int32_t progress(std::int32_t points, std::int32_t scale)
    {
        if (points < 0)
            points = 0;
        if (scale < 0)
            scale = 0;
        const std::int32_t level = level_for(points);
        if (level + 2 >= sizeof_array())
            return scale;
        // Never 0, even with repeated rows: level_for returns the last row at or below the points,
        // so the next row is above them. The divisions below depend on that.
        const std::int32_t span = read(level + 1) - read(level);
        points -= read(level);
        // Splits the scale so that whole spans need no large product. For rows 0, 100, 300, 150
        // points and scale 100, span is 200, the points into the level are 50, whole is 0 and part
        // 100, and 50 * 100 / 200 gives 25.
        const std::int32_t whole = scale / span, part = scale % span;
        // The limit is found by dividing, as the product itself may overflow; part 0 is tested
        // first because it would be the divisor.
        if (part == 0 || points <= kCellMax / part) {
            ++fast_paths;
            return points * whole + points * part / span;
        }
        ++bit_paths;
        std::int32_t quot = 0, rest = 0;
        // part is below span, and span is at most 2^30, so bit 29 is the highest it can have. A
        // lower start would drop the top bits of a large part.
        for (std::int32_t bit = 1 << 29; bit > 0; bit >>= 1) {
            quot *= 2;
            // rest is below span, so its double is at most 2^31 - 2 and fits; a single subtraction
            // brings it back below span.
            rest *= 2;
            if (rest >= span) {
                rest -= span;
                quot++;
            }
            if (part & bit) {
                // points, now counted from the start of the level, is below span as well, so this
                // sum fits too and one subtraction is again enough.
                rest += points;
                if (rest >= span) {
                    rest -= span;
                    quot++;
                }
            }
        }
        return points * whole + quot;
    }

    // The helpers for texts on screen, line by line too.
    std::int32_t levels_gained(std::int32_t old_points, std::int32_t new_points)
    {
        if (new_points <= old_points)
            return 0;
        return level_for(new_points) - level_for(old_points);
    }

    std::int32_t xp_for_level(std::int32_t level)
    {
        // The upper bound comes first. Without levels it turns 5 into -1, which the next test
        // answers with 0 instead of reading the closing entry.
        if (level > sizeof_array() - 2)
            level = sizeof_array() - 2;
        // Level 0 is answered without a read, which relies on row 0 being 0.
        if (level <= 0)
            return 0;
        return read(level);
    }

    std::int32_t xp_into_level(std::int32_t points)
    {
        if (points < 0)
            points = 0;
        // There is no upper limit: past the top row the points go on counting, so 350 over rows 0,
        // 100, 300 is 50 into the last level.
        return points - xp_for_level(level_for(points));
    }

    std::int32_t level_span(std::int32_t level)
    {
        if (level < 0)
            level = 0;
        // The limit is taken from the size because level may be 2147483647, where level + 1 would
        // overflow.
        if (level > sizeof_array() - 3)
            return 0;
        return read(level + 1) - read(level);
    }

    // Counts which division progress took. Both stay 0 when it returns early at the last level,
    // which is how the worked values tell the three ways apart.
    int fast_paths = 0;
    int bit_paths = 0;
};

// The plain definitions, in 64 bits.
std::int64_t brute_level(const std::vector<std::int32_t>& rows, std::int64_t points)
{
    points = std::max<std::int64_t>(points, 0);
    std::int64_t level = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] <= points)
            level = static_cast<std::int64_t>(i);
    return level;
}

std::int64_t brute_to_next(const std::vector<std::int32_t>& rows, std::int64_t points)
{
    const std::int64_t level = brute_level(rows, points);
    if (level + 1 >= static_cast<std::int64_t>(rows.size()))
        return 0;
    return rows[static_cast<std::size_t>(level + 1)] - std::max<std::int64_t>(points, 0);
}

// (points - row L) * scale / (row L+1 - row L) rounded down, in 64 bits:
// below the last level the points lie under row L+1 <= 2^30. L is the last
// row at or below the points, found by the library's search over the sorted
// rows (walking two million rows for every scale takes too long).
std::int64_t brute_progress(const std::vector<std::int32_t>& rows, std::int64_t points,
                            std::int64_t scale)
{
    scale = std::max<std::int64_t>(scale, 0);
    const auto above = std::upper_bound(rows.begin(), rows.end(), std::max<std::int64_t>(points, 0));
    const std::int64_t level = std::max<std::int64_t>(above - rows.begin() - 1, 0);
    if (level + 1 >= static_cast<std::int64_t>(rows.size()))
        return scale;
    points = std::max<std::int64_t>(points, 0);
    const auto row = [&](std::int64_t i) { return std::int64_t{rows[static_cast<std::size_t>(i)]}; };
    // The first factor is below 2^30 and scale below 2^31, so the product stays below 2^61.
    return (points - row(level)) * scale / (row(level + 1) - row(level));
}

// The helpers' plain definitions, in 64 bits: a level below 0 is level 0,
// past the last level the last level; a table of no levels has its one
// level start at 0. The level of some points is the last row at or below
// them, found by the library's search over the sorted rows (walking two
// million rows for every pair of points takes too long).
std::int64_t sorted_level(const std::vector<std::int32_t>& rows, std::int64_t points)
{
    const auto above = std::upper_bound(rows.begin(), rows.end(), std::max<std::int64_t>(points, 0));
    return std::max<std::int64_t>(above - rows.begin() - 1, 0);
}

std::int64_t brute_row(const std::vector<std::int32_t>& rows, std::int64_t level)
{
    // Must come before clamp, whose behaviour is undefined when the upper bound, here -1, is below
    // the lower.
    if (rows.empty())
        return 0;
    level = std::clamp<std::int64_t>(level, 0, static_cast<std::int64_t>(rows.size()) - 1);
    return rows[static_cast<std::size_t>(level)];
}

std::int64_t brute_gained(const std::vector<std::int32_t>& rows, std::int64_t from, std::int64_t to)
{
    // Falling points give a negative difference, which counts as no gain.
    return std::max<std::int64_t>(sorted_level(rows, to) - sorted_level(rows, from), 0);
}

std::int64_t brute_into(const std::vector<std::int32_t>& rows, std::int64_t points)
{
    points = std::max<std::int64_t>(points, 0);
    return points - brute_row(rows, sorted_level(rows, points));
}

std::int64_t brute_span(const std::vector<std::int32_t>& rows, std::int64_t level)
{
    level = std::max<std::int64_t>(level, 0);
    if (level + 1 >= static_cast<std::int64_t>(rows.size()))
        return 0;
    return brute_row(rows, level + 1) - brute_row(rows, level);
}

// Upper limit for the halvings over n levels: 16 gives 4, 17 gives 5, and 0 or 1 gives 0. A step
// of level_for leaves at most half of the levels, rounded up.
int ceil_log2(std::size_t n)
{
    int bits = 0;
    while ((std::size_t{1} << bits) < n)
        ++bits;
    return bits;
}

std::vector<std::int32_t> squares(std::int32_t levels, std::int64_t step)
{
    std::vector<std::int32_t> rows;
    // i is 64 bits wide so that the product is formed before it is narrowed. Callers keep it
    // within a cell, the largest being 32767 * 32767 = 1073676289, just under the cap.
    for (std::int64_t i = 0; i < levels; ++i)
        rows.push_back(static_cast<std::int32_t>(i * i * step));
    return rows;
}

// The rows must be sorted and start at 0 unless there are none: the searches need the order and
// xp_for_level the zero.
struct LookupTable {
    const char* name;
    std::vector<std::int32_t> rows;  // levels 0 .. n-1, without the cap
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupTable. It prints the name instead of the object's bytes.
void PrintTo(const LookupTable& t, std::ostream* os) { *os << t.name; }

class PawnLookupSearch : public ::testing::TestWithParam<LookupTable> {};

// Every point that can change an answer: each row, one below and one above
// it (all rows of small tables, a spread of a large one's), around the cap,
// and the ends of the cell.
std::vector<std::int32_t> probes(const std::vector<std::int32_t>& rows)
{
    std::vector<std::int32_t> points = {kCellMin, kCellMin + 1, -1000, -1,      0,
                                        1,        kLimit - 1,     kLimit,  kLimit + 1, kCellMax - 1,
                                        kCellMax};
    // Below 400 rows the stride is 1 and all rows are taken; two million rows give 10000.
    const std::size_t stride = std::max<std::size_t>(rows.size() / 200, 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The last three rows are kept whatever the stride, since the rules change at the last
        // level and the one before it.
        if (i % stride != 0 && i + 3 < rows.size())
            continue;
        points.push_back(rows[i] - 1);
        points.push_back(rows[i]);
        points.push_back(rows[i] + 1);
    }
    return points;
}

TEST_P(PawnLookupSearch, MatchesThePlainDefinitionAtEveryEdge)
{
    const std::vector<std::int32_t>& rows = GetParam().rows;
    std::vector<std::int32_t> cells = rows;
    cells.push_back(kLimit);
    const int most_steps = ceil_log2(rows.size());
    for (const std::int32_t points : probes(rows)) {
        // A fresh object per point, so steps and highest_index belong to this one search.
        PawnSearch level_search{cells};
        EXPECT_EQ(level_search.level_for(points), brute_level(rows, points)) << "points " << points;
        EXPECT_LE(level_search.steps, most_steps) << "points " << points;
        EXPECT_LT(level_search.highest_index, std::max<std::int32_t>(static_cast<std::int32_t>(rows.size()), 1))
            << "points " << points << ": the search reached the closing entry";
        PawnSearch next_search{cells};
        EXPECT_EQ(next_search.xp_to_next(points), brute_to_next(rows, points)) << "points " << points;
    }
}

// Every scale a bar might use, the ends of the cell and the negative ones
// (counted as 0), against the plain definition.
TEST_P(PawnLookupSearch, ProgressMatchesThePlainDefinition)
{
    const std::vector<std::int32_t>& rows = GetParam().rows;
    std::vector<std::int32_t> cells = rows;
    cells.push_back(kLimit);
    for (const std::int32_t scale : {kCellMin, -1, 0, 1, 7, 100, 1000, 65536, kLimit, kCellMax}) {
        for (const std::int32_t points : probes(rows)) {
            PawnSearch search{cells};
            const std::int32_t got = search.progress(points, scale);
            EXPECT_EQ(got, brute_progress(rows, points, scale)) << "points " << points << ", scale " << scale;
            EXPECT_GE(got, 0);
            EXPECT_LE(got, std::max(scale, 0));
        }
    }
}

// Every level that matters (each row's, the last ones, past them, the ends
// of the cell) and gains between every pair of a spread of the edge points.
TEST_P(PawnLookupSearch, HelpersMatchThePlainDefinitions)
{
    const std::vector<std::int32_t>& rows = GetParam().rows;
    std::vector<std::int32_t> cells = rows;
    cells.push_back(kLimit);
    const auto n = static_cast<std::int32_t>(rows.size());
    std::vector<std::int32_t> levels = {kCellMin, kCellMin + 1, -2, -1, 0, 1, 2, n - 3, n - 2, n - 1,
                                        n, n + 1, kCellMax - 2, kCellMax - 1, kCellMax};
    for (std::int32_t level = 0; level < n; level += std::max<std::int32_t>(n / 300, 1))
        levels.push_back(level);
    for (const std::int32_t level : levels) {
        PawnSearch search{cells};
        const std::int32_t row = search.xp_for_level(level);
        EXPECT_EQ(row, brute_row(rows, level)) << "level " << level;
        EXPECT_LT(search.highest_index, std::max<std::int32_t>(n, 1)) << "level " << level;
        const std::int32_t span = search.level_span(level);
        EXPECT_EQ(span, brute_span(rows, level)) << "level " << level;
        // The same object served both calls, so this bounds the reads of xp_for_level and
        // level_span together.
        EXPECT_LT(search.highest_index, std::max<std::int32_t>(n, 1)) << "level " << level;
    }
    const std::vector<std::int32_t> points = probes(rows);
    for (const std::int32_t p : points) {
        PawnSearch search{cells};
        const std::int32_t into = search.xp_into_level(p);
        EXPECT_EQ(into, brute_into(rows, p)) << "points " << p;
        EXPECT_GE(into, 0) << "points " << p;
        // "350 / 1200 XP": never more into a level than it spans, but at the last one.
        const std::int32_t span = search.level_span(search.level_for(p));
        // span is 0 only at the last level: level_for picks the last of equal rows, so a reached
        // level below the top has a higher row after it.
        if (span != 0) {
            EXPECT_LT(into, span) << "points " << p;
        }
    }
    // The points aren't sorted, so the pairs include rises, falls and equal points; the stride
    // keeps the number of pairs small.
    const std::size_t stride = std::max<std::size_t>(points.size() / 60, 1);
    for (std::size_t i = 0; i < points.size(); i += stride) {
        for (std::size_t j = 0; j < points.size(); j += stride) {
            PawnSearch search{cells};
            EXPECT_EQ(search.levels_gained(points[i], points[j]), brute_gained(rows, points[i], points[j]))
                << points[i] << " to " << points[j];
        }
    }
}

// Sixteen and seventeen levels sit on either side of the step limit's rise from 4 to 5. The tables
// with equal rows check that the last of them is chosen, and RowAtTheCap has a last level whose
// row equals the closing entry.
INSTANTIATE_TEST_SUITE_P(
    Tables, PawnLookupSearch,
    ::testing::Values(
        LookupTable{"NoLevels", {}},
        LookupTable{"OneLevel", {0}},
        LookupTable{"TwoLevels", {0, 35}},
        LookupTable{"ThreeLevels", {0, 35, 140}},
        LookupTable{"SlowFour", squares(4, 35)},
        LookupTable{"MultiplierZero", std::vector<std::int32_t>(50, 0)},
        LookupTable{"RepeatedRows", {0, 0, 5, 5, 5, 9, 9}},
        LookupTable{"RowAtTheCap", {0, kLimit}},
        LookupTable{"Sixteen", squares(16, 1)},
        LookupTable{"Seventeen", squares(17, 1)},
        LookupTable{"TwentyOne", squares(21, 1)},
        LookupTable{"FiveHundred", squares(500, 35)},
        LookupTable{"TopRowJustUnderTheCap", squares(32768, 1)},
        LookupTable{"TwoMillionZeroRows", std::vector<std::int32_t>(2'000'000, 0)}),
    CaseName{});

// A few worked by hand, each taking the way it names: the last level, the
// direct division while points * part fits a cell, bit by bit past that.
TEST(PawnLookupProgress, WorkedValuesTakeEachWay)
{
    enum Way { LastLevel, Direct, BitByBit };
    struct Case {
        std::vector<std::int32_t> rows;
        std::int32_t points, scale, progress;
        Way way;
    };
    // With a span of 2^30 - 1 the largest scale leaves part 1, so the direct way still fits:
    // 1073741822 * 2 + 0 = 2147483644. Scale 100 leaves part 100, the product passes a cell, and
    // the loop gives 99.
    const Case cases[] = {
        {{0, 100, 300}, 150, 100, 25, Direct},
        {{0, 100, 300}, 299, 100, 99, Direct},
        {{0, 100, 300}, 300, 100, 100, LastLevel},
        {{0, 100, 300}, kCellMax, 7, 7, LastLevel},
        {{0, 100, 300}, -5, 100, 0, Direct},
        {{0, 3}, 2, 100, 66, Direct},               // rounded down
        {{0, 3}, 1, kCellMax, 715827882, Direct},   // 2^31-1 = 3 * 715827882 + 1
        {{0, kLimit - 1}, kLimit - 2, kCellMax, 2147483644, Direct},  // part 1
        {{0, kLimit - 1}, kLimit - 2, 100, 99, BitByBit},
        {{0, kLimit - 1}, kLimit - 2, kLimit - 2, 1073741821, BitByBit},
        {{0, 1, kLimit}, kLimit - 2, kLimit - 3, 1073741819, BitByBit},  // from row 1
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> cells = c.rows;
        cells.push_back(kLimit);
        PawnSearch search{cells};
        const std::int32_t got = search.progress(c.points, c.scale);
        const std::string which = std::to_string(c.points) + " of " + std::to_string(c.rows.back()) +
                                  ", scale " + std::to_string(c.scale);
        EXPECT_EQ(got, c.progress) << which;
        EXPECT_EQ(got, brute_progress(c.rows, c.points, c.scale)) << which;
        // A single call raises at most one of the counters, so the object must be new for each
        // case.
        const Way way = search.fast_paths ? Direct : search.bit_paths ? BitByBit : LastLevel;
        EXPECT_EQ(way, c.way) << which;
    }
}

// The helpers worked by hand on a small table and on none.
TEST(PawnLookupHelpers, WorkedValues)
{
    enum Helper { Gained, ForLevel, Into, Span };
    struct Case {
        std::vector<std::int32_t> rows;
        Helper helper;
        std::int32_t a, b, expected;
    };
    const std::vector<std::int32_t> three = {0, 100, 300};
    // For 50 to 300 over rows 0, 100, 300 the levels are 0 and 2, a gain of 2. The cases without
    // rows check that the closing entry never serves as a level.
    const Case cases[] = {
        {three, Gained, 50, 300, 2},
        {three, Gained, 99, 100, 1},
        {three, Gained, 300, 50, 0},          // points fell
        {three, Gained, -500, 150, 1},        // below 0 counts as 0
        {three, Gained, kCellMin, kCellMax, 2},
        {three, Gained, 150, 299, 0},
        {three, ForLevel, -1, 0, 0},
        {three, ForLevel, 1, 0, 100},
        {three, ForLevel, 2, 0, 300},
        {three, ForLevel, 3, 0, 300},         // past the top: the top row
        {three, ForLevel, kCellMax, 0, 300},
        {three, Into, 350, 0, 50},            // past the top row, still counted
        {three, Into, 150, 0, 50},
        {three, Into, -7, 0, 0},
        {three, Into, kCellMax, 0, kCellMax - 300},
        {three, Span, 0, 0, 100},
        {three, Span, 1, 0, 200},
        {three, Span, 2, 0, 0},               // the top level
        {three, Span, -3, 0, 100},
        {three, Span, kCellMax, 0, 0},
        {{}, ForLevel, 5, 0, 0},
        {{}, Into, 7, 0, 7},
        {{}, Span, 0, 0, 0},
        {{}, Gained, 0, kCellMax, 0},
        {{0, kLimit}, Span, 0, 0, kLimit},    // the widest level
        {{0, kLimit}, Into, kCellMax, 0, kCellMax - kLimit},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> cells = c.rows;
        cells.push_back(kLimit);
        PawnSearch search{cells};
        const std::int32_t got = c.helper == Gained     ? search.levels_gained(c.a, c.b)
                                 : c.helper == ForLevel ? search.xp_for_level(c.a)
                                 : c.helper == Into     ? search.xp_into_level(c.a)
                                                        : search.level_span(c.a);
        EXPECT_EQ(got, c.expected) << "helper " << c.helper << " of " << c.a << ", " << c.b
                                   << " over " << c.rows.size() << " rows";
    }
}

}  // namespace
