// "Generuj Tabele": the order of the checks, every message, the tables shown.
#include "gui_test.h"

#include <string>
#include <vector>

namespace gui {
namespace {

// Returns an empty string when `times` is 0. The reserve sets the room aside once, so the loop
// appends without growing the string again.
std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string TraceOf(Speed speed, std::size_t rows)
{
    // The braces matter: they build a two-character string, the digit and a line feed. With
    // parentheses the first argument would be taken as a count of line feeds.
    return Repeat(std::string{TraceDigit(speed), '\n'}, rows);
}

// ---- No speed chosen: nothing else is looked at ------------------------------

struct NoSpeedCase {
    const char* name;
    const wchar_t* levels;
    const wchar_t* multiplier;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name where it
// would otherwise dump the struct's raw bytes.
void PrintTo(const NoSpeedCase& c, std::ostream* os) { *os << c.name; }

class NoSpeedTest : public GuiTest, public ::testing::WithParamInterface<NoSpeedCase> {};

// Types into the two fields directly, because Fill also takes a speed and this test needs none
// chosen. The empty trace shows that no row was worked out before the message came up.
TEST_P(NoSpeedTest, GenerateAsksForASpeedFirst)
{
    const NoSpeedCase& c = GetParam();
    app().Type(ui().levels, c.levels);
    app().Type(ui().multiplier, c.multiplier);
    GenerateExpecting(kNoSpeed);
    EXPECT_EQ(app().Output(), L"");
    EXPECT_EQ(app().TraceLines(), 0u);
}

// The first two cases would earn a message about a field if the fields were looked at before the
// speed, and the third would build a table. All three must end in the same request for a speed.
const NoSpeedCase kNoSpeedCases[] = {
    {"fields_empty", L"", L""},
    {"fields_invalid", L"abc", L"-1"},
    {"fields_valid", L"10", L"100"},
};
INSTANTIATE_TEST_SUITE_P(Fields, NoSpeedTest, ::testing::ValuesIn(kNoSpeedCases), CaseName());

// ---- Refused generations leave the last table in place -----------------------

class RefusedTest : public GuiTest, public ::testing::WithParamInterface<RefusedCase> {};

// A good table first, so "left as it was" means something.
TEST_P(RefusedTest, ShowsItsMessageAndKeepsTheLastTable)
{
    const RefusedCase& c = GetParam();
    const std::string table =
        "new LevelXP[11] = {\n0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}";
    Fill(Speed::Normal, L"10", L"100");
    GenerateExpecting(kSuccess);
    ASSERT_EQ(app().Output(), WithCrLf(table));
    // The trace keeps growing for as long as the program runs, so the rows of the good table are
    // counted here and subtracted below.
    const std::size_t traced = app().TraceLines();

    Fill(c.speed, c.levels, c.multiplier);
    GenerateExpecting(*c.message);

    EXPECT_EQ(app().Output(), WithCrLf(table));
    // A negative count marks a case whose trace is not checked. It has to be kept away from the
    // cast, which would turn -1 into a huge unsigned number.
    if (c.rows_traced >= 0) {
        EXPECT_EQ(app().TraceLines() - traced, static_cast<std::size_t>(c.rows_traced));
    }
    // The sentinel goes in just before the copy, so a Copy that did nothing would leave it there
    // and fail the comparison.
    PutOnClipboard(kSentinel);
    Copy();
    EXPECT_EQ(ClipboardText(), table) << "Copy must give the last complete table";
}

// Every text a number field must reject, whichever field holds it.
struct BadNumber {
    const char* name;
    const wchar_t* text;
};

// The largest number accepted is 2147483647. The two "wraps" texts are 2^32 and 2^32 + 1, which
// 32-bit arithmetic would reduce to 0 and 1, both acceptable numbers, so the range must be checked
// before the value can wrap.
const BadNumber kBadNumbers[] = {
    {"empty", L""},
    {"blank_before", L" 10"},
    {"blank_after", L"10 "},
    {"blank_between", L"1 0"},
    {"minus", L"-5"},
    {"plus", L"+5"},
    {"thousands_separator", L"1,000"},
    {"decimal_point", L"1.5"},
    {"exponent", L"1e3"},
    {"polish_letter_inside", L"1ł2"},
    {"polish_letter_alone", L"ż"},
    {"one_past_largest", L"2147483648"},
    {"wraps_to_zero", L"4294967296"},
    {"wraps_to_one", L"4294967297"},
    {"fifteen_digits", L"999999999999999"},
};

// Each bad text in the levels field, with a good multiplier beside it; the
// multiplier is never read then, so a bad one gives no second message.
std::vector<RefusedCase> BadLevelsCases()
{
    std::vector<RefusedCase> cases;
    for (const BadNumber& n : kBadNumbers)
        cases.push_back({n.name, Speed::Normal, n.text, L"100", &kBadLevels, 0});
    cases.push_back({"multiplier_also_bad", Speed::Normal, L"", L"x", &kBadLevels, 0});
    return cases;
}
// RefusedTest is instantiated three times. The prefixes Levels, Multiplier and Table keep the test
// names apart, since the first two sets share case names such as "empty".
INSTANTIATE_TEST_SUITE_P(Levels, RefusedTest, ::testing::ValuesIn(BadLevelsCases()),
                         CaseName());

// Each bad text in the multiplier field, with good levels.
std::vector<RefusedCase> BadMultiplierCases()
{
    std::vector<RefusedCase> cases;
    // Speed and levels are good here, so only the multiplier can cause the refusal. The 0 says
    // that it must come before the first row is traced.
    for (const BadNumber& n : kBadNumbers)
        cases.push_back({n.name, Speed::Fast, L"10", n.text, &kBadMultiplier, 0});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Multiplier, RefusedTest, ::testing::ValuesIn(BadMultiplierCases()),
                         CaseName());

// Both fields pass; the table itself is refused. A row over the limit is
// reported after the rows up to it were checked (one trace line each).
const RefusedCase kBadTableCases[] = {
    {"fast_32769_levels", Speed::Fast, L"32769", L"1", &kOverLimit, 32770},
    {"normal_18919_levels", Speed::Normal, L"18919", L"1", &kOverLimit, 18920},
    {"slow_14655_levels", Speed::Slow, L"14655", L"1", &kOverLimit, 14656},
    // 5 * 858993460 wraps to 4 in 32 bits; the exact value is far over.
    {"slow_product_past_32_bits", Speed::Slow, L"1", L"858993460", &kOverLimit, 2},
    {"largest_multiplier", Speed::Fast, L"1", L"2147483647", &kOverLimit, 2},
    {"largest_levels_too_much_text", Speed::Fast, L"2147483647", L"0", &kTooLarge, -1},
    {"largest_levels_leading_zero", Speed::Slow, L"02147483647", L"0", &kTooLarge, -1},
};
// Rows count from 0 and the failing row is traced too. For Fast with 32769 levels, row 32768 gives
// 32768 * 32768 = 1073741824 and still passes, row 32769 goes over, and rows 0 to 32769 make 32770
// trace lines.
INSTANTIATE_TEST_SUITE_P(Table, RefusedTest, ::testing::ValuesIn(kBadTableCases), CaseName());

// ---- Tables built ------------------------------------------------------------

struct TableCase {
    const char* name;
    Speed speed;
    const wchar_t* levels;
    const wchar_t* multiplier;
    // Expected trace lines: one for each level and one more.
    std::size_t rows;
    // Written with bare line feeds, as the clipboard must hold it; the output field is compared
    // through WithCrLf.
    const char* text;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class TableTest : public GuiTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableTest, ShowsTheTableAndCopiesItByteForByte)
{
    const TableCase& c = GetParam();
    // Set before Generate, so that finding it intact afterwards proves that only the Copy button
    // touches the clipboard.
    PutOnClipboard(kSentinel);
    Fill(c.speed, c.levels, c.multiplier);
    GenerateExpecting(kSuccess);

    EXPECT_EQ(app().Output(), WithCrLf(c.text));
    EXPECT_EQ(app().Trace(), TraceOf(c.speed, c.rows));
    EXPECT_EQ(ClipboardText(), kSentinel) << "Generate must not copy";

    Copy();
    EXPECT_EQ(ClipboardText(), c.text);
}

// Row n is n * n times the multiplier times 1, 3 or 5 for Fast, Normal or Slow, and 1073741824
// stands in place of the last row. Slow with 4 levels and 7 gives 35 * n * n: 0, 35, 140, 315,
// then the closing entry. A line holds 20 entries, so 21 entries leave the closing one alone on
// the second line.
const TableCase kTables[] = {
    {"fast_3_levels_x10", Speed::Fast, L"3", L"10", 4,
     "new LevelXP[4] = {\n0,10,40,1073741824}"},
    {"normal_10_levels_x100", Speed::Normal, L"10", L"100", 11,
     "new LevelXP[11] = {\n0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}"},
    {"slow_4_levels_x7", Speed::Slow, L"4", L"7", 5,
     "new LevelXP[5] = {\n0,35,140,315,1073741824}"},
    {"fast_21_levels_second_line", Speed::Fast, L"21", L"1", 22,
     "new LevelXP[22] = {\n"
     "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "400,1073741824}"},
    {"normal_20_levels_closing_alone", Speed::Normal, L"20", L"1", 21,
     "new LevelXP[21] = {\n"
     "0,3,12,27,48,75,108,147,192,243,300,363,432,507,588,675,768,867,972,1083,\n"
     "1073741824}"},
    {"zero_levels", Speed::Normal, L"0", L"100", 1, "new LevelXP[1] = {\n1073741824}"},
    {"multiplier_zero", Speed::Slow, L"5", L"0", 6, "new LevelXP[6] = {\n0,0,0,0,0,1073741824}"},
    {"leading_zeros", Speed::Fast, L"007", L"0010", 8,
     "new LevelXP[8] = {\n0,10,40,90,160,250,360,1073741824}"},
    // A row exactly at the limit passes.
    {"row_at_limit", Speed::Fast, L"2", L"268435456", 3,
     "new LevelXP[3] = {\n0,268435456,1073741824}"},
};
INSTANTIATE_TEST_SUITE_P(Examples, TableTest, ::testing::ValuesIn(kTables), CaseName());

// ---- The largest tables that still pass ----------------------------------------

struct LargestCase {
    const char* name;
    Speed speed;
    int levels;
    const char* last_rows;  // the last computed entry and the closing one
};

void PrintTo(const LargestCase& c, std::ostream* os) { *os << c.name; }

class LargestTest : public GuiTest, public ::testing::WithParamInterface<LargestCase> {};

// These tables are too long to write out, so the test checks the beginning, the end, the line
// breaks and the row count, then compares the copy with the whole text shown.
TEST_P(LargestTest, PassesWithMultiplierOne)
{
    const LargestCase& c = GetParam();
    Fill(c.speed, std::to_wstring(c.levels), L"1");
    GenerateExpecting(kSuccess);

    const std::wstring shown = app().Output();
    const std::wstring head = L"new LevelXP[" + std::to_wstring(c.levels + 1) + L"] = {\r\n0,";
    EXPECT_EQ(shown.substr(0, head.size()), head);
    const std::wstring tail = Widen(c.last_rows);
    // Stops the test on a short output, where the subtraction below would wrap around and substr
    // would throw.
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == L'\n') {
            ++breaks;
            EXPECT_TRUE(i > 0 && shown[i - 1] == L'\r') << "bare line feed at " << i;
        }
    // Adding 19 before dividing rounds up. The break after the opening brace makes the number of
    // breaks equal the number of entry lines: 32769 entries give 32788 / 20 = 1639.
    EXPECT_EQ(breaks, static_cast<std::size_t>(c.levels + 1 + 19) / 20) << "20 per line";
    EXPECT_EQ(app().TraceLines(), static_cast<std::size_t>(c.levels) + 1);

