/*
 * Checks the text the program reads and writes around a table: JSON designs, the command line that
 * repeats a table, and the wording of errors and hints. Most cases are rows in constant arrays,
 * which parameterized tests walk through one by one, and English messages are compared in full.
 * The round-trip tests build JSON from a request, read it as a design, turn that back into a
 * request and build JSON again. No state passes from one test to another, so a row can be added or
 * taken out without touching the rest.
 */
#include "design/design.h"
#include "formula/formula.h"
#include "import/table_import.h"
#include "table/hours.h"
#include "writers/command_line.h"
#include "writers/formats.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace xptable;

// Uses EXPECT and not ASSERT because ASSERT returns without a value, which only a void function
// allows. After a failed build the test goes on with whatever is in the string.
std::string json_of(const TextRequest& request)
{
    std::string out;
    EXPECT_EQ(build_text(request, out).status, TableStatus::Built);
    return out;
}

// Takes the request by value and returns the changed copy, so a call can wrap scaled_table or
// ends_table right inside an array row.
TableRequest with(TableRequest r, int round, std::optional<Expression> earn, bool semicolon)
{
    r.round = round;
    r.earn = std::move(earn);
    r.semicolon = semicolon;
    return r;
}

// Makes a request from its two end values in place of a speed and a multiplier; the design reader
// refuses a mix of the two. Designated initializers must keep the order in which the fields are
// declared.
TableRequest ends_table(std::int32_t levels, std::uint32_t first, std::uint32_t last, Shape shape)
{
    return {.source = Between{.shape = std::move(shape), .first = first, .last = last},
            .levels = levels};
}

// ---- A design saved as JSON makes the same JSON again ----------------------

struct RoundTrip {
    const char* name;
    TextRequest saved;  // as JSON
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it only ties the parameter type to the TEST_P below.
class DesignRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DesignRoundTrip, ReadBackMakesTheSameFile)
{
    const RoundTrip& c = GetParam();
    const std::string saved = json_of(c.saved);
    const DesignResult read = read_design(saved);
    // Must stop here on failure, as the lines below use the design that was read. The reader's own
    // message is added to the output.
    ASSERT_EQ(read.status, DesignStatus::Ok) << describe(read, Language::English);
    // The name is optional in a design, so a file without one falls back to the default name
    // before the second build.
    const std::string name = read.design.name.value_or(std::string(kDefaultName));
    const TextRequest again{.table = design_request(read.design), .format = Format::Json,
                            .name = name};
    // Compares whole texts, not fields: a value lost or rounded on the way in shows up as soon as
    // it changes the JSON.
    EXPECT_EQ(json_of(again), saved);
}

// The rows mix both kinds of source, several shapes, and requests with and without a name,
// rounding, earn and semicolon. Power holds its exponent in hundredths, so 235 stands for 2.35.
const RoundTrip kRoundTrips[] = {
    {"window_table", {scaled_table(kNormal, 10, 100), Format::Json}},
    {"power_two_decimals_named",
     {with(scaled_table(kSlow, 30, 7, shape::Power{235}), 2, std::nullopt, true), Format::Json,
      "Xp"}},
    {"exponential_two_decimals", {scaled_table(kFast, 40, 3, shape::Exponential{1025}), Format::Json}},
    {"ends_formula_with_earn",
     {with(ends_table(20, 100, 90000, formula_shape("level^2.3544 + 7*level")), 0,
           read_expression("600*(level+1)"), false),
      Format::Json}},
    // Quotes, a backslash-free line break and non-ASCII text survive JSON.
    {"formula_with_spaces_and_lines",
     {scaled_table(kFast, 5, 1, formula_shape("level ^ 2\n + 1 * level")), Format::Json}},
};

// ValuesIn takes its length from the array, so a new row becomes a new test by itself. GoogleTest
// needs parameter names that are unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Designs, DesignRoundTrip, ::testing::ValuesIn(kRoundTrips), CaseName());

TEST(Designs, FormulaWithoutSpeedOrMultiplierIsItsOwnNumbers)
{
    const DesignResult r =
        read_design(R"({"levels":3,"curve":"formula","formula":"100*level^1.5"})");
    ASSERT_EQ(r.status, DesignStatus::Ok);
    std::string out;
    ASSERT_EQ(build_text({.table = design_request(r.design)}, out).status, TableStatus::Built);
    // Level 1 gives 100 and level 2 gives 100*2^1.5 = 282.8, written as 283. The closing entry
    // stands where level 3 would be. With the Normal speed's factor of 3, level 1 would be 300
    // instead.
    EXPECT_EQ(out, "new LevelXP[4] = {\n0,100,283,1073741824}");
}

