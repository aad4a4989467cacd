/*
 * Checks the texts built for a table as a Pawn array, a Pawn include, JSON and CSV. Complete texts
 * are compared byte for byte, and the size reported by build_text and check_text is then held
 * against what was really written, since the budget tests and max_fitting_text_levels depend on
 * it. Refusals are tested with an output string preset to "kept", which must come back unchanged.
 * The last parts recompute the include's fingerprint on their own, and check which array names
 * each form takes and how forms map to names and extensions.
 */
#include "writers/formats.h"
#include "writers/name_clashes.h"
#include "writers/pawn_lookup.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace xptable;

// ---- Complete texts, written out by hand ---------------------------------

struct FormatCase {
    const char* name;
    TextRequest request;
    const char* text;
};

// GoogleTest finds this overload by the argument's type and prints the short name of a failing
// case instead of the whole request.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, MatchesByteForByte)
{
    const FormatCase& c = GetParam();
    std::string out;
    const TableResult r = build_text(c.request, out);
    // ASSERT and not EXPECT: without a built text the comparisons below would only add noise to
    // the real failure.
    ASSERT_EQ(r.status, TableStatus::Built);
    // An include ends with the lookup functions for its array.
    const std::string lookup =
        c.request.format == Format::Include
            ? pawn_lookup_functions(c.request.name) + pawn_progress_functions(c.request.name)
            : "";
    // Only the part before the functions is written by hand in the table. The functions come from
    // the same generators the writer has, so this shows that they are appended, in this order, and
    // not that their code is right.
    EXPECT_EQ(out, c.text + lookup);
    EXPECT_EQ(r.text_size, out.size()) << "the size worked out before writing must be exact";
}

// Takes its request by value and returns the changed copy, so it can wrap scaled_table inside an
// initialiser.
TableRequest with_semicolon(TableRequest r)
{
    r.semicolon = true;
    return r;
}

// The squares of 0 to 19 fill the first line with twenty entries; 400, the row of level 20, starts
// the second, and the closing entry follows it without a comma.
constexpr char kFast21[] =
    "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
    "400,1073741824";

