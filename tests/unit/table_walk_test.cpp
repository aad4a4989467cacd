// Tables whose rows depend on the rows before: rounding that keeps levels
// apart, formulas, chosen ends. Values worked out with Python's integers and
// fractions (tests/cli/reference.py, tests/cli/formula_reference.py).
#include "table/exp_table.h"
#include "writers/formats.h"
#include "writers/target.h"
#include "advice/advice.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace xptable;

TableRequest with_formula(std::int32_t levels, std::int32_t multiplier, const char* text)
{
    return scaled_table(kFast, levels, multiplier, formula_shape(text));
}

// The shape stretched so level 1 needs `first` and the last level `last`.
TableRequest ends(std::int32_t levels, std::uint32_t first, std::uint32_t last, Shape shape = {})
{
    return {.source = Between{.shape = std::move(shape), .first = first, .last = last},
            .levels = levels};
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
    TableRequest r = scaled_table(kNormal, levels, multiplier);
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
    {"ends_quadratic", ends(10, 5, 500), {0, 5, 24, 55, 98, 154, 222, 302, 395, 500, 1073741824}},
    {"ends_linear", ends(5, 100, 400, shape::Linear{}), {0, 100, 200, 300, 400, 1073741824}},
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
        EXPECT_FALSE(describe(r.refusal, Language::English).empty() ||
                     describe(r.refusal, Language::Polish).empty());
    }
}

const RefusalCase kRefusals[] = {
    {"negative", with_formula(10, 1, "level - 3"), RowRefusal::Negative, 1, "-2", ""},
    {"not_rising", with_formula(10, 1, "10 - abs(level - 4)"), RowRefusal::NotRising, 5, "9", "10"},
    {"flat_start", with_formula(10, 1, "floor(level / 3)"), RowRefusal::NotRising, 1, "0", "0"},
    {"division_by_zero", with_formula(10, 1, "level^2 + 1/(level - 3)"), RowRefusal::Formula, 3, "", ""},
    {"undecidable", with_formula(10, 1, "floor(2^0.5 * 2^0.5) * level"), RowRefusal::Formula, 1, "", ""},
    {"ends_too_close", ends(10, 5, 8, shape::Linear{}), RowRefusal::NotRising, 2, "5", "5"},
};

INSTANTIATE_TEST_SUITE_P(Walk, RefusedTableTest, ::testing::ValuesIn(kRefusals), CaseName());

// ---- Searches over tables worked out in order -------------------------------

TEST(Walk, TheFirstRowOverTheLimitAndTheMostLevels)
{
    // Quadratic, round 2: rises a unit of the second digit a level from 101
    // on, and passes the limit at level 551.
    TableRequest r = scaled_table(kFast, 600, 1);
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
    TableRequest r = scaled_table(kFast, 300000, 0, shape::Linear{});
    const TargetResult free = multiplier_for_target(r, kLimit);
    ASSERT_EQ(free.status, TargetStatus::Found);
    const TargetResult tight = multiplier_for_target(r, kLimit, 2u << 20);
    ASSERT_EQ(tight.status, TargetStatus::Found);
    EXPECT_LT(tight.multiplier, free.multiplier);
    multiplier_of(r) = tight.multiplier;
    EXPECT_EQ(check_text({r}, 2u << 20).status, TableStatus::Built);
    multiplier_of(r) = tight.multiplier + 1;
    EXPECT_EQ(check_text({r}, 2u << 20).status, TableStatus::TooLarge);

    r.levels = 1000000;  // even multiplier 1 is too large for 2 MB
    EXPECT_EQ(multiplier_for_target(r, kLimit, 2u << 20).status, TargetStatus::TooLarge);
}

TEST(Walk, TheSmallestLastThatRises)
{
    // Linear from 5 over 9 levels needs a unit a level: 13 at level 9.
    EXPECT_EQ(smallest_rising_last(ends(10, 5, 8, shape::Linear{})), 13u);
    TableRequest r = ends(10, 5, 13, shape::Linear{});
    EXPECT_EQ(check_table(r).status, TableStatus::Built);
    // A curve that falls somewhere never rises, whatever the last value.
    const TableRequest falling = ends(10, 1, 100, formula_shape("10 - abs(level - 4)"));
    EXPECT_EQ(smallest_rising_last(falling), 0u);
}

// ---- One work budget for everything a command does -------------------------

// A request whose every walk, search and piece of advice spends from `units`.
TableRequest with_budget(TableRequest r, std::uint64_t units)
{
    r.work = std::make_shared<formula::Budget>(units);
    return r;
}