    Copy();
    const auto copied = ClipboardText();
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(WithCrLf(*copied), shown);
    // Needed beside the comparison above: WithCrLf changes bare line feeds only, so a copy that
    // already held CR LF would pass that one.
    EXPECT_EQ(copied->find('\r'), std::string::npos);
}

// One level more is refused for each speed. Normal with 18918 levels checks 3 * 18918 * 18918 =
// 1073672172, within the limit, but shows the closing entry there, so the last computed entry seen
// is row 18917, 1073558667.
const LargestCase kLargest[] = {
    {"fast_32768", Speed::Fast, 32768, ",1073676289,1073741824}"},
    {"normal_18918", Speed::Normal, 18918, ",1073558667,1073741824}"},
    {"slow_14654", Speed::Slow, 14654, ",1073552045,1073741824}"},
};
INSTANTIATE_TEST_SUITE_P(Limit, LargestTest, ::testing::ValuesIn(kLargest), CaseName());

// ---- What does not generate -------------------------------------------------------

using CommandTest = GuiTest;

TEST_F(CommandTest, TypingAndChoosingASpeedNeverGenerate)
{
    Fill(Speed::Normal, L"10", L"100");
    app().ChooseSpeed(Speed::Slow);
    ExpectNoMessage("after typing and choosing");
    EXPECT_EQ(app().Output(), L"");
    EXPECT_EQ(app().TraceLines(), 0u);

    // Shows that the inputs were good all along, so the silence before the click was not due to a
    // refused field.
    GenerateExpecting(kSuccess);
    const std::wstring shown = app().Output();
    const std::size_t traced = app().TraceLines();
    EXPECT_EQ(traced, 11u);

    // These inputs would give a different table, so an unwanted generation would show in the
    // output as well as in the trace.
    app().Type(ui().levels, L"3");
    app().ChooseSpeed(Speed::Fast);
    app().Type(ui().multiplier, L"7");
    app().ChooseSpeed(Speed::Normal);
    ExpectNoMessage("after changing the inputs");
    EXPECT_EQ(app().Output(), shown);
    EXPECT_EQ(app().TraceLines(), traced);
}

// The speed is the one selected when the button is clicked.
TEST_F(CommandTest, UsesTheSpeedSelectedAtTheClick)
{
    Fill(Speed::Fast, L"3", L"10");
    app().ChooseSpeed(Speed::Slow);
    GenerateExpecting(kSuccess);
    EXPECT_EQ(app().Output(), WithCrLf("new LevelXP[4] = {\n0,50,200,1073741824}"));

    app().ChooseSpeed(Speed::Normal);
    GenerateExpecting(kSuccess);
    EXPECT_EQ(app().Output(), WithCrLf("new LevelXP[4] = {\n0,30,120,1073741824}"));
    // Both generations are in the trace, in click order: four rows for Slow, then four for Normal.
    // The output field holds only the second table.
    EXPECT_EQ(app().Trace(), "3\n3\n3\n3\n2\n2\n2\n2\n");
}

}  // namespace
}  // namespace gui