// An array has one entry more than it has levels, for the closing 1073741824. A row is level
// squared times the speed's factor (fast 1, normal 3, slow 5) times the multiplier: slow at
// multiplier 7 gives 3 * 3 * 5 * 7 = 315 at level 3, the last of 4 levels. A request that gives
// only the table means the Pawn form under the name LevelXP.
const FormatCase kFormatTexts[] = {
    {"pawn_default_is_the_window_text", {scaled_table(kNormal, 10, 100)},
     "new LevelXP[11] = {\n0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}"},
    {"pawn_named", {scaled_table(kFast, 21, 1), Format::Pawn, "Xp"},
     "new Xp[22] = {\n0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "400,1073741824}"},
    {"inc_named_with_version", {scaled_table(kSlow, 4, 7), Format::Include, "Xp", "1.2.3"},
     "// Xp: experience per level, speed slow, levels 4, multiplier 7; made by exptable 1.2.3\n"
     "// Made again with: exptable --speed slow --levels 4 --multiplier 7 --format inc --name Xp\n"
     "#if defined _exptable_Xp\n"
     "\t#if !defined _exptable_Xp_fp\n"
     "\t\t#error Xp: the Xp included before is from an older exptable, without a fingerprint; "
     "make both with this one, or give one of them another name\n"
     "\t#elseif _exptable_Xp_fp != 0xaa6e46e8\n"
     "\t\t#error Xp: these rows (fingerprint 0xaa6e46e8) are not those of the Xp included before; "
     "give one of the two tables another name\n"
     "\t#endif\n"
     "\t#endinput\n"
     "#endif\n"
     "#define _exptable_Xp\n"
     "#define _exptable_Xp_fp 0xaa6e46e8\n"
     "\n"
     "#define Xp_LEVELS 4\n"
     "#define Xp_MAX_LEVEL 3\n"
     "\n"
     "stock const Xp[5] = {\n"
     "0,35,140,315,1073741824};\n"},
    {"inc_twenty_levels_without_version", {scaled_table(kFast, 20, 1), Format::Include},
     "// LevelXP: experience per level, speed fast, levels 20, multiplier 1\n"
     "// Made again with: exptable --speed fast --levels 20 --multiplier 1 --format inc\n"
     "#if defined _exptable_LevelXP\n"
     "\t#if !defined _exptable_LevelXP_fp\n"
     "\t\t#error LevelXP: the LevelXP included before is from an older exptable, without a fingerprint; "
     "make both with this one, or give one of them another name\n"
     "\t#elseif _exptable_LevelXP_fp != 0x48b648d9\n"
     "\t\t#error LevelXP: these rows (fingerprint 0x48b648d9) are not those of the LevelXP included before; "
     "give one of the two tables another name\n"
     "\t#endif\n"
     "\t#endinput\n"
     "#endif\n"
     "#define _exptable_LevelXP\n"
     "#define _exptable_LevelXP_fp 0x48b648d9\n"
     "\n"
     "#define LevelXP_LEVELS 20\n"
     "#define LevelXP_MAX_LEVEL 19\n"
     "\n"
     "stock const LevelXP[21] = {\n"
     "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "1073741824};\n"},
    {"inc_zero_levels", {scaled_table(kNormal, 0, 5), Format::Include, "L0"},
     "// L0: experience per level, speed normal, levels 0, multiplier 5\n"
     "// Made again with: exptable --speed normal --levels 0 --multiplier 5 --format inc --name L0\n"
     "#if defined _exptable_L0\n"
     "\t#if !defined _exptable_L0_fp\n"
     "\t\t#error L0: the L0 included before is from an older exptable, without a fingerprint; "
     "make both with this one, or give one of them another name\n"
     "\t#elseif _exptable_L0_fp != 0x7147e972\n"
     "\t\t#error L0: these rows (fingerprint 0x7147e972) are not those of the L0 included before; "
     "give one of the two tables another name\n"
     "\t#endif\n"
     "\t#endinput\n"
     "#endif\n"
     "#define _exptable_L0\n"
     "#define _exptable_L0_fp 0x7147e972\n"
     "\n"
     "#define L0_LEVELS 0\n#define L0_MAX_LEVEL (-1)\n\nstock const L0[1] = {\n1073741824};\n"},
    {"json_normal", {scaled_table(kNormal, 3, 100), Format::Json},
     "{\"speed\":\"normal\",\"levels\":3,\"multiplier\":100,\"curve\":\"quadratic\",\"limit\":1073741824,"
     "\"xp\":[0,300,1200,1073741824]}\n"},
    {"json_zero_levels", {scaled_table(kFast, 0, 0), Format::Json},
     "{\"speed\":\"fast\",\"levels\":0,\"multiplier\":0,\"curve\":\"quadratic\",\"limit\":1073741824,"
     "\"xp\":[1073741824]}\n"},
    // A design file: the name and the semicolon are kept, to make it again.
    {"json_multiplier_zero_keeps_the_name", {scaled_table(kSlow, 2, 0), Format::Json, "Other"},
     "{\"speed\":\"slow\",\"levels\":2,\"multiplier\":0,\"curve\":\"quadratic\",\"name\":\"Other\","
     "\"limit\":1073741824,\"xp\":[0,0,1073741824]}\n"},
    {"json_keeps_the_semicolon", {with_semicolon(scaled_table(kSlow, 2, 1)), Format::Json},
     "{\"speed\":\"slow\",\"levels\":2,\"multiplier\":1,\"curve\":\"quadratic\",\"semicolon\":true,"
     "\"limit\":1073741824,\"xp\":[0,5,1073741824]}\n"},
    // CSV holds the levels only: the closing entry is no level to chart.
    {"csv_slow", {scaled_table(kSlow, 4, 7), Format::Csv},
     "level,xp\r\n0,0\r\n1,35\r\n2,140\r\n3,315\r\n"},
    // No level: the closing row, so the text reads back as the table it is.
    {"csv_zero_levels", {scaled_table(kNormal, 0, 9), Format::Csv}, "level,xp\r\n0,1073741824\r\n"},
    // Level numbers cross a decade (9 -> 10) as the values do.
    {"csv_eleven_levels_x0", {scaled_table(kFast, 11, 0), Format::Csv},
     "level,xp\r\n0,0\r\n1,0\r\n2,0\r\n3,0\r\n4,0\r\n5,0\r\n6,0\r\n7,0\r\n8,0\r\n9,0\r\n"
     "10,0\r\n"},
    // The window writes no semicolon; the include always has one.
    {"pawn_semicolon", {with_semicolon(scaled_table(kSlow, 4, 7))},
     "new LevelXP[5] = {\n0,35,140,315,1073741824};"},
};
INSTANTIATE_TEST_SUITE_P(Examples, FormatTextTest, ::testing::ValuesIn(kFormatTexts),
                         CaseName());

