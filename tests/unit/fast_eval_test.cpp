// The fast filter in front of the exact evaluator: every row it settles is
// the exact row, values a hair from a half or a whole number go to the exact
// side, refusals are the exact side's, and carried sums carry.
#include "formula/fast_eval.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xptable::formula;

std::shared_ptr<const Formula> must_read(const std::string& text)
{
    ReadError error;
    auto f = read(text, error);
    EXPECT_TRUE(f) << text << ": " << describe(error, xptable::Language::English);
    return f;
}

Int exact_row(Evaluator& evaluator, std::uint64_t level, std::int64_t mf)
{
    return round_half_up(level, [&](int precision) {
        return evaluator.value(level, precision) * Real(mf);
    });
}

// The row as a table asks for it: the estimate when it settles the
// rounding, else the exact evaluator. `settled` says which.
Int filtered_row(FastEvaluator& fast, Evaluator& exact, std::uint64_t level, std::int64_t mf,
                 bool& settled)
{
    Estimate v, scaled;
    std::int64_t out = 0;
    settled = fast.estimate(level, v) && fast::multiply(Estimate::whole(mf), v, scaled) &&
              fast::half_up(scaled, out);
    return settled ? Int(out) : exact_row(exact, level, mf);
}

struct HairCase {
    const char* name;
    const char* text;
    std::uint64_t level;  // the row a hair from its decision
    const char* row;      // its exact value
};

// sqrt(2) = 1.41421356237309504880168..., sqrt(3) = 1.73205080756887729352...
const HairCase kHairs[] = {
    {"HalfUpJustAbove", "2^0.5 * 10^8 - 141421355.7373095048", 1, "1"},
    {"HalfUpJustBelow", "2^0.5 * 10^8 - 141421355.7373095049", 1, "0"},
    {"FloorJustAboveAWhole", "floor(2^0.5 * 10^8 - 141421355.2373095048) * 10", 1, "10"},
    {"FloorJustBelowAWhole", "floor(2^0.5 * 10^8 - 141421355.2373095049) * 10", 1, "0"},
    {"CeilJustAboveAWhole", "ceil(3^0.5 * 10^9 - 1732050806.5688772935)", 1, "2"},
    {"RoundJustBelowAHalf", "round(3^0.5 * 10^9 - 1732050807.0688772936) + 7", 1, "7"},
    {"ComparisonAHairApart", "if(2^0.5 > 1.414213562373095048, 10, 20)", 1, "10"},
    {"ComparisonTheOtherWay", "if(2^0.5 > 1.414213562373095049, 10, 20)", 1, "20"},
    {"ConditionAHairFromZero", "(2^0.5 - 1.414213562373095048 and 1) * 5", 1, "5"},
    {"MinOfTwoAHairApart", "min(2^0.5, 1.414213562373095049) * 10^18 - 1414213562373095048", 1, "1"},
    {"InsideACarriedSum", "sum(k, 1, level, floor(k * 2^0.5 * 10^8 - k * 141421355.2373095048))", 3, "6"},
    // Half powers go by a square root: 2^2.5 = 5.65685424949238019520675...,
    // 3^7.5 = 3787.99511615313464094452..., 5^0.5 = 2.23606797749978969640917...
    {"HalfPowerJustAboveAHalf", "level^2.5 - 5.1568542494923801952", 2, "1"},
    {"HalfPowerJustBelowAHalf", "level^2.5 - 5.1568542494923801953", 2, "0"},
    {"HalfPowerFloorJustAboveAWhole", "floor(level^7.5 - 3786.9951161531346409) * 10", 3, "10"},
    {"HalfPowerFloorJustBelowAWhole", "floor(level^7.5 - 3786.9951161531346410) * 10", 3, "0"},
    {"SquareRootJustAboveAHalf", "level^0.5 * 10^18 - 2236067977499789695.90917366873127623", 5, "1"},
    {"SquareRootJustBelowAHalf", "level^0.5 * 10^18 - 2236067977499789695.90917366873127624", 5, "0"},
    {"ExactHalvesStayExact", "(2 * level + 1) / 2", 40, "41"},
    {"PerfectPowersStayExact", "level^1.5 + 0.5", 16, "65"},
};

class HairTest : public ::testing::TestWithParam<HairCase> {};