bool budget_refusal_of(const TableResult& r)
{
    return r.status == TableStatus::Refused && r.refusal.kind == RowRefusal::Formula &&
           r.refusal.formula_refusal &&
           r.refusal.formula_refusal->reason == formula::Refusal::Reason::WorkBudget;
}

TEST(CommandBudget, EveryWalkSpendsFromTheSameBudget)
{
    // The sum is worked out afresh by every walk; a budget for three and a half walks.
    const TableRequest own = with_formula(10, 1, "level + 0*sum(k, 1, 100000, k)");
    const TableRequest probe = with_budget(own, 100000000);
    ASSERT_EQ(check_table(probe).status, TableStatus::Built);
    const std::uint64_t walk_cost = probe.work->total - probe.work->left;
    ASSERT_GT(walk_cost, 100000u);  // a term costs something
    const TableRequest shared = with_budget(own, 3 * walk_cost + walk_cost / 2);
    int built = 0;
    TableResult last{TableStatus::Built};
    for (int walk = 0; walk < 10 && last.status == TableStatus::Built; ++walk)
        if ((last = check_table(shared)).status == TableStatus::Built)
            ++built;
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(budget_refusal_of(last));
    EXPECT_TRUE(work_ran_out(shared));
    // Without a shared budget each walk has one of its own.
    for (int walk = 0; walk < 10; ++walk)
        ASSERT_EQ(check_table(own).status, TableStatus::Built);
    EXPECT_FALSE(work_ran_out(own));
}

TEST(CommandBudget, ATargetCutShortIsRefusedNotGuessed)
{
    // Dozens of multipliers to try, a budget for a few walks: the search
    // must not take the refused walks for tables over the target.
    const TableRequest r = with_budget(with_formula(100, 1, "level + 0*sum(k, 1, 100000, k)"),
                                       2000000);
    const TargetResult t = multiplier_for_target(r, 1000000);
    ASSERT_EQ(t.status, TargetStatus::Refused);
    EXPECT_TRUE(budget_refusal_of(t.first));
    // With room enough, the same search finds it.
    const TargetResult found =
        multiplier_for_target(with_budget(r, 100000000), 1000000);
    ASSERT_EQ(found.status, TargetStatus::Found);
    EXPECT_EQ(found.multiplier, 1000000 / 99);
}

TEST(CommandBudget, AdviceCutShortGivesNoNumbers)
{
    const TableRequest r = with_budget(with_formula(100, 100000000, "level + 0*sum(k, 1, 100000, k)"),
                                       1000000);
    const TableResult outcome = check_table(r);
    ASSERT_EQ(outcome.status, TableStatus::OverLimit);
    const Advice advice = advise({.table = r}, outcome);
    EXPECT_TRUE(advice.work_ran_out);
    EXPECT_EQ(advice.most_levels, 0);
    EXPECT_EQ(advice.most_multiplier, 0);
    // The same with room to search: numbers that hold.
    const Advice roomy = advise({.table = with_budget(r, 100000000)}, outcome);
    EXPECT_FALSE(roomy.work_ran_out);
    EXPECT_EQ(roomy.most_levels, 10);  // level 10 needs 1,000,000,000
    EXPECT_EQ(roomy.most_multiplier, 1073741824 / 100);
}