TEST(FormatText, NineteenToTwentyOneLevelsInEveryForm)
{
    // The Pawn forms break lines after 20 entries; JSON and CSV have their own shape.
    for (int levels : {19, 20, 21}) {
        std::string pawn, inc, json, csv;
        const TableRequest table = scaled_table(kFast, levels, 1);
        ASSERT_EQ(build_text({table}, pawn).status, TableStatus::Built);
        ASSERT_EQ(build_text({table, Format::Include}, inc).status, TableStatus::Built);
        ASSERT_EQ(build_text({table, Format::Json}, json).status, TableStatus::Built);
        ASSERT_EQ(build_text({table, Format::Csv}, csv).status, TableStatus::Built);
        // What follows the opening brace: a line feed, the entries and the closing brace.
        const std::string entries = pawn.substr(pawn.find('{') + 1);
        // "] = {" is five characters, so the slice starts right after the brace. The include ends
        // its array with "};" and a line feed where the Pawn text has "}" alone, hence two
        // characters more.
        EXPECT_EQ(inc.substr(inc.find("] = {") + 5, entries.size() + 2),
                  entries.substr(0, entries.size() - 1) + "};\n");
        // One line for the header and one for each level; the closing entry gets no line when
        // there are levels.
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), levels + 1);
        // The search starts at size - 2, the carriage return of the last row, to skip that row's
        // own line feed and find the one before it. With 20 levels the slice is "19,361" and its
        // line end.
        EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1),
                  std::to_string(levels - 1) + "," + std::to_string((levels - 1) * (levels - 1)) +
                      "\r\n");
        EXPECT_NE(json.find(",\"xp\":[0,1,4,"), std::string::npos);
        // Only this count has its entries written out in full, as the first one that needs a
        // second line.
        if (levels == 21) {
            EXPECT_EQ(entries, "\n" + std::string(kFast21) + "}");
        }
    }
}

// ---- Refusals: the same rows whatever the form -------------------------------

constexpr Format kForms[] = {Format::Pawn, Format::Include, Format::Json, Format::Csv};

TEST(FormatRefusals, EveryFormRefusesTheRowsThePawnTableRefuses)
{
    // 32769 levels end at level 32768, whose square is 1073741824, the closing entry itself. With
    // the slow factor 5 the multiplier 858993460 makes 4294967300, which would wrap to 4 in 32
    // bits; it is refused even for a single level, whose row is 0.
    const struct {
        const char* why;
        TableRequest request;
    } refused[] = {
        {"over the limit", scaled_table(kFast, 32769, 1)},
        {"wrapping multiplier", scaled_table(kSlow, 1, 858993460)},
        {"unknown speed", scaled_table(0, 3, 10)},
        {"negative levels", scaled_table(kFast, -1, 10)},
    };
    for (const auto& c : refused) {
        std::string pawn = "kept";
        // build_table sets the expected answer, so a form is compared with the table's own refusal
        // and not with a status repeated here.
        const TableResult expected = build_table(c.request, pawn);
        // Stops if a case is not refused at all, as the comparisons below would then say nothing
        // about refusals.
        ASSERT_NE(expected.status, TableStatus::Built) << c.why;
        for (Format f : kForms) {
            std::string out = "kept";
            // "Other" is a valid name in every form, so the table is the only reason left to
            // refuse.
            const TableResult r = build_text({c.request, f, "Other"}, out);
            EXPECT_EQ(r.status, expected.status) << c.why << " as " << format_name(f);
            EXPECT_EQ(r.failed_level, expected.failed_level) << c.why << " as " << format_name(f);
            EXPECT_EQ(out, "kept") << c.why << " as " << format_name(f);
            EXPECT_EQ(check_text({c.request, f, "Other"}).status, expected.status) << c.why;
        }
    }
}

// ---- The text budget, counted on each form's own text -------------------------

