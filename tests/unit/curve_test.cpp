/*
 * Checks the curve arithmetic from single rows up to finished text: fixed answers first, then
 * searches, targets, refusals and output. Parameterised cases live in arrays whose `name` becomes
 * the test name, while the plain tests compare two routes to one answer, such as a row-by-row walk
 * against a limit search. Requests come from scaled_table or its wrapper `shaped`, and pass
 * through row_value, check_table, build_text or build_plot. Levels count from 0, whose value is 0;
 * a table of n levels writes rows 0 to n-1 and closes with the limit, but row n must also pass the
 * limit.
 */
#include "table/curve.h"
#include "table/exp_table.h"
#include "table/field_number.h"
#include "writers/formats.h"
#include "writers/target.h"
#include "writers/plot.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace xptable;

// Exponents and growths are given in hundredths, so Power{250} is 2.5 and Exponential{1250} is
// 12.5 %. `round` counts significant digits, and its default of 0 leaves the values unrounded.
TableRequest shaped(int speed, std::int32_t levels, std::int32_t multiplier, Shape shape,
                    int round = 0)
{
    TableRequest r = scaled_table(speed, levels, multiplier, std::move(shape));
    r.round = round;
    return r;
}

// ---- Exact values, worked out with Python's integers and fractions --------

struct RowCase {
    const char* name;
    TableRequest request;
    // May lie beyond the request's own number of levels: the cases ask for level 1000 of a
    // 10-level request, because a row's value does not depend on where the table ends.
    std::uint64_t level;
    std::uint64_t value;
};

// GoogleTest finds this overload by the argument's type and prints the case name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowValueTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowValueTest, IsTheExactValue)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(row_value(c.request, c.level), c.value);
}

