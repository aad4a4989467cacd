// Tables whose rows depend on the rows before: rounding that keeps levels
// apart, formulas, chosen ends. Values worked out with Python's integers and
// fractions (tests/cli/reference.py, tests/cli/formula_reference.py).
#include "table/exp_table.h"
#include "writers/formats.h"
#include "writers/target.h"
#include "formula/formula.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xptable;

TableRequest with_formula(std::int32_t levels, std::int32_t multiplier, const char* text)
{
    TableRequest r{kFast, levels, multiplier};
    r.curve = Curve::Formula;
    r.formula_text = text;
    formula::ReadError error;
    r.formula = formula::read(text, error);
    return r;
}

TableRequest between(std::int32_t levels, std::uint32_t first, std::uint32_t last,
                     Curve curve = Curve::Quadratic)
{
    TableRequest r{0, levels, 0};
    r.curve = curve;
    r.first = first;
    r.last = last;
    return r;
}

// The entries of the Pawn array, closing one included.
std::vector<std::uint64_t> entries(const TableRequest& r)
{
    std::string text;
    if (build_table(r, text).status != TableStatus::Built)
        return {};
    std::vector<std::uint64_t> out;
    std::size_t p = text.find('{') + 1;
    while (p < text.size()) {
        if (text[p] < '0' || text[p] > '9') {
            ++p;
            continue;
        }
        std::size_t end = p;
        out.push_back(std::stoull(text.substr(p), &end));
        p += end;
    }
    return out;
}

// ---- The smallest number of so many significant digits above another ----

struct AboveCase {
    const char* name;
    std::uint64_t above;
    int digits;
    std::uint64_t next;
};

void PrintTo(const AboveCase& c, std::ostream* os) { *os << c.name; }

class NextSignificantTest : public ::testing::TestWithParam<AboveCase> {};

TEST_P(NextSignificantTest, IsTheSmallestAbove)
{
    EXPECT_EQ(next_significant(GetParam().above, GetParam().digits), GetParam().next);
}

const AboveCase kAbove[] = {
    {"unit_of_the_second_digit", 1100000, 2, 1200000},
    {"into_the_next_decade", 99, 1, 100},
    {"ninety_nine_into_a_thousand", 990, 2, 1000},
    {"short_numbers_count_one_up", 41, 2, 42},
    {"zero", 0, 1, 1},
    {"nine_digits_of_the_limit", 1073741820, 9, 1073741830},
};

INSTANTIATE_TEST_SUITE_P(Rising, NextSignificantTest, ::testing::ValuesIn(kAbove), CaseName());

// ---- Whole tables ----------------------------------------------------------

struct TableCase {
    const char* name;
    TableRequest request;
    std::vector<std::uint64_t> entries;  // closing entry included
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class WalkedTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(WalkedTableTest, HasTheExactEntries)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(entries(c.request), c.entries);
    // The page reads the same rows one at a time.
    const TableRows rows(c.request);
    for (std::size_t i = 0; i + 1 < c.entries.size(); ++i)
        EXPECT_EQ(rows(i), c.entries[i]) << "row " << i;
}

TableRequest rounded(std::int32_t levels, std::int32_t multiplier, int digits)
{
    TableRequest r{kNormal, levels, multiplier};
    r.round = digits;
    return r;
}

const TableCase kTables[] = {
    // 14700, 19200, 24300 round to 10000, 20000, 20000: each rises instead.
    {"round_1_never_repeats", rounded(10, 100, 1),
     {0, 300, 1000, 3000, 5000, 8000, 10000, 20000, 30000, 40000, 1073741824}},
    {"multiplier_0_stays_flat", rounded(4, 0, 1), {0, 0, 0, 0, 1073741824}},
    // An exact half at every even level goes up: 6.5, 19, 36.5...
    {"exact_halves", with_formula(7, 1, "0.5*level^2 + 2.25*level"),
     {0, 3, 7, 11, 17, 24, 32, 1073741824}},
    {"formula_times_the_multiplier", with_formula(4, 3, "level^1.5"), {0, 3, 8, 16, 1073741824}},
    {"perfect_powers_inside_fractional_ones", with_formula(5, 1, "16^0.5 * level + 2^(14/7)"),
     {0, 8, 12, 16, 20, 1073741824}},
    {"published_table_start", with_formula(6, 1, "floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4)"),
     {0, 83, 174, 276, 388, 512, 1073741824}},
    {"ends_quadratic", between(10, 5, 500), {0, 5, 24, 55, 98, 154, 222, 302, 395, 500, 1073741824}},
    {"ends_linear", between(5, 100, 400, Curve::Linear), {0, 100, 200, 300, 400, 1073741824}},
};

INSTANTIATE_TEST_SUITE_P(Walk, WalkedTableTest, ::testing::ValuesIn(kTables), CaseName());

// ---- Refusals: the level, the values, nothing written ----------------------