// The size worked out before writing is exact, the name included: a budget
// of that size builds the text, one byte less refuses it (telling the
// size), and check_text says the same without building anything.
TEST(FormatBudget, EachFormFitsExactlyItsOwnSize)
{
    // The counts sit where the text changes shape: no level, one level, 20 and 21 on either side
    // of a line break, and longer tables in which the level numbers gain digits. The semicolon
    // adds bytes of its own in some forms.
    const TableRequest requests[] = {
        scaled_table(kFast, 0, 5),    scaled_table(kNormal, 1, 7),
        scaled_table(kFast, 20, 1),   scaled_table(kFast, 21, 1),
        scaled_table(kSlow, 1000, 3), scaled_table(kFast, 5000, 0),
        with_semicolon(scaled_table(kNormal, 10, 100)),
    };
    for (const TableRequest& request : requests)
        for (Format f : kForms)
            for (const char* name : {"LevelXP", "ALongerArrayName18"}) {
                // The second name has 18 characters, the most an include takes, so it passes the
                // name check in all four forms.
                const TextRequest t{request, f, name};
                const std::string what = std::string(format_name(f)) + " " + name + " levels " +
                                         std::to_string(request.levels);
                std::string out;
                // The largest possible budget takes the limit out of play, so out.size() is the
                // plain size of the text.
                ASSERT_EQ(build_text(t, out, UINT64_MAX).status, TableStatus::Built) << what;
                const TableResult fits = check_text(t, out.size());
                EXPECT_EQ(fits.status, TableStatus::Built) << what;
                EXPECT_EQ(fits.text_size, out.size()) << what;
                std::string kept = "kept";
                // One byte short: the refusal must still report the full size, so a caller can
                // tell how much was needed, and must leave the output alone.
                const TableResult over = build_text(t, kept, out.size() - 1);
                EXPECT_EQ(over.status, TableStatus::TooLarge) << what;
                EXPECT_EQ(over.text_size, out.size()) << what;
                EXPECT_EQ(kept, "kept") << what;
                EXPECT_EQ(check_text(t, out.size() - 1).status, TableStatus::TooLarge) << what;
            }
}

// Against every level count in turn: the most levels that fit in each form.
TEST(FormatBudget, MostFittingLevelsInEachForm)
{
    for (const TableRequest& request : {scaled_table(kFast, 400, 0), scaled_table(kSlow, 400, 3)})
        for (Format f : kForms) {
            TextRequest t{request, f};
            t.table.levels = 150;
            // Five bytes to spare make the answer differ from form to form. In the Pawn array at
            // multiplier 0 a level costs the two bytes of "0,", so 152 levels fit and the 153rd
            // does not.
            const std::uint64_t budget = check_text(t).text_size + 5;
            std::int32_t most = -1;
            for (std::int32_t levels = 0; levels <= request.levels; ++levels) {
                t.table.levels = levels;
                if (check_text(t, budget).status == TableStatus::Built) {
                    // Each count that fits must follow directly on the last one that did. A gap
                    // would mean that size does not grow steadily with levels, and "the most that
                    // fit" would have no single meaning.
                    EXPECT_EQ(most, levels - 1) << format_name(f) << ": fits again at " << levels;
                    most = levels;
                }
            }
            // 150 levels fit by the way the budget was made, so a smaller result means the walk
            // itself went wrong.
            ASSERT_GE(most, 150);
            // The request's own 400 levels are the ceiling of the search; the answer has to equal
            // the one found by trying every count.
            EXPECT_EQ(max_fitting_text_levels({request, f}, budget), most) << format_name(f);
        }
}

TEST(FormatBudget, DefaultBudgetAtMultiplierZero)
{
    // Multiplier 0 makes every row 0, so no level count runs into the XP limit and the text size
    // alone decides.
    const TableRequest all = scaled_table(kFast, 2147483647, 0);
    // The window's array: what the core alone says.
    EXPECT_EQ(max_fitting_text_levels({all}), 16367998);
    // JSON has no line feeds and fits more; CSV's level numbers fit far fewer
    // (it was once counted as the array, and a 16-million-level CSV took 180 MB).
    EXPECT_GT(max_fitting_text_levels({all, Format::Json}), 16367998);
    // A CSV row carries its level number: "3000000,0" with its line end is 11 bytes, against
    // little more than two for an entry of the array.
    EXPECT_LT(max_fitting_text_levels({all, Format::Csv}), 3200000);
    for (Format f : kForms) {
        TextRequest t{all, f};
        // The count passed in is the ceiling, here the largest 32-bit one, and is replaced by the
        // count that fits.
        t.table.levels = max_fitting_text_levels(t);
        const TableResult fits = check_text(t);
        EXPECT_EQ(fits.status, TableStatus::Built) << format_name(f);
        EXPECT_LE(fits.text_size, kTextBudget) << format_name(f);
        // One level more must fail, which shows that the count is the largest and not merely one
        // that fits.
        ++t.table.levels;
        EXPECT_EQ(check_text(t).status, TableStatus::TooLarge) << format_name(f);
    }
}