// A row is the curve times multiplier times speed factor (1 fast, 3 normal, 5 slow), rounded half
// up. Exponential rows sum a geometric series: with 28 at 12.5 %, level 2 is 28 + 31.5 = 59.5, so
// 60. With rounding to two digits, quadratic level 101 is 10201, which would repeat the 10000 of
// level 100, so it moves up a unit to 11000. From there a decade takes 90 levels, which puts level
// 550 at 1000000000 and level 551 at 1100000000. Rows too large to represent are expected as
// kHuge.
const RowCase kRows[] = {
    {"power_2_5_level_2", shaped(kFast, 10, 1, shape::Power{250}), 2, 6},
    {"power_2_5_level_10", shaped(kFast, 10, 1, shape::Power{250}), 10, 316},
    {"power_2_5_level_100", shaped(kFast, 10, 1, shape::Power{250}), 100, 100000},
    {"power_2_5_level_1000", shaped(kFast, 10, 1, shape::Power{250}), 1000, 31622777},
    {"power_3_7_level_5", shaped(kSlow, 10, 7, shape::Power{370}), 5, 13498},
    {"power_3_7_level_59", shaped(kSlow, 10, 7, shape::Power{370}), 59, 124801696},
    {"power_3_7_level_60", shaped(kSlow, 10, 7, shape::Power{370}), 60, 132809050},
    {"power_1_1_round_2_level_1", shaped(kNormal, 10, 11, shape::Power{110}, 2), 1, 33},
    // Rounded rows never equal the row before: 5200 before the rule, which
    // left 73 of the first hundred levels equal to their neighbours.
    {"power_1_1_round_2_level_99", shaped(kNormal, 10, 11, shape::Power{110}, 2), 99, 8600},
    {"power_1_1_round_2_over_limit", shaped(kNormal, 10, 11, shape::Power{110}, 2), 564, 1100000000},
    // Two decimals: 10^2.35 is 223.87..., 100^2.35 is 50118.72...
    {"power_2_35_level_10", shaped(kFast, 10, 1, shape::Power{235}), 10, 224},
    {"power_2_35_level_100", shaped(kFast, 10, 1, shape::Power{235}), 100, 50119},
    // 100 * (1.1025^2 - 1) / 0.1025 is 210.25 exactly: the quarter goes down.
    {"exponential_10_25_level_2", shaped(kFast, 10, 100, shape::Exponential{1025}), 2, 210},
    {"power_4_level_181", shaped(kFast, 10, 1, shape::Power{400}), 181, 1073283121},
    {"exponential_12_5_first_step_is_mf", shaped(kFast, 10, 28, shape::Exponential{1250}), 1, 28},
    {"exponential_12_5_level_2", shaped(kFast, 10, 28, shape::Exponential{1250}), 2, 60},
    // 94847188.49997: a hair below a half.
    {"exponential_hair_below_half", shaped(kFast, 10, 28, shape::Exponential{1250}), 110, 94847188},
    // 280793681.50027: a hair above a half.
    {"exponential_hair_above_half", shaped(kFast, 10, 46, shape::Exponential{1250}), 115, 280793682},
    // 50 % growth: 2.5, 4.75, 8.125... exact halves go up.
    {"exponential_50_exact_half", shaped(kFast, 10, 1, shape::Exponential{5000}), 2, 3},
    {"exponential_50_level_3", shaped(kFast, 10, 1, shape::Exponential{5000}), 3, 5},
    {"exponential_50_level_4", shaped(kFast, 10, 1, shape::Exponential{5000}), 4, 8},
    {"exponential_50_level_40", shaped(kFast, 10, 1, shape::Exponential{5000}), 40, 22114663},
    {"exponential_50_odd_mf_half", shaped(kNormal, 10, 7, shape::Exponential{5000}), 2, 53},
    {"exponential_50_level_29", shaped(kNormal, 10, 7, shape::Exponential{5000}), 29, 5368988},
    {"exponential_1_level_100", shaped(kFast, 10, 1, shape::Exponential{100}), 100, 170},
    {"exponential_1_level_1600", shaped(kFast, 10, 1, shape::Exponential{100}), 1600, 820725636},
    {"exponential_100_level_24", shaped(kSlow, 10, 6, shape::Exponential{10000}), 24, 503316450},
    {"exponential_100_level_25", shaped(kSlow, 10, 6, shape::Exponential{10000}), 25, 1006632930},
    // From 1001 on, three digits would repeat rows: each level rises one unit
    // of the third digit instead, so the rows grow tenfold every 900 levels.
    {"linear_round_3_below_rounding", shaped(kFast, 10, 1, shape::Linear{}, 3), 999, 999},
    {"linear_round_3_rises_a_unit", shaped(kFast, 10, 1, shape::Linear{}, 3), 1001, 1010},
    {"linear_round_3_level_1234", shaped(kFast, 10, 1, shape::Linear{}, 3), 1234, 3340},
    {"linear_round_3_over_limit", shaped(kFast, 10, 1, shape::Linear{}, 3), 6408, 1080000000},
    {"quadratic_round_2_level_101", shaped(kFast, 10, 1, shape::Quadratic{}, 2), 101, 11000},
    {"quadratic_round_2_over_limit", shaped(kFast, 10, 1, shape::Quadratic{}, 2), 551, 1100000000},
    {"quadratic_round_2_just_under", shaped(kFast, 10, 1, shape::Quadratic{}, 2), 550, 1000000000},
    {"level_0_is_0", shaped(kSlow, 10, 99, shape::Exponential{7770}), 0, 0},
    {"multiplier_0_is_0", shaped(kSlow, 10, 0, shape::Power{400}), 2000000000, 0},
    {"far_past_the_limit", shaped(kSlow, 10, 2147483647, shape::Exponential{10000}), 2147483647, kHuge},
    {"quadratic_far_past", shaped(kSlow, 10, 2147483647, shape::Quadratic{}), 2147483647, kHuge},
    {"linear_far_past", shaped(kSlow, 10, 2147483647, shape::Linear{}), 2147483647, kHuge},
    {"power_far_past", shaped(kFast, 10, 1, shape::Power{400}), 2147483647, kHuge},
};

// CaseName turns each `name` into part of the test's name, so names must be unique within the
// array and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Curves, RowValueTest, ::testing::ValuesIn(kRows), CaseName());

