// The formula language: reading, exact values, decisions an interval must
// settle, levels with no value, hostile formulas and carried sums. Expected
// values were worked out with Python's integers and fractions
// (tests/cli/formula_reference.py for the published formulas).
#include "formula/formula.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace xptable::formula;

// A formula that does not read records a failure carrying the reader's own English message, but
// EXPECT does not end the test, so null is then returned. exact_at tests for that null and turns
// it into a marker text.
std::shared_ptr<const Formula> must_read(const std::string& text)
{
    ReadError error;
    auto f = read(text, error);
    EXPECT_TRUE(f) << text << ": " << describe(error, xptable::Language::English);
    return f;
}

// The exact value at `level`, as "n" or "n/d".
std::string exact_at(const std::string& text, std::uint64_t level)
{
    // The marker texts "(not read)" and "(inexact)" can equal no expected number, so a comparison
    // with them fails and shows which step went wrong. The value is asked for once, at the first
    // precision, with no retry at a higher one, and a Refusal thrown on the way is not caught
    // here.
    auto f = must_read(text);
    if (!f)
        return "(not read)";
    Budget budget;
    Evaluator evaluator(f, budget);
    const Real v = evaluator.value(level, kFirstPrecision);
    if (!v.is_exact())
        return "(inexact)";
    return v.fraction().value().str();
}

// round_half_up(mf * formula(level)), decided exactly.
Int row(Evaluator& evaluator, std::uint64_t level, std::int64_t mf = 1)
{
    // The multiplier belongs inside the callback, so that rounding comes after it: 0.5*level^2 +
    // 2.25*level at level 2 is 6.5, and times 7 that is 45.5, which goes up to 46. Rounding first
    // would give 7 * 7 = 49. The callback must compute afresh from the precision it is handed,
    // since a value too close to a half is asked for again with more bits.
    return round_half_up(level, [&](int precision) {
        return evaluator.value(level, precision) * Real(mf);
    });
}

// A new budget and evaluator for each call, so nothing is carried over from another row. The carry
// tests rely on this when they compare a long-lived evaluator with this overload.
Int row(const std::string& text, std::uint64_t level, std::int64_t mf = 1)
{
    Budget budget;
    Evaluator evaluator(must_read(text), budget);
    return row(evaluator, level, mf);
}

// The refusal a formula meets at `level`, its rows decided as in a table.
Refusal refusal_at(const std::string& text, std::uint64_t level, Budget budget = Budget())
{
    // The budget arrives by value, so each call has its full amount to spend. Deciding the whole
    // row through round_half_up, and not just asking for the value, also brings out a refusal that
    // arises in the last rounding, as the "row_half" case needs.
    Evaluator evaluator(must_read(text), budget);
    try {
        row(evaluator, level);
    } catch (const Refusal& r) {
        return r;
    }
    // ADD_FAILURE lets the function run on, so something must still be returned. The Refusal below
    // is a filler: the test has failed by then, even if a caller's check of the reason happens to
    // match WorkBudget.
    ADD_FAILURE() << text << " was not refused at level " << level;
    return Refusal(Refusal::Reason::WorkBudget, 0);
}

// ---- Reading: precedence, associativity, every construct ----------------

struct ValueCase {
    const char* name;
    const char* text;
    std::uint64_t level;
    const char* value;
};

// GoogleTest finds this overload through the namespace of the type and prints the formula in its
// messages. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.text; }

class ExactValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExactValueTest, IsTheExactValue)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(exact_at(c.text, c.level), c.value) << c.text;
}

// Many rows are chosen so that a wrong grouping gives another number. "2^3^2" is 2^9 = 512, where
// left to right would give 64. "2^-1^2" is 2^-(1^2) = 1/2, where squaring the -1 first would give
// 2. "1 < 2 == 1" means 1 < 2 and 2 == 1, so 0, where comparing the first result with 1 would give
// 1. The rows that skip a side or a branch divide by zero at level 0 if that part is evaluated
// after all.
const ValueCase kValues[] = {
    // Precedence and associativity.
    {"minus_binds_looser_than_power", "-2^2", 1, "-4"},
    {"power_right_to_left", "2^3^2", 1, "512"},
    {"negative_exponent", "2^-1", 1, "1/2"},
    {"negative_exponent_chain", "2^-1^2", 1, "1/2"},
    {"power_before_times", "2^3*2", 1, "16"},
    {"times_before_plus", "1+2*3", 1, "7"},
    {"brackets", "(1+2)*3", 1, "9"},
    {"minus_left_to_right", "10-4-3", 1, "3"},
    {"divide_left_to_right", "64/4/2", 1, "8"},
    {"times_a_negative", "2*-3", 1, "-6"},
    {"double_minus", "- - 3", 1, "3"},
    {"unary_plus", "+3", 1, "3"},
    {"minus_level_squared", "-level^2", 3, "-9"},
    {"spaces_anywhere", "  level  ^  2 ", 7, "49"},
    {"leading_zeros", "007.50", 1, "15/2"},
    // Decimals are exact.
    {"decimal", "2.25", 1, "9/4"},
    {"tenth", "0.1 + 0.2", 1, "3/10"},
    {"halves_at_level_2", "0.5*level^2 + 2.25*level", 2, "13/2"},
    // Comparisons, chains and logic.
    {"compare_looser_than_plus", "1 + 2 == 3", 1, "1"},
    {"chain_holds", "1 < level <= 3", 3, "1"},
    {"chain_fails", "1 < level <= 3", 4, "0"},
    {"chain_each_link", "1 < 2 == 1", 1, "0"},
    {"not_equal", "level != 2", 2, "0"},
    {"and_before_or", "1 and 0 or 1", 1, "1"},
    {"not_before_and", "not 0 and 0", 1, "0"},
    {"not_of_comparison", "not level > 2", 3, "0"},
    {"or_skips_its_right_side", "level == 0 or 1/level > 0", 0, "1"},
    {"and_skips_its_right_side", "level != 0 and 1/level", 0, "0"},
    {"if_skips_the_other_branch", "if(level == 0, 5, 1/level)", 0, "5"},
    {"if_else", "if(level < 2, 10, 20)", 2, "20"},
    // Functions.
    {"floor_negative", "floor(-0.5)", 1, "-1"},
    {"ceil_negative", "ceil(-0.5)", 1, "0"},
    {"round_half_up", "round(2.5)", 1, "3"},
    {"round_negative_half_up", "round(-2.5)", 1, "-2"},
    {"abs", "abs(-2.5)", 1, "5/2"},
    {"min_of_three", "min(3, level, 2.5)", 1, "1"},
    {"max_of_three", "max(3, level, 2.5)", 1, "3"},
    {"sum", "sum(k, 1, level, k)", 10, "55"},
    {"sum_empty", "sum(k, 5, level, k)", 3, "0"},
    {"sum_negative_bounds", "sum(k, -3, -1, k)", 1, "-6"},
    {"sum_nested", "sum(j, 1, level, sum(k, 1, j, k))", 4, "20"},
    {"sum_shadowed", "sum(k, 1, 3, sum(k, 1, k, 1))", 1, "6"},
    {"sum_of_halves", "sum(k, 1, level, k/2)", 3, "3"},
    // Fractional powers of perfect powers are exact.
    {"two_to_fourteen_sevenths", "2^(14/7)", 1, "4"},
    {"root_of_sixteen", "16^0.5", 1, "4"},
    {"nine_quarters_to_one_and_half", "(9/4)^1.5", 1, "27/8"},
    {"negative_fractional_exponent", "8^(-2/3)", 1, "1/4"},
    {"level_to_two_and_half_at_square", "level^2.5", 16, "1024"},
    {"zero_to_zero", "0^0", 1, "1"},
    {"minus_one_to_odd", "(-1)^3", 1, "-1"},
    {"one_to_a_huge_power", "level^4000000", 1, "1"},
    {"constant_exponent_folded", "level^(5/2)", 4, "32"},
};

