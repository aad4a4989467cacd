/*
 * Pins the table builder to exact bytes, sizes and failure rows, then checks speed names, the row
 * trace and the rule that fills in a missing scale. The expected values follow from one sum: a row
 * is the speed's factor (1 for Fast, 3 for Normal, 5 for Slow) times the multiplier times the
 * level squared. The last entry is written as 1073741824, which is 2^30 and also the highest value
 * a row may have. Tests of refused requests put a marker text in the output string first, to show
 * that a failure leaves it alone.
 */
#include "table/exp_table.h"
#include "table/scale.h"
#include "writers/formats.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace xptable;

// ---- Complete texts, written out by hand ---------------------------------

struct TextCase {
    const char* name;
    TableRequest request;
    const char* text;
};

// Prints the case name on failure in place of raw bytes; it must share a namespace with the struct
// for GoogleTest to find it.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TableTextTest, MatchesByteForByte)
{
    const TextCase& c = GetParam();
    std::string out;
    const TableResult r = build_table(c.request, out);
    ASSERT_EQ(r.status, TableStatus::Built);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(r.text_size, out.size());
    // The row that the closing entry replaces is checked as well: 3 levels means rows 0 to 3, so 4
    // rows. The cast comes before the addition, so the largest level count could not overflow.
    EXPECT_EQ(r.rows_checked, static_cast<std::uint64_t>(c.request.levels) + 1);
}

// A line takes twenty entries, so these cases sit on both sides of that edge: 19 levels make 20
// entries on one line, and 20 levels push the closing entry to a line of its own. For a worked
// row, Normal with multiplier 100 at level 2 gives 3*100*4 = 1200. With zero levels only the
// closing entry is left.
const TextCase kTexts[] = {
    {"fast_3_levels_x10", scaled_table(kFast, 3, 10), "new LevelXP[4] = {\n0,10,40,1073741824}"},
    {"normal_10_levels_x100", scaled_table(kNormal, 10, 100),
     "new LevelXP[11] = {\n0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}"},
    {"slow_4_levels_x7", scaled_table(kSlow, 4, 7), "new LevelXP[5] = {\n0,35,140,315,1073741824}"},
    {"zero_levels", scaled_table(kNormal, 0, 100), "new LevelXP[1] = {\n1073741824}"},
    {"multiplier_zero", scaled_table(kSlow, 5, 0), "new LevelXP[6] = {\n0,0,0,0,0,1073741824}"},
    {"nineteen_levels_one_line", scaled_table(kFast, 19, 1),
     "new LevelXP[20] = {\n"
     "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,1073741824}"},
    {"twenty_levels_closing_on_own_line", scaled_table(kFast, 20, 1),
     "new LevelXP[21] = {\n"
     "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "1073741824}"},
    {"twenty_one_levels", scaled_table(kFast, 21, 1),
     "new LevelXP[22] = {\n"
     "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "400,1073741824}"},
    // Row 1 is exactly the limit, which passes.
    {"row_equal_to_limit", scaled_table(kFast, 1, 1073741824), "new LevelXP[2] = {\n0,1073741824}"},
};
INSTANTIATE_TEST_SUITE_P(Examples, TableTextTest, ::testing::ValuesIn(kTexts),
                         CaseName());

// ---- Where the limit stops a table ----------------------------------------