struct RoundCase {
    const char* name;
    std::uint64_t value;
    // Significant digits to keep, counted from the first digit of the value and not from the
    // units.
    int digits;
    std::uint64_t rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, HalfUpToSignificantDigits)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(round_significant(c.value, c.digits), c.rounded);
}

// With two digits kept, 12345 has a unit of 1000: 12500 is exactly halfway and goes to 13000,
// while 12499 falls to 12000. 9950 carries into a fifth digit and gives 10000. Nine digits of
// 1073741824 leave a unit of 10, so the final 4 is dropped.
const RoundCase kRounds[] = {
    {"two_digits", 12345, 2, 12000},
    {"half_goes_up", 12500, 2, 13000},
    {"below_half_goes_down", 12499, 2, 12000},
    {"up_into_the_next_decade", 9950, 2, 10000},
    {"short_values_unchanged", 99, 2, 99},
    {"one_digit", 1073741824, 1, 1000000000},
    {"nine_digits", 1073741824, 9, 1073741820},
    {"zero_stays_zero", 0, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Curves, RoundTest, ::testing::ValuesIn(kRounds), CaseName());

// ---- Every curve's rows never fall, so the checks may search ----------------

TEST(Curves, RowsNeverFallAndTheLimitSearchesAgreeWithAWalk)
{
    // The fixed seed gives the same 200 requests on each run. Every draw has its own statement,
    // which fixes their order; as arguments of one call they could be drawn in any order.
    std::mt19937 random(12345);
    for (int n = 0; n < 200; ++n) {
        // The draw covers numbers 0 to 3, the four computed curves; a formula has no numeric
        // parameter to draw and is left out.
        const auto curve = static_cast<Curve>(random() % 4);
        // Spans the full valid ranges, both ends included: 100 to 400 for an exponent of 1 to 4,
        // and 100 to 10000 for a growth of 1 % to 100 %. Quadratic and linear draw a value too,
        // but it only shows up in the trace.
        const int parameter = curve == Curve::Power ? 100 + static_cast<int>(random() % 301)
                                                    : 100 + static_cast<int>(random() % 9901);
        // Zero is a possible draw and matters: all its rows are 0, so no level ever passes the
        // limit.
        const auto multiplier = static_cast<std::int32_t>(random() % 2000);
        const auto speed = static_cast<int>(1 + random() % 3);
        const auto digits = static_cast<int>(random() % 10);
        // By the curve's number, Shape's order; the parameter is the exponent or the growth.
        const Shape shapes[] = {shape::Quadratic{}, shape::Linear{}, shape::Power{parameter},
                                shape::Exponential{parameter}};
        const TableRequest r =
            shaped(speed, 3000, multiplier, shapes[static_cast<int>(curve)], digits);
        // The requests are random, so a failure would be hard to reproduce without the drawn
        // values in its message.
        SCOPED_TRACE(std::string(curve_name(curve)) + " " + std::to_string(parameter) + " x" +
                     std::to_string(multiplier) + " round " + std::to_string(digits));

        // Stays -1 while no row has passed the limit; level 0 cannot serve as that mark because it
        // is a real level.
        std::int64_t first_over = -1;
        std::uint64_t previous = 0;
        // One object serves the whole walk, so the rows are asked for in rising order, while
        // row_value below works each one out on its own.
        const TableRows rows(r);
        // Level 3000 is included although a table of 3000 levels never prints its value:
        // check_table counts that row too, so a walk ending at 2999 could miss the first failure.
        for (std::uint64_t i = 0; i <= 3000; ++i) {
            const std::uint64_t v = rows(i);
            // Compares levels 0, 499, 998 and so on up to 2994, a sample that keeps the 200 walks
            // short.
            if (i % 499 == 0) {
                ASSERT_EQ(v, row_value(r, i)) << "level " << i;
            }
            // Equal neighbours are allowed because a multiplier of 0 gives nothing but zeros, and
            // because level 0 is compared with the starting 0.
            ASSERT_GE(v, previous) << "level " << i;
            previous = v;
            if (v > kLimit && first_over < 0)
                first_over = static_cast<std::int64_t>(i);
        }
        const TableResult checked = check_table(r);
        if (first_over < 0) {
            EXPECT_EQ(checked.status, TableStatus::Built);
        } else {
            EXPECT_EQ(checked.status, TableStatus::OverLimit);
            EXPECT_EQ(checked.failed_level, first_over);
            EXPECT_EQ(checked.failed_value, row_value(r, static_cast<std::uint64_t>(first_over)));
        }
        // The search ignores the request's own 3000 levels and looks for the last level that
        // passes. -1 means there is no such last level. If the multiplier is not 0 and the walk
        // met no row over the limit, the true answer lies at 3000 or beyond and the walk cannot
        // confirm it, so nothing is compared.
        const std::int64_t most = max_passing_levels(r);
        if (multiplier == 0) {
            EXPECT_EQ(most, -1);
        } else if (first_over >= 0) {
            EXPECT_EQ(most, first_over - 1);
        }
    }
}

// ---- The other limits and the target ---------------------------------------

TEST(Curves, MaxPassingLevelsAndMultiplier)
{
    // 32768 squared is 1073741824, the limit itself, so a row equal to the limit still passes.
    EXPECT_EQ(max_passing_levels(scaled_table(kFast, 0, 1)), 32768);
    EXPECT_EQ(max_passing_levels(scaled_table(kNormal, 0, 1)), 18918);
    EXPECT_EQ(max_passing_levels(scaled_table(kSlow, 0, 1)), 14654);
    EXPECT_EQ(max_passing_levels(scaled_table(kNormal, 0, 100)), 1891);  // 300 * 1891^2 = 1072772300
    // 5 * 858993460 is 4294967300, which would wrap to 4 in 32 bits and let thousands of levels
    // pass. The product has to be taken in a wider type for level 1 to fail as it should.
    EXPECT_EQ(max_passing_levels(scaled_table(kSlow, 0, 858993460)), 0);
    EXPECT_EQ(max_passing_levels(scaled_table(kFast, 0, 0)), -1);
    EXPECT_EQ(max_passing_levels(shaped(kFast, 0, 1, shape::Linear{})), 1073741824);
    // 181 to the fourth power is 1073283121, and 182 gives 1097199376, already over the limit.
    EXPECT_EQ(max_passing_levels(shaped(kFast, 0, 1, shape::Power{400})), 181);
    EXPECT_EQ(max_passing_levels(shaped(kSlow, 0, 6, shape::Exponential{10000})), 25);

    // Level 100 needs 5 * 10000 = 50000 per unit of multiplier: 21474 gives 1073700000, and 21475
    // gives 1073750000, over the limit. The request's own multiplier of 100000 plays no part.
    EXPECT_EQ(max_passing_multiplier(scaled_table(kSlow, 100, 100000)), 21474);
    EXPECT_EQ(max_passing_multiplier(scaled_table(kFast, 0, 5)), kFieldMax);  // level 0 needs nothing
    // Rows 0 to 32768 would pass with multiplier 1, but the closing row 32769 would not, so only 0
    // is left.
    EXPECT_EQ(max_passing_multiplier(scaled_table(kFast, 32769, 1)), 0);
    // No fixed answers here: the result is shown to be the edge itself, since it passes and one
    // more fails. One of the two requests also rounds its rows.
    for (const TableRequest& r : {shaped(kNormal, 77, 1, shape::Power{330}, 3),
                                  shaped(kSlow, 200, 1, shape::Exponential{550})}) {
        const std::int32_t m = max_passing_multiplier(r);
        TableRequest at = r;
        multiplier_of(at) = m;
        EXPECT_EQ(check_table(at).status, TableStatus::Built);
        multiplier_of(at) = m + 1;
        EXPECT_EQ(check_table(at).status, TableStatus::OverLimit);
    }
}

struct TargetCase {
    const char* name;
    TableRequest request;
    // The most the last written row, level n-1, may need.
    std::uint64_t target;
    TargetStatus status;
    // Compared only when the status is Found; the refused cases fill it with 0.
    std::int32_t multiplier;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class TargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetTest, ChoosesTheLargestMultiplier)
{
    const TargetCase& c = GetParam();
    const TargetResult t = multiplier_for_target(c.request, c.target);
    ASSERT_EQ(t.status, c.status);
    if (c.status != TargetStatus::Found)
        return;
    EXPECT_EQ(t.multiplier, c.multiplier);
    // The chosen one passes and meets the target; one more does not.
    TableRequest r = c.request;
    multiplier_of(r) = t.multiplier;
    // The target applies to the last written row, not the closing one. The subtraction cannot go
    // below 0 here, because tables of fewer than two levels are refused as TooFewLevels.
    const auto last = static_cast<std::uint64_t>(r.levels - 1);
    EXPECT_EQ(check_table(r).status, TableStatus::Built);
    EXPECT_LE(row_value(r, last), c.target);
    // At the largest value a field takes there is no higher multiplier to compare with.
    if (t.multiplier < kFieldMax) {
        multiplier_of(r) = t.multiplier + 1;
        // Either bound may be the one that stops the search: the target on row n-1 or the limit on
        // row n.
        EXPECT_TRUE(row_value(r, last) > c.target || check_table(r).status == TableStatus::OverLimit);
    }
}

// In "quadratic", row 99 needs 3 * 9801 = 29403 per unit, and 5000000 / 29403 is just over 170. In
// "power", 49 to the 3.5 is 823543, which fits 121 times into 100000000. In "two_levels", row 2
// needs 4 per unit, so the limit gives 268435456. "too_many_levels" misses both bounds even with
// multiplier 1, and the limit is the one reported.
const TargetCase kTargets[] = {
    {"quadratic", scaled_table(kNormal, 100, 0), 5000000, TargetStatus::Found, 170},
    {"rounded", shaped(kNormal, 100, 0, shape::Quadratic{}, 3), 5000000, TargetStatus::Found, 170},
    {"exactly_reached", scaled_table(kFast, 11, 0), 400, TargetStatus::Found, 4},
    {"power", shaped(kFast, 50, 0, shape::Power{350}), 100000000, TargetStatus::Found, 121},
    {"exponential", shaped(kSlow, 30, 0, shape::Exponential{1050}), 1000000, TargetStatus::Found, 1228},
    // Two levels: level 1 needs MF, so the largest M is what the limit allows.
    {"two_levels_limited_by_closing_row", scaled_table(kFast, 2, 0), 1073741824, TargetStatus::Found,
     268435456},
    {"one_level", scaled_table(kFast, 1, 0), 100, TargetStatus::TooFewLevels, 0},
    {"zero_levels", scaled_table(kFast, 0, 0), 100, TargetStatus::TooFewLevels, 0},
    {"below_multiplier_1", scaled_table(kSlow, 100, 0), 1000, TargetStatus::BelowFirst, 0},
    {"too_many_levels", scaled_table(kFast, 40000, 0), 1000, TargetStatus::OverLimit, 0},
    {"target_0", scaled_table(kFast, 10, 0), 0, TargetStatus::BadRequest, 0},
    {"target_over_limit", scaled_table(kFast, 10, 0), kLimit + 1, TargetStatus::BadRequest, 0},
    {"bad_exponent", shaped(kFast, 10, 0, shape::Power{410}), 100, TargetStatus::BadRequest, 0},
};

INSTANTIATE_TEST_SUITE_P(Curves, TargetTest, ::testing::ValuesIn(kTargets), CaseName());

// ---- Requests out of range -------------------------------------------------

TEST(Curves, ParametersOutOfRangeAreBadRequests)
{
    // The numeric cases sit one step outside the allowed ranges: exponent 100 to 400, growth 100
    // to 10000, rounding 0 to 9.
    const TableRequest bad[] = {
        shaped(kFast, 3, 1, shape::Power{99}),       shaped(kFast, 3, 1, shape::Power{401}),
        shaped(kFast, 3, 1, shape::Exponential{99}), shaped(kFast, 3, 1, shape::Exponential{10001}),
        shaped(kFast, 3, 1, shape::Linear{}, 10),   shaped(kFast, 3, 1, shape::Linear{}, -1),
        shaped(kFast, 3, 1, shape::Formula{}),  // a formula shape with nothing read
    };
    for (const TableRequest& r : bad) {
        // The starting text shows that a refusal leaves the caller's string as it was instead of
        // clearing it.
        std::string out = "kept";
        EXPECT_TRUE(check_request(r).has_value());
        EXPECT_EQ(build_text({r}, out).status, TableStatus::BadRequest);
        EXPECT_EQ(out, "kept");
    }
}

TEST(Curves, NamesRoundTrip)
{
    std::vector<std::string_view> names;
    for (Curve c : {Curve::Quadratic, Curve::Linear, Curve::Power, Curve::Exponential,
                    Curve::Formula}) {
        EXPECT_EQ(curve_from_name(curve_name(c)), c);
        names.push_back(curve_name(c));
    }
    // exptable's --help and suggestions offer this list: "imported" is no curve to choose.
    EXPECT_EQ(curve_names(), names);
    EXPECT_FALSE(curve_from_name("imported").has_value());
    // Lookup is exact about case, and an empty name matches no curve.
    EXPECT_FALSE(curve_from_name("Power").has_value());
    EXPECT_FALSE(curve_from_name("").has_value());
}

// ---- Every form's size is known exactly before it is written --------------

TEST(Curves, EveryFormsSizeIsExact)
{
    // The mix changes how many digits a row takes: slow and fast growth, rounded rows, and 300000
    // levels of plain zeros.
    const TableRequest requests[] = {
        shaped(kFast, 5000, 3, shape::Power{110}),    shaped(kSlow, 1400, 1, shape::Exponential{100}),
        shaped(kNormal, 500, 7, shape::Linear{}, 2), shaped(kFast, 50, 100, shape::Power{250}, 1),
        shaped(kSlow, 300000, 0, shape::Exponential{5000}),
    };
    for (const TableRequest& r : requests)
        for (Format f : {Format::Pawn, Format::Include, Format::Json, Format::Csv}) {
            std::string out;
            const TableResult result = build_text({r, f}, out);
            ASSERT_EQ(result.status, TableStatus::Built);
            EXPECT_EQ(result.text_size, out.size())
                << curve_name(curve_of(*shape_of(r))) << " " << format_name(f);
        }
}

// The writers read rows in order and step each power estimate on from the
// last; every value must still be the one row_value works out afresh.
TEST(Curves, RowsWrittenInOrderAreTheExactValues)
{
    // All four exponents are fractional, so the rows are no plain integer powers; two of the
    // requests also round.
    const TableRequest requests[] = {
        shaped(kFast, 20000, 1, shape::Power{110}), shaped(kSlow, 2800, 1, shape::Power{210}, 3),
        shaped(kNormal, 600, 1, shape::Power{290}), shaped(kFast, 60, 13, shape::Power{190}, 1),
    };
    for (const TableRequest& r : requests) {
        std::string csv;
        ASSERT_EQ(build_text({r, Format::Csv}, csv).status, TableStatus::Built);
        // Skips the header line; from here `p` stands at the start of a row.
        std::size_t p = csv.find('\n') + 1;
        // Stops before the closing row, which holds the limit and not the curve's value.
        for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(r.levels); ++i) {
            p = csv.find(',', p) + 1;
            // The value is the second and last column, so it runs from the comma to the carriage
            // return that ends the row.
            ASSERT_EQ(std::stoull(csv.substr(p, csv.find('\r', p) - p)), row_value(r, i))
                << "power " << std::get<shape::Power>(*shape_of(r)).exponent << ", level " << i;
            p = csv.find('\n', p) + 1;
        }
    }
}