INSTANTIATE_TEST_SUITE_P(Formula, ExactValueTest, ::testing::ValuesIn(kValues), CaseName());

// The answer comes from what is written, not from what is evaluated: in if(1, 2, level) the
// condition picks 2 at every level, yet the formula still counts as using level. A sum's own
// variable does not count, but a level in its bounds does.
TEST(FormulaRead, UsesLevel)
{
    EXPECT_FALSE(uses_level(*must_read("5")));
    EXPECT_TRUE(uses_level(*must_read("level")));
    EXPECT_FALSE(uses_level(*must_read("sum(k, 1, 10, k)")));
    EXPECT_TRUE(uses_level(*must_read("sum(k, 1, level, k)")));
    EXPECT_TRUE(uses_level(*must_read("if(1, 2, level)")));
}

// ---- Reading errors: one column and what was expected ---------------------

struct ErrorCase {
    // The text and the message are std::string here, not const char* as in the value cases,
    // because some rows build them from kNames and repeated().
    const char* name;
    std::string text;
    int column;
    std::string english;
};

// Cut to 40 characters because the length and nesting cases run to hundreds or thousands of
// characters.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text.substr(0, 40); }

class ReadErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReadErrorTest, NamesTheColumnAndWhatWasExpected)
{
    // A failed read must do two things: return null and fill in the error. The column is checked
    // both as a number and inside the message, so a disagreement between the two shows up.
    const ErrorCase& c = GetParam();
    ReadError error;
    EXPECT_EQ(read(c.text, error), nullptr);
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(describe(error, xptable::Language::English), c.english);
}

// Must stay above kErrors, whose rows join it into their messages: objects of one source file are
// initialised in the order they are defined. The order of the names matters too, as messages are
// compared whole. Inside a sum the variable is listed right after level, so that row spells its
// list out.
const std::string kNames =
    "level, floor, ceil, round, abs, min, max, if, sum, and, or, not";

