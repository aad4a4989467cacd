// Hours of play: each level's time and the running total in hundredths,
// exact. Values worked out with Python's fractions and decimals.
#include "formula/formula.h"
#include "table/hours.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xptable;

std::shared_ptr<const formula::Formula> formula_of(const char* text)
{
    formula::ReadError error;
    auto f = formula::read(text, error);
    EXPECT_TRUE(f) << text << ": " << formula::describe(error, Language::English);
    return f;
}

TableRequest earning(TableRequest r, const char* earn)
{
    r.earn = Expression{formula_of(earn), earn};
    return r;
}

TableRequest linear(std::int32_t levels, std::int32_t multiplier)
{
    return scaled_table(kFast, levels, multiplier, shape::Linear{});
}

// ---- Tables with their hours ---------------------------------------------

struct LevelHours {
    std::size_t level;
    std::uint64_t each, total;
};

struct HoursCase {
    const char* name;
    TableRequest request;
    std::vector<std::uint64_t> each;   // hundredths, level 0 first
    std::vector<std::uint64_t> total;
};

void PrintTo(const HoursCase& c, std::ostream* os) { *os << c.name; }

class HoursTest : public ::testing::TestWithParam<HoursCase> {};

TEST_P(HoursTest, AreExactAndRoundedHalfUp)
{
    const HoursCase& c = GetParam();
    const Hours h = hours_for(c.request);
    ASSERT_EQ(h.result.status, TableStatus::Built) << describe(h.result.refusal, Language::English);
    EXPECT_EQ(h.each, c.each);
    EXPECT_EQ(h.total, c.total);
}

const HoursCase kHours[] = {
    // Rows 0, 100, 400, 900, 1600.
    {"whole_number_earn", earning(scaled_table(kFast, 5, 100), "300"), {0, 33, 100, 167, 233}, {0, 33, 133, 300, 533}},
    // A third of an hour three times is one hour, not 0.99.
    {"total_is_not_the_sum_of_rounded_parts", earning(linear(4, 1), "3"), {0, 33, 33, 33}, {0, 33, 67, 100}},
    {"earn_in_level", earning(scaled_table(kFast, 4, 100), "100 * (level + 1)"), {0, 100, 150, 167}, {0, 100, 250, 417}},
    // 1/8 h = 0.125 h.
    {"exact_halves_round_up", earning(linear(4, 1), "8"), {0, 13, 13, 13}, {0, 13, 25, 38}},
    // 1/300 h + 1/600 h = 0.005 h exactly, though neither part is a binary fraction.
    {"exact_half_of_a_sum", earning(linear(3, 1), "if(level == 0, 300, 600)"), {0, 0, 0}, {0, 0, 1}},
    // 1000 / 2^0.5 = 707.1067...: rounding settled by bounds.
    {"irrational_earn", earning(scaled_table(kFast, 4, 1000), "1000 * (level + 1)^0.5"), {0, 100, 212, 289},
     {0, 100, 312, 601}},
    // 12.5 hundredths less or more than 10^-30 of it: a hair below and above a half.
    {"a_hair_below_a_half", earning(linear(2, 1), "8 * 1.000000000000000000000000000001^0.5"), {0, 12}, {0, 12}},
    {"a_hair_above_a_half", earning(linear(2, 1), "8 * 0.999999999999999999999999999999^0.5"), {0, 13}, {0, 13}},
    // The last level earns nothing that counts: 3, 2, 1, then 0 at level 3.
    {"earn_at_the_last_level_unused", earning(linear(4, 6), "3 - level"), {0, 200, 300, 600}, {0, 200, 500, 1100}},
    {"no_multiplier_no_time", earning(scaled_table(kSlow, 3, 0), "5"), {0, 0, 0}, {0, 0, 0}},
    {"one_level", earning(scaled_table(kSlow, 1, 5), "0"), {0}, {0}},
    {"no_levels", earning(scaled_table(kSlow, 0, 5), "0"), {}, {}},
    // 1,000,000,000 hours to level 1 is the most a table may take.
    {"at_most_hours", earning(scaled_table(kFast, 2, 1000), "0.000001"), {0, 100000000000}, {0, 100000000000}},
};

INSTANTIATE_TEST_SUITE_P(Earn, HoursTest, ::testing::ValuesIn(kHours), CaseName());

// Normal Exp, multiplier 700, earn 1000 * sqrt(level + 1): irrational
// terms between exact ones, summed over a table.
TEST(Hours, IrrationalSumsOverATable)
{
    const Hours h = hours_for(earning(scaled_table(kNormal, 50, 700), "1000 * (level + 1)^0.5"));
    ASSERT_EQ(h.result.status, TableStatus::Built);
    ASSERT_EQ(h.total.size(), 50u);
    // Level 16 (earn 4000 at level 15) takes 16.275 h, an exact half.
    const LevelHours expected[] = {{1, 210, 210},       {2, 445, 655},       {10, 1262, 8382},
                                         {16, 1628, 17278},   {25, 2058, 34152},   {49, 2910, 94777}};
    for (const auto& [level, each, total] : expected) {
        EXPECT_EQ(h.each[level], each) << level;
        EXPECT_EQ(h.total[level], total) << level;
    }
}