TEST(Curves, TheBudgetHoldsForEveryCurve)
{
    // Linear with multiplier 1 passes the limit for a billion levels; the
    // text budget is what stops it.
    TableRequest r = shaped(kFast, 5000000, 1, shape::Linear{});
    const TableResult refused = check_text({r});
    // Level 5000000 needs just 5000000, far below the limit, so the text size is the sole reason
    // for refusal.
    EXPECT_EQ(refused.status, TableStatus::TooLarge);
    EXPECT_GT(refused.text_size, kTextBudget);

    // The array fills 32 MiB exactly: 16367998 entries of "0," take 32735996 bytes, a line break
    // before every twentieth entry adds 818400, and the head and closing entry add 25 and 11, in
    // total 33554432. One more level would not fit.
    EXPECT_EQ(max_fitting_text_levels({scaled_table(kFast, 2147483647, 0)}), 16367998);
    r.levels = max_fitting_text_levels({r});
    EXPECT_EQ(check_text({r}).status, TableStatus::Built);
    // One level more must fail, which proves that the search returned the largest fitting count
    // and not merely one that fits.
    ++r.levels;
    EXPECT_EQ(check_text({r}).status, TableStatus::TooLarge);
}

// ---- Decimal fields ---------------------------------------------------------

struct HundredthsCase {
    const char* name;
    const char* text;
    FieldStatus status;
    std::int32_t hundredths;
};