// Zero times gives an empty string. It keeps the long cases readable and lets their columns be
// worked out from the length of the part.
std::string repeated(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// A column points at the first character that cannot be accepted, or one past the end when
// something is missing: "(level^2" has 8 characters, so its missing ')' is at column 9. In "level
// ** 2" the first star is a valid operator, so the second, at column 8, is the error. For nesting,
// the column is that of the 101st opener: with "2^" repeated it is the '^' at 2 * 101 = 202, with
// "not " the word starting at 100 * 4 + 1 = 401, and with "abs(" the bracket at 4 * 101 = 404.
const ErrorCase kErrors[] = {
    {"unclosed_bracket", "(level^2", 9, "column 9: expected ')'"},
    {"unknown_name", "lvl", 1, "column 1: unknown name 'lvl'; the names are " + kNames},
    {"upper_case", "2*Level", 3,
     "column 3: unknown name 'Level'; the names are " + kNames + "; did you mean level?"},
    {"unknown_inside_sum", "sum(k, 1, level, j)", 18,
     "column 18: unknown name 'j'; the names are level, k, floor, ceil, round, abs, min, max, "
     "if, sum, and, or, not"},
    {"empty", "", 1, "column 1: expected a number, a name or '('"},
    {"blank", "   ", 4, "column 4: expected a number, a name or '('"},
    {"missing_operand", "level +", 8, "column 8: expected a number, a name or '('"},
    {"two_operands", "level 2", 7, "column 7: expected an operator or the end of the formula"},
    {"exponent_notation", "1e5", 2,
     "column 2: expected an operator or the end of the formula; numbers take no e notation, "
     "write 1*10^5"},
    {"stray_bracket", "level)", 6, "column 6: expected an operator or the end of the formula"},
    {"number_ends_in_point", "2.", 3, "column 3: expected a digit after '.'"},
    {"point_first", ".5", 1, "column 1: expected a number, a name or '('"},
    {"single_equals", "level = 2", 7, "column 7: expected '=='"},
    {"bang_alone", "level ! 2", 7, "column 7: expected '!='"},
    {"double_star", "level ** 2", 8, "column 8: expected a number, a name or '('"},
    {"function_without_bracket", "floor 2", 7, "column 7: expected '('"},
    {"too_many_arguments", "floor(1, 2)", 8, "column 8: expected ')'"},
    {"min_of_one", "min(1)", 6, "column 6: expected ','"},
    {"if_of_two", "if(1, 2)", 8, "column 8: expected ','"},
    {"sum_of_three", "sum(k, 1, 2)", 12, "column 12: expected ','"},
    {"keyword_as_value", "and", 1, "column 1: expected a number, a name or '('"},
    {"sum_variable_a_number", "sum(1, 1, 2, 3)", 5,
     "column 5: expected a name for the sum's variable"},
    {"sum_variable_level", "sum(level, 1, 2, 3)", 5,
     "column 5: 'level' cannot be the sum's variable (lower-case letters, digits and _, not "
     "level or a function's name)"},
    {"sum_variable_function", "sum(max, 1, 2, 3)", 5,
     "column 5: 'max' cannot be the sum's variable (lower-case letters, digits and _, not "
     "level or a function's name)"},
    {"sum_variable_upper_case", "sum(K, 1, 2, K)", 5,
     "column 5: 'K' cannot be the sum's variable (lower-case letters, digits and _, not level "
     "or a function's name)"},
    {"sum_variable_outside", "sum(k, 1, 2, k) + k", 19,
     "column 19: unknown name 'k'; the names are " + kNames},
    // A character no formula has is named where it stands, columns counted
    // in characters, not bytes; a letter of another alphabet inside a name
    // too, not the name's start.
    {"non_ascii", "2 * \xC5\x82", 5,
     "column 5: '\xC5\x82' cannot be in a formula: names are written in the letters a-z and "
     "A-Z, digits and _"},
    {"accented_letter_in_a_name", "l\xC3\xA9vel", 2,
     "column 2: '\xC3\xA9' cannot be in a formula: names are written in the letters a-z and "
     "A-Z, digits and _"},
    {"after_wide_characters", "level + \xC5\x82\xC5\x82", 9,
     "column 9: '\xC5\x82' cannot be in a formula: names are written in the letters a-z and "
     "A-Z, digits and _"},
    {"line_ends_and_tabs_are_spaces", "level\t\r\n+ )", 11, "column 11: expected a number, a name or '('"},
    {"control_byte_escaped", "level\x1b[2J", 6,
     "column 6: '\\x1b' cannot be in a formula: names are written in the letters a-z and "
     "A-Z, digits and _"},
    {"too_long", repeated("1+", 2048) + "1", 4097,
     "column 4097: the formula is too long (at most 4096 characters)"},
    {"too_deep_brackets", repeated("(", 101) + "1" + repeated(")", 101), 101,
     "column 101: the formula nests deeper than 100"},
    {"too_deep_signs", repeated("-", 101) + "1", 101,
     "column 101: the formula nests deeper than 100"},
    {"too_deep_powers", repeated("2^", 101) + "2", 202,
     "column 202: the formula nests deeper than 100"},
    {"too_deep_nots", repeated("not ", 101) + "1", 401,
     "column 401: the formula nests deeper than 100"},
    {"too_deep_functions", repeated("abs(", 101) + "1" + repeated(")", 101), 404,
     "column 404: the formula nests deeper than 100"},
};

INSTANTIATE_TEST_SUITE_P(Formula, ReadErrorTest, ::testing::ValuesIn(kErrors), CaseName());

TEST(FormulaRead, LimitsThemselvesAreAllowed)
{
    // One bracket fewer than the "too_deep_brackets" case, so the two together pin the limit at
    // exactly 100.
    EXPECT_EQ(exact_at(repeated("(", 100) + "1" + repeated(")", 100), 1), "1");
    // 2047 times two characters plus the two of "11" make 4096, one below the "too_long" case, and
    // the value is 2047 + 11 = 2058.
    EXPECT_EQ(exact_at(repeated("1+", 2047) + "11", 1), "2058");  // 4096 characters
    // A long chain is one node, however long.
    EXPECT_EQ(exact_at(repeated("level*", 600) + "1", 1), "1");
    // The deepest tree the nesting limit allows evaluates without trouble.
    const std::string deep = repeated("0 or 1 and not 1 < 0 + 1 * 2^(", 33) + "0" +
                             repeated(")", 33);
    // Each repeat adds a "not", a power and a bracket, so 33 of them nest 99 deep, and one more
    // would pass 100. The innermost 2^(0) is 1, so 1 < 0 + 1 * 1 is false and the repeat gives 1.
    // The next has 2^1 = 2, so 1 < 2 holds and it gives 0. The results alternate outwards, and
    // with an odd number of repeats the outermost is 1.
    EXPECT_EQ(exact_at(deep, 1), "1");
}

// The same error object serves all four reads, so each failed read has to replace what the one
// before left in it. The language is chosen when the error is described, not when the text is
// read.
TEST(FormulaRead, PolishWords)
{
    ReadError error;
    read("(level^2", error);
    EXPECT_EQ(describe(error, xptable::Language::Polish), "kolumna 9: oczekiwano ')'");
    read("lvl", error);
    EXPECT_EQ(describe(error, xptable::Language::Polish), "kolumna 1: nieznana nazwa 'lvl'; dostępne nazwy to " + kNames);
    read("level +", error);
    EXPECT_EQ(describe(error, xptable::Language::Polish), "kolumna 8: oczekiwano liczby, nazwy lub '('");
    read(repeated("(", 101), error);
    EXPECT_EQ(describe(error, xptable::Language::Polish), "kolumna 101: głębokość zagnieżdżenia wzoru przekracza 100");
}

// ---- The published formulas, against the Python reference ----------------

struct RowCase {
    // The expected value is text because it can outgrow every built-in integer: the published
    // formula at level 1000 has 47 digits. The multiplier mf is applied before the row is rounded,
    // not to a rounded row.
    const char* name;
    const char* text;
    std::uint64_t level;
    std::int64_t mf;
    const char* value;
};

// Prints the name and not the formula, since many rows share one text and differ in level or
// multiplier.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ReferenceRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReferenceRowTest, MatchesPython)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(row(c.text, c.level, c.mf).str(), c.value);
}

// At level 1 the sum runs from 1 to 0, so it is empty and the row is 0. At level 2 it has one
// term, floor(1 + 300 * 2^(1/7)) = floor(332.2...) = 332, and 332 / 4 = 83. The outer floor
// belongs to the formula, so a multiplier of 7 scales a whole number: 650 * 7 = 4550 at level 7.
constexpr const char* kPublished = "floor(sum(k, 1, level-1, floor(k + 300 * 2^(k/7))) / 4)";
// The branches meet at level 50, so the rows on both sides are checked. At 49, 117649 / 5 =
// 23529.8 is floored to 23529, times 7 is 164703. At 50 the second branch gives 150000 - 7500 =
// 142500, times 7 is 997500.
constexpr const char* kPiecewise =
    "if(level < 50, floor(level^3/5), floor(1.2*level^3 - 3*level^2))";
// The cubic dips below zero in the middle of its range: at level 7 it is 514.5 - 992.25 + 420 =
// -57.75, which max turns into 0. At level 1 it is 41.25, and times 7 that is 288.75, rounded to
// 289.
constexpr const char* kClamped = "max(0, 1.5*level^3 - 20.25*level^2 + 60*level)";
constexpr const char* kHalves = "0.5*level^2 + 2.25*level";