TEST(FormatRefusals, BadNameBuildsNothing)
{
    // Shared by both calls and checked once at the end, so neither refusal may touch it. A keyword
    // and an empty name end in the same BadRequest.
    std::string out = "kept";
    EXPECT_EQ(build_text({scaled_table(kFast, 3, 10), Format::Include, "new"}, out).status,
              TableStatus::BadRequest);
    EXPECT_EQ(build_text({scaled_table(kFast, 3, 10), Format::Pawn, ""}, out).status,
              TableStatus::BadRequest);
    EXPECT_EQ(out, "kept");
}

// Between chosen ends with rows of ten digits from level 1 on, the count that
// fits is known without a walk, and exactly: the CSV's closing row is there
// only when the last level needs the limit itself (a curve that turns there,
// so the closing entry stays within it).
TEST(FormatBudget, MostFittingLevelsBetweenEndsInCsv)
{
    // The third curve, 3998*level - level^2, peaks at 1999, the last of 2000 levels: 3996001 there
    // and 3996000 one step on. Its last row can therefore be 1073741824 itself without the closing
    // entry having to go higher.
    const struct {
        std::uint32_t last;
        int round;
        const char* formula;  // the shape; linear without one
        bool closing;
    } cases[] = {{1073000000, 0, nullptr, false},
                 {1073000000, 9, nullptr, false},
                 {1073741824, 0, "3998*level - level^2", true}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.last) + " round " + std::to_string(c.round);
        const Shape shape = c.formula ? formula_shape(c.formula) : Shape{shape::Linear{}};
        TextRequest t{{.source = Between{.shape = shape, .first = 1000000000, .last = c.last},
                       .levels = 2000,
                       .round = c.round},
                      Format::Csv};
        std::string out;
        ASSERT_EQ(build_text(t, out, UINT64_MAX).status, TableStatus::Built) << what;
        // 2000 is the number after the last level, 1999, so this line can only be the closing row.
        EXPECT_EQ(out.ends_with("2000,1073741824\r\n"), c.closing) << what;
        // The budget this table needs: exactly its count fits.
        EXPECT_EQ(max_fitting_text_levels(t, out.size()), 2000) << what;
        // With 2000 asked for, the request itself could have capped the answer. Asking for 3000
        // shows that the budget is what stops it at 2000.
        t.table.levels = 3000;
        EXPECT_EQ(max_fitting_text_levels(t, out.size()), 2000) << what;
    }
}

// ---- The include's fingerprint -------------------------------------------------