void PrintTo(const HundredthsCase& c, std::ostream* os) { *os << c.name; }

class HundredthsTest : public ::testing::TestWithParam<HundredthsCase> {};

TEST_P(HundredthsTest, ReadsTwoDecimalsAtMost)
{
    const HundredthsCase& c = GetParam();
    // The ceiling is in hundredths as well: 400 stands for 4.00.
    const FieldNumber n = read_hundredths(c.text, 400);
    EXPECT_EQ(n.status, c.status);
    // Refused text must give the value 0, so the comparison holds for every status.
    EXPECT_EQ(n.value, c.hundredths);
}

// One decimal counts as tenths, so "2.5" becomes 250. A point needs digits on both sides, and a
// third decimal is refused rather than rounded. "4.01" is 401, one over the ceiling, and the
// fourteen-digit case must be refused without overflowing on the way.
const HundredthsCase kHundredths[] = {
    {"whole", "2", FieldStatus::Ok, 200},
    {"one_decimal", "2.5", FieldStatus::Ok, 250},
    {"two_decimals", "2.35", FieldStatus::Ok, 235},
    {"zero_decimal", "4.0", FieldStatus::Ok, 400},
    {"two_zero_decimals", "4.00", FieldStatus::Ok, 400},
    {"leading_zeros", "002.5", FieldStatus::Ok, 250},
    {"below_one_is_the_callers_check", "0.05", FieldStatus::Ok, 5},
    {"three_decimals", "2.355", FieldStatus::NotDigits, 0},
    {"bare_point", "2.", FieldStatus::NotDigits, 0},
    {"no_whole_part", ".5", FieldStatus::NotDigits, 0},
    {"comma", "2,5", FieldStatus::NotDigits, 0},
    {"sign", "-2", FieldStatus::NotDigits, 0},
    {"letter_decimal", "2.x", FieldStatus::NotDigits, 0},
    {"letter_second_decimal", "2.3x", FieldStatus::NotDigits, 0},
    {"blank", " 2", FieldStatus::NotDigits, 0},
    {"empty", "", FieldStatus::Empty, 0},
    {"just_above", "4.01", FieldStatus::TooLarge, 0},
    {"far_above", "99999999999999", FieldStatus::TooLarge, 0},
};