// The roots mix both kinds of value. 1000 * level^(1/3) is irrational at level 2, where 7 times it
// is about 8819.4, but exact at 64 and 1000, where the roots are 4 and 10.
const RowCase kReferenceRows[] = {
    {"published_1", kPublished, 1, 1, "0"},
    {"published_2", kPublished, 2, 1, "83"},
    {"published_92", kPublished, 92, 1, "6517253"},
    {"published_99", kPublished, 99, 1, "13034431"},
    {"published_7_mf_7", kPublished, 7, 7, "4550"},
    {"published_99_mf_7", kPublished, 99, 7, "91241017"},
    {"published_1000_mf_7", kPublished, 1000, 7,
     "50937475691213783736049504862484487808127156176"},
    {"piecewise_49", kPiecewise, 49, 7, "164703"},
    {"piecewise_50", kPiecewise, 50, 7, "997500"},
    {"piecewise_99", kPiecewise, 99, 7, "7944685"},
    {"clamped_1", kClamped, 1, 7, "289"},
    {"clamped_7_is_0", kClamped, 7, 7, "0"},
    {"clamped_10", kClamped, 10, 7, "525"},
    {"clamped_1000", kClamped, 1000, 7, "10358670000"},
    {"halves_1", kHalves, 1, 7, "19"},
    {"halves_2", kHalves, 2, 7, "46"},  // 45.5 goes up
    {"halves_2_mf_1", kHalves, 2, 1, "7"},  // 6.5 goes up
    {"halves_1000", kHalves, 1000, 7, "3515750"},
    {"power_2_5_2", "level^2.5", 2, 7, "40"},
    {"power_2_5_99", "level^2.5", 99, 7, "682631"},
    {"power_2_5_1000", "level^2.5", 1000, 7, "221359436"},
    {"cube_root_2", "1000 * level^(1/3)", 2, 7, "8819"},
    {"cube_root_64", "1000 * level^(1/3)", 64, 7, "28000"},
    {"cube_root_1000", "1000 * level^(1/3)", 1000, 7, "70000"},
};

INSTANTIATE_TEST_SUITE_P(Formula, ReferenceRowTest, ::testing::ValuesIn(kReferenceRows),
                         CaseName());

TEST(FormulaReference, HalvesGoUpInEveryRow)
{
    // 0.5 L^2 + 2.25 L = (2 L^2 + 9 L) / 4: a half whenever L is 2 mod 4.
    for (std::int64_t mf = 1; mf <= 3; ++mf) {
        Budget budget;
        Evaluator evaluator(must_read(kHalves), budget);
        for (std::int64_t level = 1; level <= 200; ++level) {
            const std::int64_t quarters = (2 * level * level + 9 * level) * mf;
            // Adding 2 before the whole-number division by 4 rounds a half up, which holds because
            // quarters is positive. At level 2 and multiplier 1, quarters is 8 + 18 = 26, that is
            // 6.5, and (26 + 2) / 4 = 7.
            ASSERT_EQ(row(evaluator, static_cast<std::uint64_t>(level), mf), (quarters + 2) / 4)
                << "level " << level << ", multiplier " << mf;
        }
    }
}

// ---- Irrational values: decided exactly, or refused ---------------------

TEST(FormulaDecisions, AHairFromAWholeNumberTakesMorePrecision)
{
    // sqrt(2) * 10^20 = 141421356237309504880.17: 64 bits cannot see the .17.
    EXPECT_EQ(row("floor(10^20 * 2^0.5)", 1).str(), "141421356237309504880");
    // (1 + sqrt(2))^n is a whole number less a tiny amount.
    EXPECT_EQ(row("floor((1 + 2^0.5)^20)", 1).str(), "45239073");
    // (1 + sqrt(2))^60 + (1 - sqrt(2))^60 is a whole number, here ending in 002. The second power
    // is positive and about 10^-23, so the first lies just that far below it: floor gives the
    // number ending in 001 and ceil the one ending in 002. Telling them apart takes about 153
    // bits, as the value itself is near 2^76 and the gap near 2^-76.
    EXPECT_EQ(row("floor((1 + 2^0.5)^60)", 1).str(), "92585104325562912980001");
    EXPECT_EQ(row("ceil((1 + 2^0.5)^60)", 1).str(), "92585104325562912980002");
    EXPECT_EQ(row("(1 + 2^0.5)^60 < 92585104325562912980002", 1).str(), "1");
    // Taking off 0.5 puts the value the same hair below a half, so it must round down to the
    // number ending in 001. A result ending in 002 would mean the hair was lost.
    EXPECT_EQ(row("round((1 + 2^0.5)^60 - 0.5)", 1).str(), "92585104325562912980001");
    // The rounding of the row itself.
    EXPECT_EQ(row("(1 + 2^0.5)^60", 1).str(), "92585104325562912980002");
}

// The factor 1000 brings three decimals into the whole number that row returns, so sqrt(2) shows
// as 1414 and not just 1.
TEST(FormulaDecisions, IrrationalValuesThroughEveryOperation)
{
    EXPECT_EQ(row("abs(-(2^0.5)) * 1000", 1).str(), "1414");
    EXPECT_EQ(row("min(2^0.5, 3^0.5, 2) * 1000", 1).str(), "1414");
    EXPECT_EQ(row("max(2^0.5, 3^0.5, 1) * 1000", 1).str(), "1732");
    EXPECT_EQ(row("min(1, 2^0.5)", 1).str(), "1");
    EXPECT_EQ(row("1000 / 2^0.5", 1).str(), "707");
    EXPECT_EQ(row("2^0.5 / 3^0.5 * 1000", 1).str(), "816");
    EXPECT_EQ(row("(2^0.5)^0.5 * 1000", 1).str(), "1189");
    // The true value is exactly 500 although it is reached through an irrational base. Rounding
    // the row can still settle it, because 500 is far from any half. A floor in the same place
    // would meet the difficulty that UndecidableTest covers.
    EXPECT_EQ(row("(2^0.5)^-2 * 1000", 1).str(), "500");
    EXPECT_EQ(row("(1 + 2^0.5)^1.5 * 1000", 1).str(), "3751");
    EXPECT_EQ(row("if(2^0.5 > 1.41421, 1, 2)", 1).str(), "1");
    EXPECT_EQ(row("not (2^0.5 - 1)", 1).str(), "0");
}

// There is no level field: none of these formulas mentions level, so the test asks for level 3
// throughout and checks that the refusal and its message carry that number.
struct UndecidableCase {
    const char* name;
    const char* text;
    const char* english;
};