// Earn 100 + level: the exact total's denominator soon grows past what is
// kept, and bounds decide the rest.
TEST(Hours, LongRationalSumsSettledByBounds)
{
    const Hours h = hours_for(earning(scaled_table(kFast, 3000, 1), "100 + level"));
    ASSERT_EQ(h.result.status, TableStatus::Built);
    const LevelHours expected[] = {
        {1, 1, 1}, {2, 3, 4}, {500, 167, 64261}, {1234, 185, 195152}, {2999, 194, 531374}};
    for (const auto& [level, each, total] : expected) {
        EXPECT_EQ(h.each[level], each) << level;
        EXPECT_EQ(h.total[level], total) << level;
    }
}

// A constant earn takes a 64-bit path; the same earn written with `level`
// takes the exact one, and both must agree everywhere.
TEST(Hours, ConstantEarnAgreesWithTheExactPath)
{
    for (const char* earn : {"37/3", "0.7", "1000000"}) {
        const std::string varying = std::string("if(level >= 0, ") + earn + ", 1)";
        const Hours quick = hours_for(earning(scaled_table(kNormal, 3000, 3), earn));
        const Hours exact = hours_for(earning(scaled_table(kNormal, 3000, 3), varying.c_str()));
        ASSERT_EQ(quick.result.status, TableStatus::Built) << earn;
        ASSERT_EQ(exact.result.status, TableStatus::Built) << earn;
        EXPECT_EQ(quick.each, exact.each) << earn;
        EXPECT_EQ(quick.total, exact.total) << earn;
    }
}

// ---- Refusals --------------------------------------------------------------

struct RefusalCase {
    const char* name;
    TableRequest request;
    RowRefusal::Kind kind;
    std::uint64_t level;
    std::string value;
    std::string detail_en;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class HoursRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HoursRefusalTest, NamesTheLevel)
{
    const RefusalCase& c = GetParam();
    const Hours h = hours_for(c.request);
    ASSERT_EQ(h.result.status, TableStatus::Refused);
    EXPECT_EQ(h.result.refusal.kind, c.kind);
    EXPECT_EQ(h.result.refusal.level, c.level);
    EXPECT_EQ(h.result.refusal.value, c.value);
    EXPECT_EQ(describe(h.result.refusal, Language::English), c.detail_en);
    EXPECT_NE(describe(h.result.refusal, Language::Polish), "");
    EXPECT_TRUE(h.each.empty());
    EXPECT_TRUE(h.total.empty());
}

const RefusalCase kRefusals[] = {
    {"zero_at_a_level", earning(scaled_table(kFast, 12, 1), "10 - level"), RowRefusal::EarnNotPositive, 10, "0",
     "at level 10 a player earns 0 XP an hour; it must be more than 0"},
    {"negative_fraction", earning(scaled_table(kFast, 12, 1), "level - 0.5"), RowRefusal::EarnNotPositive, 0, "-0.5",
     "at level 0 a player earns -0.5 XP an hour; it must be more than 0"},
    {"negative_third", earning(scaled_table(kFast, 12, 1), "-1/3"), RowRefusal::EarnNotPositive, 0, "-0.333333...",
     "at level 0 a player earns -0.333333... XP an hour; it must be more than 0"},
    {"negative_irrational", earning(scaled_table(kFast, 12, 1), "if(level < 3, 1, 1 - 2^0.5)"),
     RowRefusal::EarnNotPositive, 3, "-0.414213...",
     "at level 3 a player earns -0.414213... XP an hour; it must be more than 0"},
    {"zero_constant", earning(scaled_table(kFast, 2, 1), "0"), RowRefusal::EarnNotPositive, 0, "0",
     "at level 0 a player earns 0 XP an hour; it must be more than 0"},
    // Rows 0, 1000, 4000: 4,000,000,000 hours to level 2.
    {"absurd_hours", earning(scaled_table(kFast, 10, 1000), "0.000001"), RowRefusal::TooManyHours, 2, "",
     "reaching level 2 would take more than 1,000,000,000 hours of play"},
    {"absurd_hours_varying", earning(scaled_table(kFast, 10, 1000), "0.000001 * (level + 1)^0.5"),
     RowRefusal::TooManyHours, 2, "", "reaching level 2 would take more than 1,000,000,000 hours of play"},
    // Above 0 by 5 * 10^-31: bounds at 64 bits hold 0, at 128 they do not.
    {"a_hair_above_zero", earning(linear(3, 1), "1.000000000000000000000000000001^0.5 - 1"),
     RowRefusal::TooManyHours, 1, "", "reaching level 1 would take more than 1,000,000,000 hours of play"},
    {"no_value", earning(scaled_table(kFast, 5, 1), "1 / (2 - level)"), RowRefusal::Earn, 2, "",
     "no value at level 2: division by zero"},
};

INSTANTIATE_TEST_SUITE_P(Earn, HoursRefusalTest, ::testing::ValuesIn(kRefusals), CaseName());

TEST(Hours, TheTableFailsFirst)
{
    Hours h = hours_for(earning(scaled_table(kFast, 32769, 1), "0"));
    EXPECT_EQ(h.result.status, TableStatus::OverLimit);
    h = hours_for(earning(scaled_table(kFast, 3, -1), "1"));
    EXPECT_EQ(h.result.status, TableStatus::BadRequest);
    h = hours_for(scaled_table(kFast, 3, 1));
    EXPECT_EQ(h.result.status, TableStatus::BadRequest) << "no earn";
}

TEST(Hours, HundredthsText)
{
    for (const auto& [hundredths, text] :
         std::vector<std::pair<std::uint64_t, std::string>>{
             {0, "0.00"}, {5, "0.05"}, {10, "0.10"}, {100, "1.00"}, {31250, "312.50"},
             {100000000000, "1000000000.00"}})
        EXPECT_EQ(hundredths_text(hundredths), text);
}

}  // namespace