// 32-bit FNV-1a, as published: offset basis 2166136261, prime 16777619.
std::uint32_t fnv1a(std::string_view bytes)
{
    // The xor comes before the multiplication, which is what sets 1a apart from plain FNV-1. The
    // sum relies on unsigned 32-bit wrap, and the bytes are read as unsigned char so that one
    // above 127 is not sign-extended.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : bytes)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

std::string include_of(const TableRequest& table, std::string_view name = "Xp")
{
    std::string out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a string.
    EXPECT_EQ(build_text({table, Format::Include, name}, out).status, TableStatus::Built);
    return out;
}

// The guard's value: "0x" and eight hex digits.
std::string fingerprint_of(const std::string& include, std::string_view name = "Xp")
{
    // The "_fp " with its blank keeps the search off the plain guard define, which starts with the
    // same characters. An include without the define gives an empty string.
    const std::string define = "#define _exptable_" + std::string(name) + "_fp ";
    const std::size_t at = include.find(define);
    return at == std::string::npos ? "" : include.substr(at + define.size(), 10);
}

std::string hex(std::uint32_t v)
{
    // "0x", eight digits and the terminating NUL make 11. The digits are padded with zeros, so the
    // text has the ten characters that fingerprint_of cuts out.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(v));
    return text;
}

TEST(IncludeFingerprint, IsTheHashOfTheEntriesWithoutLineBreaks)
{
    // 1000 levels: 50 lines of entries, with the closing one.
    const std::string inc = include_of(scaled_table(kSlow, 1000, 3));
    // Built from the formula and not cut out of the include, so wrong entries and a wrong hash
    // cannot cancel out. The commas count towards the hash, and the closing entry has none after
    // it.
    std::string entries;
    for (std::int64_t i = 0; i < 1000; ++i)
        entries += std::to_string(i * i * 5 * 3) + ",";  // slow is 5 a square
    entries += "1073741824";
    const std::string fp = hex(fnv1a(entries));
    EXPECT_EQ(fingerprint_of(inc), fp);
    // The same value where the second include compares and refuses.
    EXPECT_NE(inc.find("\t#elseif _exptable_Xp_fp != " + fp + "\n\t\t#error Xp: these rows (fingerprint " +
                       fp + ")"),
              std::string::npos);
    EXPECT_EQ(inc.find('?'), std::string::npos);
}

TEST(IncludeFingerprint, FollowsTheRowsOnly)
{
    // The reference for the rest of the test: 30 levels at the fast speed with multiplier 2, so
    // level 17 is 578.
    const std::string fast = fingerprint_of(include_of(scaled_table(kFast, 30, 2)));
    // The same rows brought in, under another name, give the same fingerprint.
    auto rows = std::make_shared<std::vector<std::uint32_t>>();
    for (std::uint32_t i = 0; i < 30; ++i)
        rows->push_back(i * i * 2);
    // Only the 30 level rows are handed over; the closing entry is not among them, though the
    // fingerprint covers it.
    const TableRequest imported{.source = Imported{rows, "Old"}, .levels = 30};
    EXPECT_EQ(fingerprint_of(include_of(imported, "Other"), "Other"), fast);
    EXPECT_EQ(fingerprint_of(include_of(scaled_table(kFast, 30, 2), "Yp"), "Yp"), fast);
    // One row changed, one level more or less, another multiplier: another one.
    (*rows)[17] += 1;
    // Level 17 is now 579 in place of 578. The request was made before the change, so this check
    // relies on it sharing the vector through the pointer and not holding a copy.
    EXPECT_NE(fingerprint_of(include_of(imported)), fast);
    EXPECT_NE(fingerprint_of(include_of(scaled_table(kFast, 31, 2))), fast);
    EXPECT_NE(fingerprint_of(include_of(scaled_table(kFast, 29, 2))), fast);
    EXPECT_NE(fingerprint_of(include_of(scaled_table(kFast, 30, 3))), fast);
}

// ---- Names and format names ---------------------------------------------------

struct NameCase {
    const char* name;
    const char* text;
    NameStatus status;
    // Rows of the table that leave this out are checked by the rules for a plain Pawn array.
    Format format = Format::Pawn;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ArrayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ArrayNameTest, Checked)
{
    EXPECT_EQ(check_array_name(GetParam().text, GetParam().format), GetParam().status);
}

// The limits are tested on both sides: 31 characters pass and 32 do not; for an include 18 pass,
// as "_LevelsGained" adds 13 to make 31, and 19 do not. The same long name may be fine as JSON.
// Keywords and clashes match by exact case, so "New" and "String" are allowed.
const NameCase kNames[] = {
    {"default", "LevelXP", NameStatus::Ok},
    {"underscore_first", "_xp", NameStatus::Ok},
    {"digits_after_first", "Xp2", NameStatus::Ok},
    {"longest", "A234567890123456789012345678901", NameStatus::Ok},
    {"one_too_long", "A2345678901234567890123456789012", NameStatus::TooLong},
    {"empty", "", NameStatus::Empty},
    {"digit_first", "2xp", NameStatus::BadCharacter},
    {"dash", "level-xp", NameStatus::BadCharacter},
    {"blank", "Level XP", NameStatus::BadCharacter},
    {"at_sign", "@xp", NameStatus::BadCharacter},
    {"bracket_injection", "x[1];new y", NameStatus::BadCharacter},
    {"polish_letter", "Mno\xc5\xbcnik", NameStatus::BadCharacter},
    {"keyword_new", "new", NameStatus::Keyword},
    {"keyword_sizeof", "sizeof", NameStatus::Keyword},
    {"keyword_case_matters", "New", NameStatus::Ok},
    {"placeholder_alone", "_", NameStatus::Keyword},
    {"double_underscore", "__", NameStatus::Ok},
    {"predefined_constant", "cellmax", NameStatus::Keyword},
    {"predefined_true", "true", NameStatus::Keyword},
    // "NAME_LevelsGained" must fit 31 characters, or Pawn cuts the function's name.
    {"include_longest", "A23456789012345678", NameStatus::Ok, Format::Include},
    {"include_one_too_long", "A234567890123456789", NameStatus::TooLongForInclude,
     Format::Include},
    {"include_rules_still_apply", "2xp", NameStatus::BadCharacter, Format::Include},
    {"too_long_for_include_fine_for_json", "A234567890123456789012", NameStatus::Ok,
     Format::Json},
    // Pawn takes these, a gamemode breaks on them (writers/name_clashes.cpp).
    {"float_native", "float", NameStatus::Clashes},
    {"float_native_case_matters", "Float", NameStatus::Ok},
    {"compiler_constant", "__optimization", NameStatus::Clashes},
    {"compiler_constant_british", "__optimisation", NameStatus::Clashes, Format::Include},
    {"gamemode_local", "string", NameStatus::Clashes, Format::Include},
    {"gamemode_local_in_plain_array", "playerid", NameStatus::Clashes},
    {"gamemode_local_case_matters", "String", NameStatus::Ok},
};
INSTANTIATE_TEST_SUITE_P(Names, ArrayNameTest, ::testing::ValuesIn(kNames), CaseName());

// Every name of the list is refused in both Pawn forms, and its reason names
// it and where it comes from, in both languages.
TEST(NameClashes, EveryOneRefusedWithItsReason)
{
    // Keeps the loop from passing on an empty or nearly empty list.
    ASSERT_GE(name_clashes().size(), 4u);
    for (const NameClash& clash : name_clashes()) {
        const std::string name(clash.name);
        EXPECT_EQ(check_array_name(name, Format::Pawn), NameStatus::Clashes) << name;
        EXPECT_EQ(check_array_name(name, Format::Include), NameStatus::Clashes) << name;
        // Compares addresses: the lookup has to return the entry of the list itself. That needs
        // each name to be listed once and the list to stay in place between calls.
        EXPECT_EQ(find_name_clash(name), &clash) << name;
        // Only the names that clash with a gamemode's local variable say where they come from; for
        // the other kinds the field stays empty.
        EXPECT_EQ(clash.kind == NameClash::GamemodeLocal, !clash.where.empty()) << name;
        for (const Language language : {Language::Polish, Language::English}) {
            const std::string why = describe(clash, language);
            EXPECT_NE(why.find(name), std::string::npos) << why;
            // What the reason must mention depends on the kind: the native's name, the compiler's
            // version, or the place stored in the entry.
            EXPECT_NE(why.find(clash.kind == NameClash::FloatNative        ? "float"
                               : clash.kind == NameClash::CompilerConstant ? "3.10.11"
                                                                           : clash.where),
                      std::string::npos)
                << why;
            EXPECT_EQ(why.find('{'), std::string::npos) << why;
        }
    }
    std::string out = "kept";
    EXPECT_EQ(build_text({scaled_table(kFast, 3, 10), Format::Include, "string"}, out).status,
              TableStatus::BadRequest);
    EXPECT_EQ(out, "kept");
    // One letter less or more than "string" is no clash: whole names are compared, not beginnings.
    EXPECT_EQ(find_name_clash("strin"), nullptr);
    EXPECT_EQ(find_name_clash("stringx"), nullptr);
}

TEST(FormatNames, RoundTripAndExtensions)
{
    std::vector<std::string_view> names;
    for (Format f : {Format::Pawn, Format::Include, Format::Json, Format::Csv}) {
        // Name and form must convert both ways, so what one part of the program prints another can
        // read back.
        EXPECT_EQ(format_from_name(format_name(f)), f);
        names.push_back(format_name(f));
    }
    // exptable's --help and suggestions offer this list: every form, in order.
    EXPECT_EQ(format_names(), names);
    EXPECT_STREQ(format_extension(Format::Pawn), "pwn");
    EXPECT_STREQ(format_extension(Format::Include), "inc");
    EXPECT_STREQ(format_extension(Format::Json), "json");
    EXPECT_STREQ(format_extension(Format::Csv), "csv");
    // Names are matched in their exact case, and a text that is no form's name gives no value
    // instead of falling back to a default form.
    EXPECT_FALSE(format_from_name("PAWN"));
    EXPECT_FALSE(format_from_name(""));
    EXPECT_FALSE(format_from_name("xml"));
}

}  // namespace