void PrintTo(const UndecidableCase& c, std::ostream* os) { *os << c.text; }

class UndecidableTest : public ::testing::TestWithParam<UndecidableCase> {};

TEST_P(UndecidableTest, IsRefusedNotGuessed)
{
    const UndecidableCase& c = GetParam();
    const Refusal r = refusal_at(c.text, 3);
    EXPECT_EQ(r.kind, Refusal::Undecidable);
    EXPECT_EQ(r.level, 3u);
    EXPECT_EQ(describe(r, xptable::Language::English), c.english);
}

// 2^0.5 * 2^0.5 equals 2, but each root is held as an interval, so the product is a range around
// 2. More bits narrow the range without moving 2 out of it, so floor cannot choose between 1 and 2
// even at the last precision. Each row moves that tie to another decision: adding 0.5 puts it at
// 2.5 for round, taking off 2 puts it at zero for a condition, a divisor or a base, and taking off
// 1.5 puts it at 0.5 for the row. The irrational exponent is the exception, refused for its kind
// and not for closeness.
const UndecidableCase kUndecidable[] = {
    {"floor", "floor(2^0.5 * 2^0.5)",
     "cannot be decided exactly at level 3: the value is too close to a whole number for floor "
     "(even at 4096 bits)"},
    {"ceil", "ceil(2^0.5 * 2^0.5)",
     "cannot be decided exactly at level 3: the value is too close to a whole number for ceil "
     "(even at 4096 bits)"},
    {"round", "round(2^0.5 * 2^0.5 + 0.5)",
     "cannot be decided exactly at level 3: the value is too close to a half for round (even "
     "at 4096 bits)"},
    {"comparison", "2^0.5 * 2^0.5 == 2",
     "cannot be decided exactly at level 3: the two sides of a comparison are too close (even "
     "at 4096 bits)"},
    {"condition", "if(2^0.5 * 2^0.5 - 2, 1, 2)",
     "cannot be decided exactly at level 3: a condition is too close to zero (even at 4096 "
     "bits)"},
    {"divisor", "1 / (2^0.5 * 2^0.5 - 2)",
     "cannot be decided exactly at level 3: a divisor is too close to zero (even at 4096 "
     "bits)"},
    {"power_base", "(2^0.5 * 2^0.5 - 2)^0.5",
     "cannot be decided exactly at level 3: a power's base is too close to zero (even at 4096 "
     "bits)"},
    {"sum_bound", "sum(k, 1, 2^0.5 * 2^0.5, k)",
     "cannot be decided exactly at level 3: a sum's bound is too close to a whole number (even "
     "at 4096 bits)"},
    {"row_half", "2^0.5 * 2^0.5 - 1.5",
     "cannot be decided exactly at level 3: the row's value is too close to a half (even at "
     "4096 bits)"},
    {"irrational_exponent", "2^(2^0.5)",
     "the exponent at level 3 is not a rational number; such a power cannot be computed "
     "exactly"},
};

INSTANTIATE_TEST_SUITE_P(Formula, UndecidableTest, ::testing::ValuesIn(kUndecidable),
                         CaseName());

TEST(FormulaDecisions, UndecidableInPolish)
{
    const Refusal r = refusal_at("floor(2^0.5 * 2^0.5)", 3);
    EXPECT_EQ(describe(r, xptable::Language::Polish),
              "nie da się rozstrzygnąć dokładnie dla levelu 3: wartość jest zbyt blisko liczby "
              "całkowitej dla floor (nawet przy 4096 bitach)");
}

// ---- Levels with no value -------------------------------------------------

struct NoValueCase {
    const char* name;
    const char* text;
    std::uint64_t level;
    const char* english;
};

void PrintTo(const NoValueCase& c, std::ostream* os) { *os << c.text; }

class NoValueTest : public ::testing::TestWithParam<NoValueCase> {};

// Checking the kind separates a value that does not exist from one that could not be decided. The
// level is compared on its own as well as in the message.
TEST_P(NoValueTest, SaysWhichAndTheLevel)
{
    const NoValueCase& c = GetParam();
    const Refusal r = refusal_at(c.text, c.level);
    EXPECT_EQ(r.kind, Refusal::NoValue);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(describe(r, xptable::Language::English), c.english);
}

// An inexact value can be enough to know that there is no result: 2^0.5 - 2 is about -0.59, surely
// negative, and 3^0.5 lies strictly between 1 and 2, so it is surely no whole number. That sets
// these rows apart from the undecidable ones, where the value sits right on the boundary. In
// "inside_a_sum" the term k = 5 divides by zero, but the level reported is the row's 7.
const NoValueCase kNoValue[] = {
    {"division_by_zero", "1/(level-3)", 3, "no value at level 3: division by zero"},
    {"zero_to_negative_power", "(level-3)^-1", 3, "no value at level 3: zero to a negative power"},
    {"zero_to_negative_fraction", "(level-3)^-0.5", 3,
     "no value at level 3: zero to a negative power"},
    {"negative_to_fraction", "(level-5)^0.5", 4,
     "no value at level 4: a negative number to a fractional power"},
    {"negative_interval_to_fraction", "(2^0.5 - level)^1.5", 2,
     "no value at level 2: a negative number to a fractional power"},
    {"sum_bound_fraction", "sum(k, 1, level/2, k)", 3,
     "no value at level 3: a sum's bound is not a whole number"},
    {"sum_bound_irrational", "sum(k, 1, level^0.5, k)", 3,
     "no value at level 3: a sum's bound is not a whole number"},
    {"inside_a_sum", "sum(k, 1, level, 1/(k-5))", 7, "no value at level 7: division by zero"},
};

INSTANTIATE_TEST_SUITE_P(Formula, NoValueTest, ::testing::ValuesIn(kNoValue), CaseName());

TEST(FormulaNoValue, PolishWords)
{
    EXPECT_EQ(describe(refusal_at("1/(level-3)", 3), xptable::Language::Polish),
              "brak wartości dla levelu 3: dzielenie przez zero");
    EXPECT_EQ(describe(refusal_at("(level-5)^0.5", 4), xptable::Language::Polish),
              "brak wartości dla levelu 4: liczba ujemna do potęgi ułamkowej");
}

// ---- A hostile formula is refused, its limit named ------------------------

struct HostileCase {
    const char* name;
    const char* text;
    std::uint64_t level;
    Refusal::Reason reason;
    // Rows that leave this out get the default amount. A smaller one makes a case that has to use
    // up its budget finish sooner, with the same reason expected.
    std::uint64_t work = Budget::kDefaultWork;  // less where it is all spent
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.text; }

class HostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, IsRefusedWithItsLimit)
{
    const HostileCase& c = GetParam();
    const Refusal r = refusal_at(c.text, c.level, Budget(c.work));
    // Of the reasons in this table, NotDecided is the one that counts as Undecidable; the length,
    // work and denominator limits are of kind Limit. A new case whose reason belongs to another
    // kind needs this line changed as well.
    EXPECT_EQ(r.kind, c.reason == Refusal::Reason::NotDecided ? Refusal::Undecidable
                                                              : Refusal::Limit);
    EXPECT_EQ(r.reason, c.reason) << describe(r, xptable::Language::English);
}

using Why = Refusal::Reason;

// The limit on length concerns the digits written, not the size of the value: (1/3)^100000000 is
// close to zero but has a huge denominator. 10^10^5 needs 100001 digits against a limit of about
// 4900. In "growing_powers" each term is 100 digits longer than the last, so the limit is met near
// the 49th term and not after 100000. "denominator_over_10000" is one past its limit.
const HostileCase kHostile[] = {
    {"power_tower", "9^9^9", 1, Why::NumberTooLong},
    {"huge_power_of_level", "level^4000000", 2, Why::NumberTooLong},
    {"ten_to_ten_to_five", "10^10^5", 1, Why::NumberTooLong},
    {"tiny_to_a_huge_power", "(1/3)^100000000", 1, Why::NumberTooLong},
    {"irrational_to_a_huge_power", "(2^0.5)^100000000", 1, Why::NumberTooLong},
    {"growing_powers", "sum(k, 1, 100000, 10^(100*k))", 1, Why::NumberTooLong},
    // 3000 terms, but the fractions' long numbers cost their work too.
    {"harmonic_sum", "sum(k, 1, 3000, 1/k)", 1, Why::WorkBudget, 5000000},
    {"billion_terms", "sum(k, 1, 10^9, k)", 1, Why::WorkBudget},
    {"billion_terms_by_level", "sum(k, 1, level * 10^9, k)", 1, Why::WorkBudget},
    {"nested_sums", "sum(i, 1, 10^4, sum(j, 1, 10^4, i*j))", 1, Why::WorkBudget, 1000000},
    {"denominator_over_10000", "level^(1/10001)", 2, Why::ExponentDenominator},
    {"root_too_long", "(level * 10^60)^(999/1000)", 2, Why::NotDecided},
};

INSTANTIATE_TEST_SUITE_P(Formula, HostileTest, ::testing::ValuesIn(kHostile), CaseName());

// The level has to reach the message even when the formula does not use it, as in 9^9^9. The last
// two checks refuse the same formula twice, each time with a new default budget, so both languages
// must name the same amount.
TEST(FormulaHostile, MessagesNameTheLimit)
{
    EXPECT_EQ(describe(refusal_at("9^9^9", 4), xptable::Language::English),
              "at level 4 a number would have more than about 4900 digits");
    EXPECT_EQ(describe(refusal_at("level^(1/10001)", 2), xptable::Language::English),
              "the fractional exponent at level 2 has a denominator over 10000");
    EXPECT_EQ(describe(refusal_at("sum(k, 1, 10^9, k)", 5), xptable::Language::English),
              "the formula needs too much work for the work budget of one request (40000000 "
              "units, about a second; it ran out at level 5)");
    EXPECT_EQ(describe(refusal_at("sum(k, 1, 10^9, k)", 5), xptable::Language::Polish),
              "wzór wymaga zbyt wielu obliczeń jak na budżet pracy jednego zadania (40000000 "
              "jednostek, około sekundy; wyczerpał się przy levelu 5)");
}

TEST(FormulaHostile, OneBudgetForTheWholeTable)
{
    // Each row is cheap, the table is not: the shared budget runs out.
    Budget budget(200000);
    // The terms contain level themselves, so the total of one row is of no use to the next and
    // each row adds its level * 100 terms anew. The first five rows come to 1500 terms, little
    // beside 200000 units, but the cost of the rows keeps growing.
    Evaluator evaluator(must_read("sum(k, 1, level * 100, k * level)"), budget);
    // Declared outside the try block so that the handler can compare it with the level in the
    // refusal. The check that it is above 5 shows that the budget ran out over several rows, not
    // within one of the first.
    std::uint64_t level = 1;
    try {
        for (; level < 1000; ++level)
            row(evaluator, level);
        FAIL() << "the budget never ran out";
    } catch (const Refusal& r) {
        EXPECT_EQ(r.reason, Refusal::Reason::WorkBudget);
        EXPECT_EQ(r.level, level);
        EXPECT_GT(level, 5u);
    }
}

TEST(FormulaHostile, ASumTooLongIsRefusedBeforeItStarts)
{
    // The sum has twice as many terms as the budget has units. The value is asked for directly,
    // without rounding a row, so the refusal has to come from the evaluator itself.
    Budget budget(1000000);
    Evaluator evaluator(must_read("sum(k, 1, 2000000, k)"), budget);
    EXPECT_THROW(evaluator.value(1, kFirstPrecision), Refusal);
    // Nearly nothing was spent on terms that could never all be added.
    Budget fresh(1000000);
    // A budget of the same size is ample for a short sum, so the refusal above is due to the
    // number of terms and not to sums as such.
    Evaluator small(must_read("sum(k, 1, 10, k)"), fresh);
    EXPECT_EQ(small.value(1, kFirstPrecision).fraction().value(), 55);
}

// ---- The work a table spends ----------------------------------------------

struct WorkCase {
    const char* name;
    const char* text;
    std::uint64_t units;  // rows 1..60 at multiplier 7
};

void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.text; }

class WorkTest : public ::testing::TestWithParam<WorkCase> {};