INSTANTIATE_TEST_SUITE_P(Fields, HundredthsTest, ::testing::ValuesIn(kHundredths), CaseName());

// Drops a trailing zero but keeps at least one decimal: 250 gives "2.5" and 200 gives "2.0", while
// the inner zero of 205 stays.
TEST(Fields, DecimalText)
{
    EXPECT_EQ(decimal_text(250), "2.5");
    EXPECT_EQ(decimal_text(200), "2.0");
    EXPECT_EQ(decimal_text(235), "2.35");
    EXPECT_EQ(decimal_text(205), "2.05");
    EXPECT_EQ(decimal_text(10000), "100.0");
}

// ---- The plot for a page ------------------------------------------------------

TEST(Curves, PlotTitleNamesTheCurve)
{
    // A plain quadratic table does not name its curve; with rounding it does, as the last case
    // shows.
    EXPECT_EQ(plot_title(scaled_table(kFast, 3, 10)), "Fast Exp, 3 levels, multiplier 10");
    EXPECT_EQ(plot_title(shaped(kSlow, 1, 1234, shape::Power{250}, 2)),
              "Slow Exp, 1 level, multiplier 1,234, power 2.5, round 2");
    EXPECT_EQ(plot_title(shaped(kNormal, 40, 7, shape::Exponential{1050})),
              "Normal Exp, 40 levels, multiplier 7, exponential 10.5%");
    EXPECT_EQ(plot_title(shaped(kNormal, 40, 7, shape::Quadratic{}, 3)),
              "Normal Exp, 40 levels, multiplier 7, quadratic, round 3");
}