struct RefusalCase {
    const char* name;
    TableRequest request;
    RowRefusal::Kind kind;
    std::uint64_t level;
    const char* value;
    const char* previous;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedTableTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedTableTest, NamesTheLevelAndKeepsTheText)
{
    const RefusalCase& c = GetParam();
    std::string out = "kept";
    const TableResult r = build_table(c.request, out);
    ASSERT_EQ(r.status, TableStatus::Refused);
    EXPECT_EQ(r.refusal.kind, c.kind);
    EXPECT_EQ(r.refusal.level, c.level);
    EXPECT_EQ(r.refusal.value, c.value);
    EXPECT_EQ(r.refusal.previous, c.previous);
    EXPECT_EQ(out, "kept");
    if (c.kind == RowRefusal::Formula) {
        EXPECT_FALSE(r.refusal.detail_en.empty() || r.refusal.detail_pl.empty());
    }
}

const RefusalCase kRefusals[] = {
    {"negative", with_formula(10, 1, "level - 3"), RowRefusal::Negative, 1, "-2", ""},
    {"not_rising", with_formula(10, 1, "10 - abs(level - 4)"), RowRefusal::NotRising, 5, "9", "10"},
    {"flat_start", with_formula(10, 1, "floor(level / 3)"), RowRefusal::NotRising, 1, "0", "0"},
    {"division_by_zero", with_formula(10, 1, "level^2 + 1/(level - 3)"), RowRefusal::Formula, 3, "", ""},
    {"undecidable", with_formula(10, 1, "floor(2^0.5 * 2^0.5) * level"), RowRefusal::Formula, 1, "", ""},
    {"ends_too_close", between(10, 5, 8, Curve::Linear), RowRefusal::NotRising, 2, "5", "5"},
};

INSTANTIATE_TEST_SUITE_P(Walk, RefusedTableTest, ::testing::ValuesIn(kRefusals), CaseName());

// ---- Searches over tables worked out in order -------------------------------

TEST(Walk, TheFirstRowOverTheLimitAndTheMostLevels)
{
    // Quadratic, round 2: rises a unit of the second digit a level from 101
    // on, and passes the limit at level 551.
    TableRequest r{kFast, 600, 1};
    r.round = 2;
    const TableResult result = check_table(r);
    ASSERT_EQ(result.status, TableStatus::OverLimit);
    EXPECT_EQ(result.failed_level, 551);
    EXPECT_EQ(result.failed_value, 1100000000u);
    EXPECT_EQ(max_passing_levels(r), 550);
    r.levels = 550;
    EXPECT_EQ(check_table(r).status, TableStatus::Built);
}

TEST(Walk, TheClosingRowOfAFormulaIsCheckedToo)
{
    // Level 32768's 2^30 passes; what level 32769 would need does not.
    const TableResult r = check_table(with_formula(32769, 1, "level^2"));
    ASSERT_EQ(r.status, TableStatus::OverLimit);
    EXPECT_EQ(r.failed_level, 32769);
    EXPECT_EQ(r.failed_value, 1073807361u);
}

TEST(Walk, TheTargetsMultiplierFitsTheBudget)
{
    // 300,000 linear levels at multiplier 1 fit; the largest multiplier
    // whose rows pass the limit (3579) makes a text of about 2.7 MB, so with
    // a 2 MB budget the target must settle for a smaller one that fits.
    TableRequest r{kFast, 300000, 0};
    r.curve = Curve::Linear;
    const TargetResult free = multiplier_for_target(r, kLimit);
    ASSERT_EQ(free.status, TargetStatus::Found);
    const TargetResult tight = multiplier_for_target(r, kLimit, 2u << 20);
    ASSERT_EQ(tight.status, TargetStatus::Found);
    EXPECT_LT(tight.multiplier, free.multiplier);
    r.multiplier = tight.multiplier;
    EXPECT_EQ(check_text({r}, 2u << 20).status, TableStatus::Built);
    r.multiplier = tight.multiplier + 1;
    EXPECT_EQ(check_text({r}, 2u << 20).status, TableStatus::TooLarge);

    r.levels = 1000000;  // even multiplier 1 is too large for 2 MB
    EXPECT_EQ(multiplier_for_target(r, kLimit, 2u << 20).status, TargetStatus::TooLarge);
}

TEST(Walk, TheSmallestLastThatRises)
{
    // Linear from 5 over 9 levels needs a unit a level: 13 at level 9.
    EXPECT_EQ(smallest_rising_last(between(10, 5, 8, Curve::Linear)), 13u);
    TableRequest r = between(10, 5, 13, Curve::Linear);
    EXPECT_EQ(check_table(r).status, TableStatus::Built);
    // A curve that falls somewhere never rises, whatever the last value.
    TableRequest falling = with_formula(10, 1, "10 - abs(level - 4)");
    falling.first = 1;
    falling.last = 100;
    EXPECT_EQ(smallest_rising_last(falling), 0u);
}

}  // namespace