// The same units on every build, and only the formula's own: another
// table's rows and the caller's long arithmetic between them cost nothing.
TEST_P(WorkTest, SpendsTheSameUnitsOnlyOnItsOwnRows)
{
    const WorkCase& c = GetParam();
    const auto formula = must_read(c.text);
    const auto other_formula = must_read("floor(10^300 / 7^level)");
    // Runs the same 60 rows on a new budget and returns what they used. When busy, a second
    // evaluator with its own budget is called in the middle of each row and long numbers are
    // combined in the callback, so a cost counted in any shared place would make the two runs
    // differ.
    auto spent = [&](bool busy) {
        Budget budget, other_budget;
        Evaluator evaluator(formula, budget);
        Evaluator other(other_formula, other_budget);
        // Long enough, at about 301 digits, to make the caller's arithmetic costly. The callback
        // divides by big - v, and for the formulas in kWork v does not equal 2^1000, so the
        // division has a value.
        const Real big(Int(1) << 1000);
        Real noise;
        for (std::uint64_t level = 1; level <= 60; ++level) {
            // The rounded row is thrown away, since only the spending matters. Going through
            // round_half_up means that a row which needs a second try at higher precision has that
            // try counted too.
            round_half_up(level, [&](int precision) {
                const Real v = evaluator.value(level, precision);
                if (busy)
                    noise = (big + other.value(level, precision)) * big / (big - v);
                return v * Real(std::int64_t{7});
            });
        }
        // The evaluator draws on the budget object it was given, so what is missing from the
        // default amount is the cost of this run.
        return Budget::kDefaultWork - budget.left;
    };
    EXPECT_EQ(spent(false), c.units);
    EXPECT_EQ(spent(true), c.units);
}

// The totals are exact, so a change in how work is charged shows up here and the numbers must then
// be worked out again. "square" costs 180 / 60 = 3 units a row. The two sums would add 1 + 2 + ...
// + 60 = 1830 terms if each row started afresh, and their totals of 820 and 1540 lie below that
// because rows continue from earlier ones.
const WorkCase kWork[] = {
    {"square", "level^2", 180},
    {"fractional_power", "level^2.5", 1240},
    {"harmonic_sum", "sum(k, 1, level, 1/k)", 820},
    {"sum_of_roots", "sum(k, 1, level, k^0.5)", 1540},
    {"long_root", "level^0.5 * 10^200", 13656},
    {"power_of_an_interval", "(2^0.5 + 3^0.5)^(level + 3)", 6516},
    {"long_division", "floor(10^300 / 7^level)", 77602},
    {"long_minimum", "min(level^(1/3), 2) * 10^100", 2400},
    {"long_branch", "if(level^0.5 == floor(level^0.5), 10^400, 1)", 2727},
};

INSTANTIATE_TEST_SUITE_P(Formula, WorkTest, ::testing::ValuesIn(kWork), CaseName());

// ---- Carried sums -----------------------------------------------------------

TEST(FormulaCarry, RowsInOrderEqualFreshRows)
{
    // Each text strains the carry differently: a sum that ends at level - 1 inside other
    // arithmetic, irrational terms, a bound that moves by two, and a sum within a sum. The third
    // starts at 3 and ends at 2*level - 5, so it is empty up to level 3, has its first term at
    // level 4 and gains two more with each level after that.
    const char* texts[] = {
        kPublished,
        "sum(k, 1, level, k^0.5)",
        "sum(k, 3, 2*level - 5, floor(k^1.5) / 3) + level",
        "sum(j, 1, level, sum(k, 1, j, k) * 0.5)",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Budget budget;
        // This evaluator lives through all 120 rows, while the other side of the comparison builds
        // a new one for each row. Any difference therefore comes from what was carried.
        Evaluator carried(must_read(text), budget);
        for (std::uint64_t level = 1; level <= 120; ++level)
            ASSERT_EQ(row(carried, level, 3), row(text, level, 3)) << "level " << level;
    }
}

TEST(FormulaCarry, FixedLevelsAskedInBetweenKeepTheCarry)
{
    // As a table scaled between its first and last rows asks for them.
    const std::uint64_t last = 3000;
    // 40 units a row, 120000 in all. Adding up the sum for the last level anew each time would
    // take 3000 * 3000 = 9 million terms, so the test passes only if the jumps between the first,
    // the last and the current level leave the carried totals usable.
    Budget budget(40 * last);
    Evaluator evaluator(must_read("sum(k, 1, level, k)"), budget);
    for (std::uint64_t level = 1; level <= last; ++level) {
        const Real first = evaluator.value(1, kFirstPrecision);
        const Real end = evaluator.value(last, kFirstPrecision);
        const Real here = evaluator.value(level, kFirstPrecision);
        ASSERT_EQ(here.fraction().value(), Rational(level * (level + 1) / 2));
        // The sum at level 1 is 1, hence the 1 taken off the total for the last level. Both fixed
        // levels are checked in every round, so a total disturbed by the moving level is noticed
        // at once.
        ASSERT_EQ(end.fraction().value() - first.fraction().value(),
                  Rational(last * (last + 1) / 2 - 1));
    }
}

TEST(FormulaCarry, ALongTableCostsARowEach)
{
    // Without the carry this would be a billion terms; the budget allows
    // only a few dozen units a row.
    const std::uint64_t levels = 46000;
    Budget budget(40 * levels);
    Evaluator evaluator(must_read("sum(k, 1, level, k)"), budget);
    for (std::uint64_t level = 1; level <= levels; ++level)
        ASSERT_EQ(row(evaluator, level), Int(level * (level + 1) / 2));
    // Irrational terms carry too.
    Budget second(100 * 5000);
    Evaluator roots(must_read("sum(k, 1, level, k^0.5)"), second);
    for (std::uint64_t level = 1; level <= 5000; ++level)
        row(roots, level);
    // Asks again for the level the loop ended on, so a repeated level must give the right total as
    // well as the next one does. The sum of the roots up to 5000 is about 235737.4.
    EXPECT_EQ(row(roots, 5000).str(), "235737");
}

TEST(FormulaCarry, AnInexactTotalCarriesAtHigherPrecision)
{
    // Row 2 needs more than 64 bits; the carry then continues from there.
    const char* text = "sum(k, 1, level, k^0.5 * 10^18) * 10^3";
    Budget budget;
    Evaluator carried(must_read(text), budget);
    for (std::uint64_t level = 1; level <= 40; ++level)
        ASSERT_EQ(row(carried, level), row(text, level)) << "level " << level;
}

// ---- Real, as a table combines values of several levels -------------------

TEST(FormulaReal, CombinesValuesExactly)
{
    Budget budget;
    Evaluator f(must_read("level^1.5"), budget);
    // A + (B - A) * (f(i) - f(1)) / (f(N) - f(1)) with A = 100, B = 1000, N = 10.
    auto scaled = [&](std::uint64_t i) {
        // All the values in the expression are taken at the one precision p, and the whole of it
        // is computed again if the rounding cannot be settled. Rounding the parts first would lose
        // the exactness that the combined row depends on.
        return round_half_up(i, [&](int p) {
            const Real a(std::int64_t{100});
            const Real b(std::int64_t{1000});
            return a + (b - a) * (f.value(i, p) - f.value(1, p)) / (f.value(10, p) - f.value(1, p));
        });
    };
    EXPECT_EQ(scaled(1), 100);
    // 10^1.5 is irrational, so the quotient here is a narrow range around 1 and not exactly 1. The
    // row is still settled, since 1000 is far from a half.
    EXPECT_EQ(scaled(10), 1000);
    EXPECT_EQ(scaled(4), 306);  // 100 + 900 * 7 / (10^1.5 - 1) = 305.73
}