TEST(Curves, PlotForAWidthAndOtherWords)
{
    // A copy of the English labels with three of them replaced, so the rest of the plot keeps its
    // usual words.
    PlotLabels words = plot_labels(Language::English);
    words.level_axis = "Poziom <i>";
    // Separates groups of three digits, so 2000 is written "2 000" in the title and on the limit's
    // label.
    words.group = " ";
    words.title = "{speed}: {levels}";
    std::string svg;
    ASSERT_EQ(build_plot(scaled_table(kFast, 2000, 1), svg, {360, 300, &words}).status,
              TableStatus::Built);
    EXPECT_NE(svg.find("width=\"360\" height=\"300\" viewBox=\"0 0 360 300\""), std::string::npos);
    EXPECT_NE(svg.find(">Poziom &lt;i&gt;</text>"), std::string::npos) << "labels are escaped";
    EXPECT_NE(svg.find(">Fast Exp: 2 000</text>"), std::string::npos);
    EXPECT_NE(svg.find(": 1 073 741 824</text>"), std::string::npos);
    // Two points per pixel column of the narrower plot: 2 * (360 - 148).
    const std::size_t start = svg.find("data-xp=\"") + 9;
    const std::string values = svg.substr(start, svg.find('"', start) - start);
    // The values are separated by single spaces, so there is one more value than spaces. The
    // table's 2000 levels are thinned to 2 * 212 = 424 points.
    EXPECT_EQ(std::count(values.begin(), values.end(), ' ') + 1, 424);

    // A long title breaks into two lines on a phone's width, not past its edges.
    const TableRequest long_title = shaped(kFast, 300, 10, shape::Power{250}, 2);
    std::string narrow, wide;
    // A null label pointer falls back to the built-in English words. The expected x of 167 is half
    // of the width 334, so both title lines are centred.
    ASSERT_EQ(build_plot(long_title, narrow, {334, 440, nullptr}).status, TableStatus::Built);
    ASSERT_EQ(build_plot(long_title, wide).status, TableStatus::Built);
    EXPECT_NE(narrow.find(">Fast Exp, 300 levels,</tspan><tspan x=\"167\" dy=\"14\">multiplier 10, "
                          "power 2.5, round 2</tspan>"),
              std::string::npos);
    EXPECT_EQ(wide.find("<tspan"), std::string::npos);
    EXPECT_NE(wide.find("font-size=\"15\" font-weight=\"bold\">Fast Exp, 300 levels, multiplier 10, "
                        "power 2.5, round 2</text>"),
              std::string::npos);

    std::string tiny;
    // Asks for 10 by 10 and expects a drawn plot 280 wide, not a refusal.
    ASSERT_EQ(build_plot(scaled_table(kFast, 20, 1), tiny, {10, 10, nullptr}).status,
              TableStatus::Built);
    EXPECT_NE(tiny.find("width=\"280\""), std::string::npos) << "a width too small to draw in is widened";
}

}  // namespace