TEST_P(HairTest, IsTheExactRow)
{
    const HairCase& c = GetParam();
    auto f = must_read(c.text);
    Budget budget;
    FastEvaluator fast(f, budget);
    Evaluator exact(f, budget);
    Budget plain_budget;
    Evaluator plain(f, plain_budget);
    for (std::uint64_t level = 1; level <= c.level; ++level) {
        bool settled = false;
        const Int got = filtered_row(fast, exact, level, 1, settled);
        EXPECT_EQ(got, exact_row(plain, level, 1)) << c.text << " at level " << level;
        if (level == c.level) {
            EXPECT_EQ(got.str(), c.row) << c.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fast, HairTest, ::testing::ValuesIn(kHairs), CaseName());

// A half-up rounding a hair from its half is left to the exact side; an
// ordinary row is settled by the estimate alone.
TEST(FastFilter, SettlesOrdinaryRowsAndLeavesTheHairsToTheExactSide)
{
    struct {
        const char* text;
        bool settled;
    } const cases[] = {
        {"2^0.5 * 10^8 - 141421355.7373095048", false},
        {"2^0.5 * 10^8 - 141421355.6", true},
        {"level^2.5", true},
        {"floor(sum(k, 1, level-1, floor(k + 300 * 2^(k/7))) / 4)", true},
    };
    for (const auto& c : cases) {
        auto f = must_read(c.text);
        Budget budget;
        FastEvaluator fast(f, budget);
        Evaluator exact(f, budget);
        bool settled = false;
        filtered_row(fast, exact, 2, 1, settled);
        EXPECT_EQ(settled, c.settled) << c.text;
    }
}

// Over whole tables, published and odd formulas alike: row for row the
// exact evaluator's, and the estimate settles nearly all of them.
TEST(FastFilter, WholeTablesAreTheExactTables)
{
    struct {
        const char* text;
        std::uint64_t levels;
        std::int64_t mf;
    } const cases[] = {
        {"level^2.5", 2000, 1},
        {"level^2", 2000, 3},
        {"floor(sum(k, 1, level-1, floor(k + 300 * 2^(k/7))) / 4)", 99, 1},
        {"if(level < 50, floor(level^3/5), floor(1.2*level^3 - 3*level^2))", 600, 1},
        {"0.5*level^2 + 2.25*level", 600, 1},
        {"sum(k, 1, level, k^0.5)", 600, 1},
        {"level^(1/3) * 1000 + min(level^1.5, 40*level) - abs(30 - level)", 600, 1},
        {"(level / 7)^3 + (3/2)^(level/50) + round(level * 1.5)", 400, 5},
        {"level^2 * 2^0.5", 2000, 1},
        {"level^7.5 / 10^9", 180, 1},  // level^7 within 2^53: by the square root
        {"level^0.5 * 1000 + level^3", 2000, 1},
        {"(level + 3)^3.5 / 7 - level^8 / 10^12", 600, 3},
    };
    for (const auto& c : cases) {
        auto f = must_read(c.text);
        Budget budget;
        FastEvaluator fast(f, budget);
        Evaluator exact(f, budget);
        Budget plain_budget;
        Evaluator plain(f, plain_budget);
        std::uint64_t settled_rows = 0;
        for (std::uint64_t level = 1; level <= c.levels; ++level) {
            bool settled = false;
            const Int got = filtered_row(fast, exact, level, c.mf, settled);
            ASSERT_EQ(got, exact_row(plain, level, c.mf)) << c.text << " at level " << level;
            settled_rows += settled ? 1 : 0;
        }
        EXPECT_GE(settled_rows * 100, c.levels * 95) << c.text;
        // The filter pays a unit a node, as the exact side does, and the
        // rows it leaves to the exact side pay twice: a little more at most.
        const std::uint64_t spent = Budget::kDefaultWork - budget.left;
        const std::uint64_t exact_spent = Budget::kDefaultWork - plain_budget.left;
        EXPECT_LE(spent, exact_spent + exact_spent / 10 + 100) << c.text;
    }
}

// What the exact side refuses, the filter refuses the same way: the same
// reason, level, decision and precision.
TEST(FastFilter, RefusalsAreTheExactSides)
{
    const char* const cases[] = {
        "(2^(1/3))^3 == 2",         "level / (level - 3)",   "0^(level - 3)",
        "(level - 5)^0.5",          "2^(2^0.5)",             "level^(1/1001)",
        "sum(k, 1, level + 0.5, k)", "7^(2^41) * 0 + level", "sum(i, 1, 10^4, sum(j, 1, 10^4, i*j))",
    };
    for (const char* text : cases) {
        auto f = must_read(text);
        Budget budget(2'000'000), plain_budget(2'000'000);
        FastEvaluator fast(f, budget);
        Evaluator exact(f, budget);
        Evaluator plain(f, plain_budget);
        for (std::uint64_t level = 1; level <= 6; ++level) {
            Refusal want(Refusal::Reason::DivisionByZero, 0), got(Refusal::Reason::DivisionByZero, 0);
            bool refused = false, got_refused = false;
            try {
                exact_row(plain, level, 1);
            } catch (const Refusal& r) {
                want = r;
                refused = true;
            }
            try {
                bool settled = false;
                filtered_row(fast, exact, level, 1, settled);
            } catch (const Refusal& r) {
                got = r;
                got_refused = true;
            }
            ASSERT_EQ(got_refused, refused) << text << " at level " << level;
            if (!refused)
                continue;
            EXPECT_EQ(got.reason, want.reason) << text;
            EXPECT_EQ(got.level, want.level) << text;
            if (want.reason == Refusal::Reason::NotDecided) {
                EXPECT_EQ(got.decision, want.decision) << text;
                EXPECT_EQ(got.bits, want.bits) << text;
            }
            break;
        }
    }
}

// Rows asked for in blocks are the rows asked for one by one: the same
// values and outcomes, a block ending at the first row not settled (or not
// above the one before, or above the most asked), with the same work spent
// by then, carried sums carried and refusals naming the same row.
TEST(FastFilter, BlocksAreTheRowsOneByOne)
{
    struct {
        const char* text;
        std::int64_t mf;
        std::int64_t most;  // where blocks stop
        bool refused;
    } const cases[] = {
        {"level^2", 1, INT64_MAX, false},
        {"level^2", 1, 40000, false},  // stops after the first row above it
        {"level^2.5", 7, INT64_MAX, false},
        {"floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4)", 1, INT64_MAX, false},
        {"level^2 + (level == 70) * 2^0.5 + if(level == 90, 1/2, 0)", 1, INT64_MAX, false},
        {"2^0.5 * 10^8 - 141421355.7373095048 + level", 1, INT64_MAX, false},  // every row a hair from a half
        {"if(level == 150, 1, level^3)", 3, INT64_MAX, false},  // not above the row before
        {"level^2 + 1/(level - 120)", 1, INT64_MAX, true},
        {"level + 0*sum(k, 1, level*1000, k)", 1, INT64_MAX, true},  // the budget runs out
    };
    const std::size_t sizes[] = {1, 7, 64, 256};
    for (const auto& c : cases) {
        for (const std::size_t size : sizes) {
            auto f = must_read(c.text);
            Budget one_budget(100'000), block_budget(100'000);
            FastEvaluator one(f, one_budget), blocks(f, block_budget);
            std::int64_t above = 0;
            std::vector<std::int64_t> out(size);
            bool refused = false;
            for (std::uint64_t level = 1; level <= 200 && !refused;) {
                FastEvaluator::Row last = FastEvaluator::Row::Settled;
                Refusal why(Refusal::Reason::DivisionByZero, 0), one_why = why;
                const std::size_t n = blocks.rows(level, size, c.mf, above, c.most, out.data(), last, why);
                ASSERT_GE(n, 1u);
                ASSERT_LE(n, size);
                for (std::size_t k = 0; k < n; ++k) {
                    std::int64_t row = 0;
                    const FastEvaluator::Row want = one.row(level + k, c.mf, row, one_why);
                    const auto got = k + 1 < n ? FastEvaluator::Row::Settled : last;
                    ASSERT_EQ(got, want) << c.text << " at level " << level + k << ", blocks of " << size;
                    if (want == FastEvaluator::Row::Settled) {
                        ASSERT_EQ(out[k], row) << c.text << " at level " << level + k;
                        if (k + 1 < n) {
                            ASSERT_GT(row, above) << c.text;
                            ASSERT_LE(row, c.most) << c.text;
                        }
                        above = row;
                    } else if (want == FastEvaluator::Row::Refused) {
                        EXPECT_EQ(why.reason, one_why.reason) << c.text;
                        EXPECT_EQ(why.level, one_why.level) << c.text;
                        refused = true;
                    }
                }
                ASSERT_EQ(block_budget.left, one_budget.left) << c.text << " after level " << level + n - 1;
                level += n;
            }
            EXPECT_EQ(refused, c.refused) << c.text;
        }
    }
}

// The enclosures hold the exact value through every operation, the last
// bits rounded whichever way.
TEST(FastArithmetic, EnclosuresHoldTheExactValue)
{
    Estimate third, sum = Estimate::whole(0);
    ASSERT_TRUE(fast::divide(Estimate::whole(1), Estimate::whole(3), third));
    EXPECT_TRUE(third.exact());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fast::add(sum, third, sum));
    EXPECT_TRUE(sum.exact());
    EXPECT_EQ(sum.num, 1);
    EXPECT_EQ(sum.den, 1);
    // Past 64 bits: an enclosure of a whole number, still settled exactly
    // where it is short enough.
    Estimate big;
    ASSERT_TRUE(fast::multiply(Estimate::whole(INT64_C(3037000500)), Estimate::whole(INT64_C(3037000500)),
                               big));
    ASSERT_TRUE(fast::multiply(big, Estimate::whole(4), big));
    EXPECT_FALSE(big.exact());
    EXPECT_LE(big.lower, 36893488148001000000.0);  // 4 * 3037000500^2
    EXPECT_GE(big.upper, 36893488148001000000.0);
    // Half up on an exact half, and on either side of one.
    std::int64_t n = 0;
    Estimate half;
    ASSERT_TRUE(fast::divide(Estimate::whole(-5), Estimate::whole(2), half));
    ASSERT_TRUE(fast::half_up(half, n));
    EXPECT_EQ(n, -2);
    Estimate near{2.4999999999, 2.5000000001, 0, 0, 0};
    EXPECT_FALSE(fast::half_up(near, n));
    Estimate clear{2.50001, 2.50002, 0, 0, 0};
    ASSERT_TRUE(fast::half_up(clear, n));
    EXPECT_EQ(n, 3);
    // A divisor that may be 0 is not divided by.
    Estimate around_zero{-1e-9, 1e-9, 0, 0, 0};
    Estimate q;
    EXPECT_FALSE(fast::divide(Estimate::whole(1), around_zero, q));
}

}  // namespace