struct LimitCase {
    const char* name;
    TableRequest request;
    std::int64_t failed_level;    // -1: the table passes
    std::uint64_t failed_value;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class TableLimitTest : public ::testing::TestWithParam<LimitCase> {};

// One body serves both outcomes: a negative failed_level marks a table that must pass, and that
// branch returns before the failure checks.
TEST_P(TableLimitTest, PassesOrFailsAtTheRightRow)
{
    const LimitCase& c = GetParam();
    std::string out = "previous table";
    const TableResult r = build_table(c.request, out);
    if (c.failed_level < 0) {
        EXPECT_EQ(r.status, TableStatus::Built);
        EXPECT_EQ(out.size(), r.text_size);
        // Eleven characters are the ten digits of the closing entry and the brace.
        EXPECT_EQ(out.substr(out.size() - 11), "1073741824}");
        return;
    }
    EXPECT_EQ(r.status, TableStatus::OverLimit);
    EXPECT_EQ(r.failed_level, c.failed_level);
    EXPECT_EQ(r.failed_value, c.failed_value);
    // Checking stops at the first row over the limit, so the count is that row's number plus one
    // for row 0.
    EXPECT_EQ(r.rows_checked, static_cast<std::uint64_t>(c.failed_level) + 1);
    EXPECT_EQ(out, "previous table") << "a failed table must not replace the last good one";
}

// Each speed has a pair of rows, the last level count that fits and the next one, which fails. A
// row fails only above 2^30, not at it: in fast_wraps_to_0, level 1 is exactly 2^30 and passes,
// and level 2 fails with 2^32. The failed values go beyond 32 bits, so they must be computed and
// reported in 64.
const LimitCase kLimits[] = {
    // 32768^2 = 2^30 exactly; 3 * 18918^2 = 1073672172; 5 * 14654^2 = 1073698580.
    {"fast_largest", scaled_table(kFast, 32768, 1), -1, 0},
    {"fast_one_more", scaled_table(kFast, 32769, 1), 32769, 1073807361},
    {"normal_largest", scaled_table(kNormal, 18918, 1), -1, 0},
    {"normal_one_more", scaled_table(kNormal, 18919, 1), 18919, 1073785683},
    {"slow_largest", scaled_table(kSlow, 14654, 1), -1, 0},
    {"slow_one_more", scaled_table(kSlow, 14655, 1), 14655, 1073845125},
    {"fails_on_first_bad_row_not_last", scaled_table(kFast, 2000000000, 1), 32769, 1073807361},
    {"largest_multiplier", scaled_table(kSlow, 1, 2147483647), 1, 10737418235},
    // Multipliers whose 32-bit products wrap to small values and would pass:
    // 5 * 858993460 = 2^32 + 4, 3 * 1431655766 = 2^32 + 2, 4 * 2^30 = 2^32.
    {"slow_wraps_to_4", scaled_table(kSlow, 1, 858993460), 1, 4294967300},
    {"slow_wraps_to_4_more_levels", scaled_table(kSlow, 50, 858993460), 1, 4294967300},
    {"normal_wraps_to_2", scaled_table(kNormal, 3, 1431655766), 1, 4294967298},
    {"fast_wraps_to_0", scaled_table(kFast, 2, 1073741824), 2, 4294967296},
    {"multiplier_zero_any_levels", scaled_table(kFast, 100000, 0), -1, 0},
};
INSTANTIATE_TEST_SUITE_P(Boundaries, TableLimitTest, ::testing::ValuesIn(kLimits),
                         CaseName());

TEST(TableShape, LargestFastTableHasTwentyEntriesPerLine)
{
    std::string out;
    const TableResult r = build_table(scaled_table(kFast, 32768, 1), out);
    ASSERT_EQ(r.status, TableStatus::Built);
    // Digits of 0^2..32767^2 counted by decade: 281431, plus 32768 commas,
    // 11 for the closing entry, 1639 line feeds and a 22-byte header.
    EXPECT_EQ(out.size(), 315871u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(out.rfind("new LevelXP[32769] = {\n0,1,4,9,", 0), 0u);
    // Row 32760 starts the last line; the closing entry replaces 32768^2.
    EXPECT_EQ(out.substr(out.size() - 100),
              "\n1073217600,1073283121,1073348644,1073414169,"
              "1073479696,1073545225,1073610756,1073676289,1073741824}");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1639);

    // Starts after the header line, which holds no entries.
    std::size_t line_start = out.find('\n') + 1;
    while (line_start < out.size()) {
        // The last line has no line feed, so find returns npos, and min brings it back to the end
        // of the text.
        std::size_t line_end = std::min(out.find('\n', line_start), out.size());
        const auto entries = std::count(out.begin() + static_cast<std::ptrdiff_t>(line_start),
                                        out.begin() + static_cast<std::ptrdiff_t>(line_end), ',');
        const bool last = line_end == out.size();
        // Counts commas, not numbers. A full line ends in a comma and has 20; the last line has
        // rows 32760 to 32767 with a comma each, then the closing entry without one.
        ASSERT_EQ(entries, last ? 8 : 20) << "line at byte " << line_start;
        line_start = line_end + 1;
    }
}

// ---- Size budget and bad requests ------------------------------------------

TEST(TableBudget, TextOverTheBudgetIsRefusedAndKeepsThePreviousTable)
{
    std::string out = "previous table";
    // The 38 bytes are 18 for the header, 1 line feed, 8 for "0,10,40," and 11 for the closing
    // entry.
    TableResult r = build_table(scaled_table(kFast, 3, 10), out, 37);  // the text is 38 bytes
    EXPECT_EQ(r.status, TableStatus::TooLarge);
    EXPECT_EQ(r.text_size, 38u);
    // No row was looked at, so the size is weighed before the rows are checked. The size needed is
    // still reported.
    EXPECT_EQ(r.rows_checked, 0u);
    EXPECT_EQ(out, "previous table");

    // A text of exactly the budget is accepted; only a larger one is refused.
    r = build_table(scaled_table(kFast, 3, 10), out, 38);
    EXPECT_EQ(r.status, TableStatus::Built);
    EXPECT_EQ(out.size(), 38u);
}

TEST(TableBudget, DefaultBudgetBoundaryForMultiplierZero)
{
    // 12 + 8 + 5 header, L/20 + 1 line feeds, 2L for "0,", 11 closing.
    // 16367998 levels: 25 + 818400 + 32735996 + 11 = 33554432, the budget itself.
    EXPECT_EQ(check_text({scaled_table(kFast, 16367998, 0)}).status, TableStatus::Built);
    EXPECT_EQ(check_text({scaled_table(kFast, 16367998, 0)}).text_size, 33554432u);
    // One more level adds just "0,", two bytes, and no new line feed, which takes the size from
    // 33554432 to 33554434.
    const TableResult over = check_text({scaled_table(kFast, 16367999, 0)});
    EXPECT_EQ(over.status, TableStatus::TooLarge);
    EXPECT_EQ(over.text_size, 33554434u);
}

TEST(TableBudget, SizeOfTheLargestRequestIsExactBeyond32Bits)
{
    // Header "new LevelXP[2147483648] = {" (27) + 107374183 line feeds
    // + 2 * 2147483647 + 11.
    const TableResult r = check_text({scaled_table(kFast, 2147483647, 0)}, UINT64_MAX);
    EXPECT_EQ(r.status, TableStatus::Built);
    // This is above 2^32, so a 32-bit size would wrap to a small number and slip under the budget.
    // The array length, 2147483648, does not fit a signed 32-bit integer either.
    EXPECT_EQ(r.text_size, 4402341515u);
    EXPECT_EQ(check_text({scaled_table(kFast, 2147483647, 0)}).status, TableStatus::TooLarge);
}

TEST(TableRequests, BadRequestsBuildNothing)
{
    // Each request has one bad value: a speed on either side of the known ones, a negative level
    // count or a negative multiplier. Zero is valid for the last two, as the tables above show.
    const TableRequest bad[] = {scaled_table(0, 3, 10), scaled_table(4, 3, 10),
                                scaled_table(kFast, -1, 10), scaled_table(kFast, 3, -1)};
    for (const TableRequest& req : bad) {
        std::string out = "kept";
        EXPECT_EQ(build_table(req, out).status, TableStatus::BadRequest);
        EXPECT_EQ(out, "kept");
    }
}

TEST(TableRequests, SpeedNamesRoundTrip)
{
    std::vector<std::string_view> names;
    for (int speed : {kFast, kNormal, kSlow}) {
        // The loop order matters too: speed_names must list the names from fast to slow, just as
        // they are collected here.
        EXPECT_EQ(speed_from_name(speed_name(speed)), speed);
        names.push_back(speed_name(speed));
    }
    EXPECT_EQ(speed_names(), names);  // as exptable offers them
    // STREQ compares the characters of C strings, where EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(speed_name(kNormal), "normal");
    EXPECT_STREQ(speed_name(0), "");
    // Names are case-sensitive, and an unknown one gives 0, which build_table refuses as a speed.
    EXPECT_EQ(speed_from_name("Fast"), 0);
    EXPECT_EQ(speed_from_name(""), 0);
}

// ---- The per-row trace ------------------------------------------------------

std::string traced(int speed, std::uint64_t rows)
{
    std::FILE* f = std::tmpfile();
    // The text returned here matches none of the expected traces, so a missing temporary file
    // shows up as a failure with its cause.
    if (f == nullptr)
        return "<no tmpfile>";
    write_trace(f, speed, rows);
    // Needed between writing and reading the same stream: it flushes what was written and goes
    // back to the start.
    std::rewind(f);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    return text;
}

TEST(Trace, OneLinePerRow)
{
    // Each row is the speed's own number and a line feed, whatever the level, so a trace is twice
    // as many bytes as rows.
    EXPECT_EQ(traced(kNormal, 3), "2\n2\n2\n");
    EXPECT_EQ(traced(kFast, 0), "");
    const std::string many = traced(kSlow, 100001);  // spans several write chunks
    EXPECT_EQ(many.size(), 200002u);
    EXPECT_EQ(std::count(many.begin(), many.end(), '3'), 100001);
    write_trace(nullptr, kFast, 5);  // no stream: nothing happens
}

// ---- The scale from what was given --------------------------------------

struct ScaleCase {
    const char* name;
    Curve curve;
    ScaleGiven given;
    int speed;
    // Empty means that the scale leaves the multiplier open, which differs from a multiplier of 0.
    std::optional<std::int32_t> multiplier;
};

// Fields not named in the braces stay not given. FormulaZeroIsGiven shows why that must differ
// from zero: a multiplier of 0 counts as given and brings in the Normal speed. With nothing given,
// Fast and 1 multiply the formula by 1, so its numbers stay as they are.
const ScaleCase kScales[] = {
    // a formula given none of them: its own numbers
    {"FormulaOwnNumbers", Curve::Formula, {}, kFast, 1},
    {"FormulaTargetChoosesTheMultiplier", Curve::Formula, {.target = 500000}, kFast, std::nullopt},
    // either one given: the speed's factor and the multiplier apply
    {"FormulaMultiplierOnly", Curve::Formula, {.multiplier = 7}, kNormal, 7},
    {"FormulaSpeedOnly", Curve::Formula, {.speed = kSlow}, kSlow, std::nullopt},
    {"FormulaSpeedAndTarget", Curve::Formula, {.speed = kFast, .target = 10}, kFast, std::nullopt},
    {"FormulaBoth", Curve::Formula, {.speed = kSlow, .multiplier = 2}, kSlow, 2},
    {"FormulaZeroIsGiven", Curve::Formula, {.multiplier = 0}, kNormal, 0},
    // an end given: the ends set the table, never the formula's own numbers
    {"FormulaFirstEnd", Curve::Formula, {.first = 10}, kNormal, std::nullopt},
    {"FormulaLastEnd", Curve::Formula, {.last = 1000}, kNormal, std::nullopt},
    // other curves: Normal, and the multiplier only as given
    {"QuadraticNone", Curve::Quadratic, {}, kNormal, std::nullopt},
    {"PowerTarget", Curve::Power, {.target = 10}, kNormal, std::nullopt},
    {"LinearBoth", Curve::Linear, {.speed = kFast, .multiplier = 3}, kFast, 3},
    {"ExponentialMultiplier", Curve::Exponential, {.multiplier = 5}, kNormal, 5},
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, TakesWhatWasGivenAndTheRuleForTheRest)
{
    const ScaleCase& c = GetParam();
    const Scale scale = scale_of(c.curve, c.given);
    EXPECT_EQ(scale.speed, c.speed);
    // Compares two optionals: an empty one equals only another empty one, so a multiplier filled
    // in too early fails the case.
    EXPECT_EQ(scale.multiplier, c.multiplier);
}

INSTANTIATE_TEST_SUITE_P(Scale, ScaleTest, ::testing::ValuesIn(kScales), CaseName());

}  // namespace