// Rows reach the walk in blocks, yet none past the row the walk stops at is
// worked out: a walk that stops at row f spends what a table whose closing
// row is f spends (it works out the same rows 0..f), however it stops.
TEST(CommandBudget, AWalkSpendsNothingPastTheRowItStopsAt)
{
    struct {
        const char* name;
        const char* formula;
        int round;
        std::uint64_t text_budget;
        TableStatus status;
        std::int32_t stop;  // the row it stops at
    } const cases[] = {
        {"over_the_limit", "level^3", 0, kTextBudget, TableStatus::OverLimit, 1025},
        // Rounded to one digit, each row moves up a step of 10^8 from the one before.
        {"moved_up_over_the_limit", "level + 100000000", 1, kTextBudget, TableStatus::OverLimit, 11},
        {"moved_up_in_smaller_steps", "1000*level + 100000000", 3, kTextBudget, TableStatus::OverLimit, 909},
        {"rounded_over_the_limit", "level^3", 2, kTextBudget, TableStatus::OverLimit, 371},
        {"not_rising", "if(level == 700, 5, level^2)", 0, kTextBudget, TableStatus::Refused, 700},
        {"division_by_zero", "level^2 + 1/(level - 600)", 0, kTextBudget, TableStatus::Refused, 600},
        {"left_to_the_exact_side", "level^2 + (level == 300) * 2^0.5 + 1/(level - 301)", 0, kTextBudget,
         TableStatus::Refused, 301},
        // Rows 0..190 of level^2 take 1000 bytes with their separators.
        {"text_budget", "level^2", 0, 1000, TableStatus::TooLarge, 191},
    };
    for (const auto& c : cases) {
        // Each row pays for a sum of its own, so every row counts.
        const std::string text = std::string(c.formula) + " + 0*sum(k, level, 2*level, k)";
        TableRequest r = with_formula(3000, 1, text.c_str());
        r.round = c.round;
        const TableRequest whole = with_budget(r, 100000000);
        const TableResult walked = check_table(whole, c.text_budget);
        ASSERT_EQ(walked.status, c.status) << c.name;
        if (c.status == TableStatus::OverLimit) {
            EXPECT_EQ(walked.failed_level, c.stop) << c.name;
        } else if (c.status == TableStatus::Refused) {
            EXPECT_EQ(walked.refusal.level, static_cast<std::uint64_t>(c.stop)) << c.name;
        }
        r.levels = c.stop;
        const TableRequest upto = with_budget(r, 100000000);
        check_table(upto, c.text_budget);
        EXPECT_EQ(whole.work->left, upto.work->left) << c.name;
    }
}

// ---- Advice that can be followed --------------------------------------------

TEST(FollowableAdvice, AFormulaOverTheLimitAtLevelOneSaysSo)
{
    const TableRequest r = with_formula(10, 1, "10^4900*level");
    const Advice advice = advise({.table = r}, check_table(r));
    EXPECT_TRUE(advice.first_level_over);
    // Level 1 passes at multiplier 1 here: the levels are what to lower.
    const TableRequest fine = with_formula(10, 200000000, "level");
    const Advice lower = advise({.table = fine}, check_table(fine));
    EXPECT_FALSE(lower.first_level_over);
    EXPECT_EQ(lower.most_levels, 5);
}

// Rising rows of ten digits brought in: too large past about 3 million.
TableRequest imported_rising(std::int32_t entries)
{
    auto rows = std::make_shared<std::vector<std::uint32_t>>();
    rows->push_back(0);
    for (std::int32_t i = 1; i < entries; ++i)
        rows->push_back(1000000000u + static_cast<std::uint32_t>(i));
    return {.source = Imported{.rows = std::move(rows)}, .levels = entries};
}

TEST(FollowableAdvice, AFileTooLargeSaysWhichEntriesFit)
{
    const TableRequest whole = imported_rising(3100000);
    for (const Format format : {Format::Pawn, Format::Json, Format::Csv}) {
        SCOPED_TRACE(format_name(format));
        const TextRequest text{.table = whole, .format = format};
        const Advice advice = advise(text, check_text(text));
        ASSERT_EQ(advice.outcome.status, TableStatus::TooLarge);
        ASSERT_GT(advice.fitting_levels, 1000000);
        // Its first entries as a file of their own fit; one more does not.
        EXPECT_EQ(check_text({.table = imported_rising(advice.fitting_levels), .format = format}).status,
                  TableStatus::Built);
        EXPECT_EQ(check_text({.table = imported_rising(advice.fitting_levels + 1), .format = format})
                      .status,
                  TableStatus::TooLarge);
    }
}

TEST(FollowableAdvice, TheHoursCountInTheLevelsThatFit)
{
    // The points alone fit at 3,000,000 levels; with the hours they do not.
    TableRequest r = scaled_table(kFast, 3000000, 0);
    r.earn = read_expression("1");
    const TextRequest text{.table = r, .format = Format::Json};
    std::string out;
    const TableResult outcome = build_text(text, out);
    ASSERT_EQ(outcome.status, TableStatus::TooLarge);
    const Advice advice = advise(text, outcome);
    ASSERT_GT(advice.fitting_levels, 0);
    ASSERT_LT(advice.fitting_levels, 3000000);
    TextRequest fewer = text;
    fewer.table.levels = advice.fitting_levels;
    EXPECT_EQ(build_text(fewer, out).status, TableStatus::Built);
    fewer.table.levels = advice.fitting_levels + 1;
    EXPECT_EQ(build_text(fewer, out).status, TableStatus::TooLarge);
}

}  // namespace