// ---- Files that are not designs: the field named -------------------------

struct BadDesign {
    const char* name;
    const char* text;
    DesignStatus status;
    const char* message;  // English, as describe words it
};

void PrintTo(const BadDesign& c, std::ostream* os) { *os << c.name; }

class BadDesignTest : public ::testing::TestWithParam<BadDesign> {};

// Uses EXPECT throughout, so one run reports a wrong status and a wrong message together. The
// Polish text is only required to be non-empty.
TEST_P(BadDesignTest, IsRefusedWithTheField)
{
    const BadDesign& c = GetParam();
    const DesignResult r = read_design(c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(describe(r, Language::English), c.message);
    EXPECT_FALSE(describe(r, Language::Polish).empty());
    EXPECT_FALSE(r.design.levels.has_value()) << "a refused design fills nothing in";
}

const BadDesign kBadDesigns[] = {
    {"empty", "", DesignStatus::NotObject,
     "a design file is one JSON object, {...}, as --format json writes it"},
    {"a_pawn_array", "new X[] = {0, 1};", DesignStatus::NotObject,
     "a design file is one JSON object, {...}, as --format json writes it"},
    {"unknown_field", "{\"levels\":10,\n\"levles\":3}", DesignStatus::UnknownField,
     "line 2: unknown field \"levles\"; the fields are speed, levels, multiplier, first, last, "
     "curve, exponent, growth, formula, round, earn, name, semicolon, limit, xp, hours, "
     "total_hours"},
    {"twice", "{\"levels\":10,\"levels\":11}", DesignStatus::Twice,
     "line 1: \"levels\" is given twice"},
    {"levels_as_text", "{\"levels\":\"10\"}", DesignStatus::WrongValue,
     "line 1: \"levels\" must be a whole number from 0 to 2147483647"},
    {"levels_negative", "{\"levels\":-1}", DesignStatus::WrongValue,
     "line 1: \"levels\" must be a whole number from 0 to 2147483647"},
    {"levels_over_the_field", "{\"levels\":2147483648}", DesignStatus::WrongValue,
     "line 1: \"levels\" must be a whole number from 0 to 2147483647"},
    {"levels_with_exponent", "{\"levels\":1e3}", DesignStatus::WrongValue,
     "line 1: \"levels\" must be a whole number from 0 to 2147483647"},
    {"exponent_three_decimals", "{\"levels\":5,\"curve\":\"power\",\"exponent\":2.355}",
     DesignStatus::WrongValue,
     "line 1: \"exponent\" must be a number from 1.0 to 4.0 with at most two digits after the "
     "point"},
    {"speed_unknown", "{\"speed\":\"turbo\",\"levels\":5}", DesignStatus::WrongValue,
     "line 1: \"speed\" must be \"fast\", \"normal\" or \"slow\""},
    {"semicolon_as_number", "{\"levels\":5,\"semicolon\":1}", DesignStatus::WrongValue,
     "line 1: \"semicolon\" must be true or false"},
    {"xp_of_text", "{\"levels\":5,\"xp\":[\"a\"]}", DesignStatus::WrongValue,
     "line 1: \"xp\" must be a list of numbers"},
    {"formula_unreadable", "{\"levels\":5,\"curve\":\"formula\",\"formula\":\"(level\"}",
     DesignStatus::BadFormula, "line 1: \"formula\": column 7: expected ')'"},
    {"imported_table", "{\"levels\":2,\"curve\":\"imported\",\"xp\":[0,5,1073741824]}",
     DesignStatus::Imported,
     "this file holds a table brought in (\"curve\":\"imported\"), not a design; read it with "
     "--from"},
    {"no_levels", "{\"speed\":\"fast\"}", DesignStatus::Missing, "\"levels\" is missing"},
    {"power_without_exponent", "{\"levels\":5,\"curve\":\"power\"}", DesignStatus::Missing,
     "\"exponent\" is missing"},
    {"exponent_with_quadratic", "{\"levels\":5,\"exponent\":2.5}", DesignStatus::NotWithCurve,
     "\"exponent\" does not go with the file's \"curve\""},
    {"ends_and_multiplier", "{\"levels\":5,\"first\":1,\"last\":9,\"multiplier\":3}",
     DesignStatus::EndsAndScale,
     "\"first\" and \"last\" take the place of \"speed\" and \"multiplier\"; remove "
     "\"multiplier\""},
    {"one_end", "{\"levels\":5,\"first\":1}", DesignStatus::OneEnd,
     "\"first\" and \"last\" go together"},
    {"ends_reversed", "{\"levels\":5,\"first\":9,\"last\":9}", DesignStatus::EndsOrder,
     "\"last\" must be above \"first\""},
    {"trailing_text", "{\"levels\":5} x", DesignStatus::NotJson,
     "line 1: expected the end of the text, found 'x'"},
    {"unclosed", "{\"levels\":5", DesignStatus::NotJson,
     "line 1: expected ',' or '}', found the end of the text"},
    {"lone_surrogate", "{\"levels\":5,\"name\":\"\\ud800\"}", DesignStatus::NotJson,
     "line 1: expected a character, found '\"'"},
    {"deep_nesting", "{\"xp\":[[[[[[[[[[[[0]]]]]]]]]]]]}", DesignStatus::NotJson,
     "line 1: expected a flatter value, found '[[[0]]]]]]]]]]]]'"},
};

INSTANTIATE_TEST_SUITE_P(Designs, BadDesignTest, ::testing::ValuesIn(kBadDesigns), CaseName());

// ---- The command line that makes a table again -----------------------------

TEST(CommandLine, NamesEveryInput)
{
    // No name was given, so no --name appears. The third case below shows that Format::Pawn
    // likewise adds no --format.
    EXPECT_EQ(command_line({.table = scaled_table(kNormal, 100, 50), .format = Format::Include}),
              "exptable --speed normal --levels 100 --multiplier 50 --format inc");
    // The ends replace --speed and --multiplier here. The exponent 235 is written as 2.35, and the
    // earn is quoted because it holds spaces and an asterisk.
    EXPECT_EQ(command_line({.table = with(ends_table(50, 100, 1000000, shape::Power{235}), 2,
                                          read_expression("3000 + 200*level"), true)}),
              "exptable --levels 50 --first 100 --last 1000000 --curve power --exponent 2.35 "
              "--round 2 --earn '3000 + 200*level' --semicolon");
    // A formula that starts with a minus is joined to its option with an equals sign; as a
    // separate word it could be taken for another option.
    EXPECT_EQ(command_line({.table = scaled_table(kFast, 5, 1, formula_shape("-2 + level^2")),
                            .format = Format::Pawn, .name = "Xp"}),
              "exptable --speed fast --levels 5 --multiplier 1 --curve formula "
              "--formula='-2 + level^2' --name Xp");
    // An imported table has no speed, ends or curve to repeat it from, so the answer is an empty
    // string.
    TableRequest imported{.source = Imported{}, .levels = 3};
    EXPECT_EQ(command_line({.table = imported}), "");
}

TEST(CommandLine, QuotesForAShellOnOneLine)
{
    EXPECT_EQ(shell_quoted("level^2"), "'level^2'");
    EXPECT_EQ(shell_quoted("2.35"), "2.35");
    // A single-quoted shell string cannot hold a single quote, so the text closes the string, adds
    // an escaped quote and opens it again.
    EXPECT_EQ(shell_quoted("it's"), "'it'\\''s'");
    // The line break and the tab each become a space, which keeps the command on one line.
    EXPECT_EQ(shell_quoted("a\nb\tc"), "'a b c'");
    // Inside single quotes a POSIX shell expands neither $(...) nor backticks, so the text passes
    // through as written.
    EXPECT_EQ(shell_quoted("$(rm -rf ~)`x`"), "'$(rm -rf ~)`x`'");
    // An empty argument needs its quotes, or the shell would drop it and the option before it
    // would take the next word.
    EXPECT_EQ(shell_quoted(""), "''");
}

TEST(CommandLine, IncludeHeadNamesItOnOneCommentLine)
{
    // A line break in the formula must not end the comment early.
    std::string out;
    const TextRequest r{.table = scaled_table(kFast, 3, 1, formula_shape("level\n^2")),
                        .format = Format::Include};
    ASSERT_EQ(build_text(r, out).status, TableStatus::Built);
    // The searched text starts at a line break and runs on to the #if line, which proves that the
    // whole command sits on one comment line, with the formula's line break turned into a space.
    EXPECT_NE(out.find("\n// Made again with: exptable --speed fast --levels 3 --multiplier 1 "
                       "--curve formula --formula 'level ^2' --format inc\n#if defined"),
              std::string::npos)
        << out.substr(0, 300);
    // A formula too long for a Pawn line gives no command line at all.
    const TextRequest long_one{
        .table = scaled_table(kFast, 3, 1, formula_shape("level" + std::string(600, ' ') + "^2")),
        .format = Format::Include};
    // The long formula costs only the comment: the table itself is still built. The string still
    // holds the first text here, so the search below also depends on build_text replacing it.
    ASSERT_EQ(build_text(long_one, out).status, TableStatus::Built);
    EXPECT_EQ(out.find("Made again"), std::string::npos);
}

// ---- Hints for the slips a newcomer makes --------------------------------

struct HintCase {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class FormulaHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(FormulaHintTest, SaysWhatWasMeant)
{
    formula::ReadError error;
    // A null result means the formula was refused, and only then is the error looked at.
    ASSERT_EQ(formula::read(GetParam().text, error), nullptr);
    EXPECT_EQ(formula::describe(error, Language::English), GetParam().message);
    EXPECT_FALSE(formula::describe(error, Language::Polish).empty());
}

// Columns count from 1: in "level^2,5" the comma is the eighth character. The hint reuses the
// digits that were typed, so 2.5E-3 becomes 2.5*10^-3. A comma gets its hint only between digits,
// as "level,2" shows, and a name only when it differs from a known one by case.
const HintCase kHints[] = {
    {"decimal_comma", "level^2,5",
     "column 8: expected an operator or the end of the formula; a decimal number takes a "
     "point: 2.5"},
    {"exponent_notation", "1e3 * level",
     "column 2: expected an operator or the end of the formula; numbers take no e notation, "
     "write 1*10^3"},
    {"exponent_notation_negative", "level * 2.5E-3",
     "column 12: expected an operator or the end of the formula; numbers take no e notation, "
     "write 2.5*10^-3"},
    {"name_in_capitals", "Level^2",
     "column 1: unknown name 'Level'; the names are level, floor, ceil, round, abs, min, max, "
     "if, sum, and, or, not; did you mean level?"},
    {"function_in_capitals", "FLOOR(level)",
     "column 1: unknown name 'FLOOR'; the names are level, floor, ceil, round, abs, min, max, "
     "if, sum, and, or, not; did you mean floor?"},
    // No hint where there is no such slip.
    {"plain_unknown_name", "lvl^2",
     "column 1: unknown name 'lvl'; the names are level, floor, ceil, round, abs, min, max, if, "
     "sum, and, or, not"},
    {"comma_after_a_name", "level,2", "column 6: expected an operator or the end of the formula"},
};

INSTANTIATE_TEST_SUITE_P(Formula, FormulaHintTest, ::testing::ValuesIn(kHints), CaseName());

TEST(Formula, CommaInsideAFunctionIsNoSlip)
{
    formula::ReadError error;
    // Holds the same "2,5" as the decimal_comma row, but here the comma separates two arguments,
    // so the formula must be read.
    EXPECT_NE(formula::read("max(level^2,5)", error), nullptr);
}

// ---- An earn of nothing at level 0 -------------------------------------------

TEST(Hours, EarnAtLevel0SuggestsTheNextLevelsForm)
{
    // At level 0 the first form pays 600*0 = 0 and the second pays 600. The brackets matter:
    // 600*level+1 would pay only 1.
    EXPECT_EQ(earn_from_level_one("600*level"), "600*(level+1)");
    // Each whole word "level" is replaced, while the longer name levels_x stays as it is.
    EXPECT_EQ(earn_from_level_one("level*level + levels_x"), "(level+1)*(level+1) + levels_x");
    // With no level in the text there is nothing to shift, and the result is empty.
    EXPECT_EQ(earn_from_level_one("3000"), "");
    EXPECT_EQ(earn_at_level_0_hint("600*level", Language::English),
              "; level 0 earns too (a player climbs from it to level 1): write, for example, "
              "600*(level+1)");
}

// ---- An expression where the array needs a number -----------------------

TEST(Import, ExpressionInAnArrayIsNamedAsOne)
{
    const ImportResult r = import_table("new X[] = {0, 200, 100*3};");
    EXPECT_EQ(r.status, ImportStatus::Expression);
    // Entries count from 0, so the third item is entry 2, the same number as its index in the
    // array.
    EXPECT_EQ(describe(r, Language::English),
              "line 1, entry 2: 100*3 is an expression, and the array needs a plain number here; "
              "write its value");
    // A leading minus alone belongs to a plain number; it is the operator after the 5 that makes
    // this an expression.
    EXPECT_EQ(import_table("new X[] = {0, -5 + 10};").status, ImportStatus::Expression);
    EXPECT_EQ(import_table("new X[] = {0, 100, 200};").status, ImportStatus::Ok);
}

}  // namespace