struct KindCase {
    const char* name;
    const char* text;
    std::uint64_t level;
    const char* fraction;  // "n/d" in lowest terms when exact, else null
    Rational square;       // inexact: the value squared, inside the squared ends
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.text; }

class ValueKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ValueKindTest, SaysWhichAndHoldsTheValue)
{
    const KindCase& c = GetParam();
    Budget budget;
    Evaluator evaluator(must_read(c.text), budget);
    const Real v = evaluator.value(c.level, kFirstPrecision);
    // A null fraction in the case stands for "must be inexact", so this line checks the kind in
    // both directions before either branch reads the value as that kind.
    ASSERT_EQ(v.is_exact(), c.fraction != nullptr);
    if (c.fraction) {
        const Fraction& f = v.fraction();
        EXPECT_EQ(f.numerator.str() + "/" + f.denominator.str(), c.fraction);
        return;
    }
    // [lower, upper] / 2^shift around a positive root.
    const Interval& range = v.interval();
    // Squaring keeps the order of the ends only when none is negative, so this has to hold before
    // the squares below mean anything. The strict order of the ends shows that the range has some
    // width.
    ASSERT_GE(range.lower, 0);
    ASSERT_LT(range.lower, range.upper);
    // The root itself cannot be written down exactly, but its square can, so the ends are squared
    // instead. They are whole numbers over 2^shift, which is why the square is scaled by 2 to
    // twice the shift. For level^0.5 at 2 the check is lower^2 < 2 * 2^(2*shift) < upper^2.
    const Rational scaled = c.square * Rational(Int(1) << (2 * range.shift));
    EXPECT_LT(Rational(range.lower * range.lower), scaled);
    EXPECT_GT(Rational(range.upper * range.upper), scaled);
    // The same check on the ends as plain values, without the shift, so the two ways of reading a
    // range must agree.
    EXPECT_LT(v.lower() * v.lower(), c.square);
    EXPECT_GT(v.upper() * v.upper(), c.square);
}

// Exact rows put 0 in the last field, which the test does not read for them. Fractions are
// expected in lowest terms with the sign on top, so -6/4 is "-3/2" and a whole number keeps its
// "/1". For the inexact rows the square follows from the formula: (2^0.5 / 3)^2 = 2/9 and
// (2^1.5)^2 = 8.
const KindCase kKinds[] = {
    {"whole", "level * 3", 4, "12/1", 0},
    {"lowest_terms", "level / 4", 6, "3/2", 0},
    {"sign_on_top", "-level / 4", 6, "-3/2", 0},
    {"decimal", "level * 0.25", 6, "3/2", 0},
    {"perfect_root", "level^0.5", 9, "3/1", 0},
    {"perfect_root_of_a_fraction", "(level/4)^1.5", 9, "27/8", 0},
    {"root", "level^0.5", 2, nullptr, 2},
    {"root_of_a_fraction", "(level/3)^0.5", 2, nullptr, Rational(2, 3)},
    {"root_over_three", "level^0.5 / 3", 2, nullptr, Rational(2, 9)},
    {"root_cubed", "level^1.5", 2, nullptr, 8},
};

INSTANTIATE_TEST_SUITE_P(Formula, ValueKindTest, ::testing::ValuesIn(kKinds), CaseName());

TEST(FormulaReal, ArithmeticAndItsErrors)
{
    const Real third(Rational(1, 3));
    EXPECT_EQ((third + third * Real(std::int64_t{2})).fraction().value(), 1);
    EXPECT_EQ((Real(Int(7)) / Real(std::int64_t{2})).fraction().value(), Rational(7, 2));
    EXPECT_EQ((-third).fraction().value(), Rational(-1, 3));
    // A default Real is an exact zero, so this division has no value at any precision and is
    // refused outright.
    EXPECT_THROW(third / Real(), Refusal);
    Work work;
    // The range from -1/2^64 to 1/2^64 contains zero but also other numbers. Dividing by it
    // therefore asks for more precision and does not refuse, because a narrower range might leave
    // zero out.
    const Real narrow = Real::between(Int(-1), Int(1), 64, work);
    EXPECT_THROW(third / narrow, NeedPrecision);
    // Equal ends leave no doubt about the value, so the result is the exact fraction 3 / 2^1 and
    // not a range.
    EXPECT_TRUE(Real::between(Int(3), Int(3), 1, work).is_exact());
    EXPECT_EQ(Real::between(Int(3), Int(3), 1, work).fraction().value(), Rational(3, 2));
    Int out;
    // The range from 1/2 to 3/2 contains 1, so its floor could be 0 or 1 and the call reports that
    // it cannot tell. The next one runs from 5/4 to 7/4, where the floor is 1 throughout.
    EXPECT_FALSE(Real::between(Int(1), Int(3), 1, work).floor(out));
    EXPECT_TRUE(Real::between(Int(5), Int(7), 2, work).floor(out));
    EXPECT_EQ(out, 1);
}

TEST(FormulaReal, TheRowsOwnArithmeticIsRefusedAtItsLevel)
{
    Budget budget;
    Evaluator f(must_read("level"), budget);
    try {
        // The division is done here in the callback, by Real's own operators, which are given no
        // level. The message must still name level 7, so round_half_up has to supply the level it
        // was called with.
        round_half_up(7, [&](int p) { return f.value(7, p) / (f.value(7, p) - Real(std::int64_t{7})); });
        FAIL() << "divided by zero";
    } catch (const Refusal& r) {
        EXPECT_EQ(describe(r, xptable::Language::English), "no value at level 7: division by zero");
    }
}

TEST(FormulaReal, FloorOfRisesInPrecision)
{
    Budget budget;
    Evaluator e(must_read("10^30 * 3^0.5"), budget);
    // The value is about 1.73 * 10^30, near 2^100, so its last whole digits are out of reach at 64
    // bits. floor_of has to call back with more precision, just as round_half_up does for a row.
    EXPECT_EQ(floor_of(1, [&](int p) { return e.value(1, p); }).str(),
              "1732050807568877293527446341505");
}

}  // namespace
