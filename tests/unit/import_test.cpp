/*
 * Feeds hand-written, random and generated texts to import_table and checks the rows that come
 * back, or the refusal with its place and wording. kReads and kRefusals pin down single inputs;
 * the tests after them fix the Polish sentences, how quoted text is shortened, the size limit and
 * the rules that junk must not break. The last suite goes full circle: build_text writes a table,
 * import_table reads it, and the rows must equal those of row_value. A final 1073741824 is the
 * closing entry: it is reported by a flag and left out of the rows, so the expected rows leave it
 * out too.
 */
#include "import/table_import.h"

#include "formula/formula.h"
#include "writers/formats.h"

#include "case_name.h"
#include "requests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace xptable;

using Rows = std::vector<std::uint32_t>;

// ---- Tables that read ----------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    // The array to read, by name. Empty leaves the choice to the reader, which works while the
    // text holds one array; with two or more an empty pick is refused as SeveralArrays.
    const char* pick;
    // The levels' values without the closing entry. In top_row_at_the_limit the text holds 0,
    // 1073741824, 1073741824: the last one is taken as the closing entry, and the equal value
    // before it stays as the row of level 1.
    Rows rows;
    const char* array;  // the array's own name
    // True when the last value read was 1073741824 and was dropped from the rows. It separates
    // {0,35,140,315} from the same list with the closing entry, as both give equal rows.
    bool closing;
    // The form has to be recognised from the text itself, since import_table gets no file name or
    // other hint.
    ImportForm form;
};

// GoogleTest finds this overload through the argument's type and uses it in failure output.
// Without it a case would be printed as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: the fixture exists to give the TEST_P below its parameter type, and
// GoogleTest builds a new one for each case.
class ImportReads : public ::testing::TestWithParam<ReadCase> {};

// The status is asserted first, so a text that is refused stops there and shows its message,
// instead of adding failures about rows that were never read.
TEST_P(ImportReads, GivesTheRows)
{
    const ReadCase& c = GetParam();
    const ImportResult r = import_table(c.text, c.pick);
    ASSERT_EQ(r.status, ImportStatus::Ok) << describe(r, Language::English);
    EXPECT_EQ(r.rows, c.rows);
    EXPECT_EQ(r.name, c.array);
    EXPECT_EQ(r.closing, c.closing);
    EXPECT_EQ(r.form, c.form);
    // A table that reads has no message at all, so a caller can tell from an empty text that there
    // is nothing to report.
    EXPECT_EQ(describe(r, Language::English), "");
}

// The rows shared by most cases, 35 * level^2. It has to stand above kReads, whose initialisers
// copy it: objects at namespace scope are initialised in order within a file, and a later kFour
// would still be empty when copied.
const Rows kFour = {0, 35, 140, 315};

// The declared size is compared with the count of values when it is a plain number, closing entry
// included: Xp[5] goes with four levels and 1073741824, Xp[4] with four levels alone. A size such
// as MAX_LEVEL + 1 is not worked out. In hex_values 0x23, 0x8C and 0x13B are 35, 140 and 315, and
// 0x40000000 is the closing entry. only_the_closing_entry reads as a table with no rows, unlike {}
// in kRefusals, which holds no values and is refused. A broken array does no harm while another
// one is picked.
const ReadCase kReads[] = {
    // The window's own text: no semicolon, no final line end.
    {"window_text", "new LevelXP[11] = {\n0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}",
     "", {0, 300, 1200, 2700, 4800, 7500, 10800, 14700, 19200, 24300}, "LevelXP", true, ImportForm::Pawn},
    {"semicolon", "new Xp[5] = {0,35,140,315,1073741824};", "", kFour, "Xp", true, ImportForm::Pawn},
    {"new_const", "new const Xp[] = {0, 35, 140, 315};", "", kFour, "Xp", false, ImportForm::Pawn},
    {"static_const", "static const Xp[] = {0, 35, 140, 315};", "", kFour, "Xp", false, ImportForm::Pawn},
    {"stock_const", "stock const Xp[] = {0, 35, 140, 315};", "", kFour, "Xp", false, ImportForm::Pawn},
    {"const_alone", "const Xp[] = {0, 35, 140, 315};", "", kFour, "Xp", false, ImportForm::Pawn},
    {"static_alone", "static Xp[4] = {0, 35, 140, 315}", "", kFour, "Xp", false, ImportForm::Pawn},
    {"stock_static_const", "static stock const Xp[] = {0, 35, 140, 315}", "", kFour, "Xp", false,
     ImportForm::Pawn},
    {"tagged", "new XP:Xp[] = {0, 35, 140, 315};", "", kFour, "Xp", false, ImportForm::Pawn},
    {"trailing_comma", "new Xp[] = {\n\t0,\n\t35,\n\t140,\n\t315,\n};", "", kFour, "Xp", false,
     ImportForm::Pawn},
    {"comments_everywhere",
     "// levels\n/* new Old[] = {5, 6}; */\nnew /* the table */ Xp[] = { // from 0\n"
     "  0, /* one */ 35, // two\n  140, 315 /* last */ } // done\n",
     "", kFour, "Xp", false, ImportForm::Pawn},
    {"crlf_lines", "new Xp[5] = {\r\n0,35,\r\n140,315,\r\n1073741824};\r\n", "", kFour, "Xp", true,
     ImportForm::Pawn},
    {"hex_values", "new Xp[] = {0x0, 0x23, 0x8C, 0x13B, 0x40000000};", "", kFour, "Xp", true,
     ImportForm::Pawn},
    {"constant_size_unchecked", "#define MAX_LEVEL 4\nnew Xp[MAX_LEVEL + 1] = {0, 35, 140, 315, 1073741824};",
     "", kFour, "Xp", true, ImportForm::Pawn},
    {"after_a_comma", "new a = 5, Xp[] = {0, 35, 140, 315};", "", kFour, "Xp", false, ImportForm::Pawn},
    // A gamemode around it: directives, strings holding braces, a two-
    // dimensional array and a function are not tables.
    {"in_a_gamemode",
     "#include <a_samp>\n#define COLOR 0xFF0000FF\n#if defined X \\\n  && 1\n#endif\n"
     "new msg[] = \"new Fake[] = {1, 2}\";\nnew c = '{';\n"
     "new Float:spawns[][3] = {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}};\n"
     "main()\n{\n\tprint(\"{\");\n}\n"
     "stock const Xp[5] = {\n0,35,140,315,1073741824};\n"
     "stock Xp_LevelFor(Xp_points)\n{\n\tnew Xp_lo = 0, Xp_hi = sizeof(Xp) - 2;\n\treturn Xp_lo;\n}\n",
     "", kFour, "Xp", true, ImportForm::Pawn},
    {"pick_the_second", "new A[] = {0, 1, 2};\nnew Xp[] = {0, 35, 140, 315};", "Xp", kFour, "Xp", false,
     ImportForm::Pawn},
    {"pick_one_past_a_broken_one", "new Xp[] = {0, 35, 140, 315};\nnew Bad[] = {7, 1};", "Xp", kFour, "Xp",
     false, ImportForm::Pawn},
    {"polish_comment_and_bom", "\xEF\xBB\xBF// Tabela doświadczenia, łącznie\nnew Xp[] = {0, 35, 140, 315}", "",
     kFour, "Xp", false, ImportForm::Pawn},
    {"only_the_closing_entry", "new L0[1] = {\n1073741824};", "", {}, "L0", true, ImportForm::Pawn},
    {"one_level", "new L1[] = {0}", "", {0}, "L1", false, ImportForm::Pawn},
    {"top_row_at_the_limit", "new T[] = {0, 1073741824, 1073741824}", "", {0, 1073741824}, "T", true,
     ImportForm::Pawn},

    // CSV: exptable's (CRLF, no closing row), an older one with the closing
    // row, and what spreadsheets make of it.
    {"csv_exptable", "level,xp\r\n0,0\r\n1,35\r\n2,140\r\n3,315\r\n", "", kFour, "", false, ImportForm::Csv},
    {"csv_closing_row", "level,xp\r\n0,0\r\n1,35\r\n2,140\r\n3,315\r\n4,1073741824\r\n", "", kFour, "", true,
     ImportForm::Csv},
    {"csv_lf_no_final_end", "level,xp\n0,0\n1,35\n2,140\n3,315", "", kFour, "", false, ImportForm::Csv},
    // A CR alone ends a line too (older Macs, some spreadsheets): a comment
    // or a directive stops there.
    {"csv_cr_only", "level,xp\r0,0\r1,35\r2,140\r3,315\r", "", kFour, "", false, ImportForm::Csv},
    {"cr_only_comment_and_directive", "#define X 1\r// the table\rnew Xp[5] = {0,35,140,315,1073741824};", "",
     kFour, "Xp", true, ImportForm::Pawn},
    {"csv_other_columns_and_order", "hours,XP,Level\n1,0,0\n2,35,1\n3,140,2\n4,315,3\n", "", kFour, "", false,
     ImportForm::Csv},
    {"csv_quoted_spaced_blank_rows",
     "\xEF\xBB\xBF\"level\",\"xp\"\r\n\"0\", \"0\"\r\n 1 ,35\r\n,,\r\n2,\"140\"\r\n3,315\r\n\r\n\r\n", "",
     kFour, "", false, ImportForm::Csv},

    // JSON: exptable's, and the same with other members and white space.
    {"json_exptable",
     "{\"speed\":\"slow\",\"levels\":4,\"multiplier\":7,\"curve\":\"quadratic\",\"limit\":1073741824,"
     "\"xp\":[0,35,140,315,1073741824]}\n",
     "", kFour, "", true, ImportForm::Json},
    {"json_spread_out",
     "{\n  \"xp\": [0, 35, 140,\n 315],\n  \"note\": {\"a\": [1, -2.5e3, true, false, null, \"\\u00e9\\\"\"]}\n}", "",
     kFour, "", false, ImportForm::Json},
};
// Ties the cases to GivesTheRows, which would run nothing without it. A new entry in kReads is
// picked up here without further changes.
INSTANTIATE_TEST_SUITE_P(Forms, ImportReads, ::testing::ValuesIn(kReads), CaseName());

// ---- Refusals --------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    std::string text;
    // Empty in the cases where the text itself is at fault. A name that matches no array gives
    // NoSuchArray, and one that matches has just that array checked.
    const char* pick;
    ImportStatus status;
    // Counted from 1, with 0 for refusals that concern the whole text, such as NoTable,
    // SeveralArrays or NoXp. An unclosed comment gives the line where it opens, not the end of the
    // text where the reader noticed.
    std::uint64_t line;
    // Counted from 0, so in a CSV it equals the level. It is -1 when no single value is to blame,
    // as with a wrong size or a missing comma, and that is why the type is signed.
    std::int64_t entry;
    // Compared in full, so any change to the English wording has to be made here as well.
    const char* message;  // in English
};

// hours_test.cpp has a RefusalCase and a PrintTo of its own; the unnamed namespace in both files
// keeps the two pairs apart when they are linked into one program.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ImportRefusals : public ::testing::TestWithParam<RefusalCase> {};

// These are EXPECT checks because none of them relies on an earlier one: a single run shows every
// field that differs.
TEST_P(ImportRefusals, SaysWhereAndWhy)
{
    const RefusalCase& c = GetParam();
    const ImportResult r = import_table(c.text, c.pick);
    EXPECT_EQ(r.status, c.status) << describe(r, Language::English);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.entry, c.entry);
    EXPECT_EQ(describe(r, Language::English), c.message);
    EXPECT_TRUE(r.rows.empty()) << "a refused table hands out no rows";
    const std::string polish = describe(r, Language::Polish);
    EXPECT_FALSE(polish.empty());
    // The message may quote a piece of the text, and a line end inside it must not split the
    // message. English needs no such check here, since it is compared whole.
    EXPECT_EQ(polish.find('\n'), std::string::npos);
}

using S = ImportStatus;

// Values are quoted as they were written but compared as numbers: 0x1F is 31 and fails after 0x20,
// which is 32. 1073741824 counts as the closing entry only in last place; followed by 5 it is an
// ordinary row, and 5 fails to rise above it. The texts with NUL bytes pass their length, 10 and
// 22, because a string made from a bare literal would end at the first NUL. "\x7f" stands apart
// from "ELF" since E is a hex digit and would be read into the escape.
const RefusalCase kRefusals[] = {
    // The checks every table passes, each naming line, entry and values.
    {"first_not_zero", "new Xp[] = {\n5, 10}", "", S::FirstNotZero, 2, 0, "line 2, entry 0: 5, but entry 0 must be 0"},
    {"negative", "new Xp[] = {0,\n10,\n-5}", "", S::Negative, 3, 2, "line 3, entry 2: -5 is below 0"},
    {"not_rising", "new Xp[] = {0, 10,\n10, 20}", "", S::NotRising, 2, 2,
     "line 2, entry 2: 10 is not above entry 1 (10); each level must need more than the one before"},
    {"falling_hex", "new Xp[] = {0, 0x20, 0x1F}", "", S::NotRising, 1, 2,
     "line 1, entry 2: 0x1F is not above entry 1 (0x20); each level must need more than the one before"},
    {"multiplier_zero", "new LevelXP[4] = {\n0,0,0,1073741824}", "", S::NotRising, 2, 1,
     "line 2, entry 1: 0 is not above entry 0 (0); each level must need more than the one before"},
    {"over_limit", "new Xp[] = {0, 1073741825}", "", S::OverLimit, 1, 1,
     "line 1, entry 1: 1073741825 is over the limit of 1073741824"},
    {"huge_number", "new Xp[] = {0, 123456789012345678901234567890}", "", S::OverLimit, 1, 1,
     "line 1, entry 1: 123456789012345678901234567890 is over the limit of 1073741824"},
    {"closing_entry_not_last", "new Xp[] = {0, 1073741824, 5}", "", S::NotRising, 1, 2,
     "line 1, entry 2: 5 is not above entry 1 (1073741824); each level must need more than the one before"},
    {"csv_not_rising", "level,xp\r\n0,0\r\n1,35\r\n2,30\r\n", "", S::NotRising, 4, 2,
     "line 4, entry 2: 30 is not above entry 1 (35); each level must need more than the one before"},
    {"json_over_limit", "{\"xp\":[0,\n2000000000]}", "", S::OverLimit, 2, 1,
     "line 2, entry 1: 2000000000 is over the limit of 1073741824"},

    // The declared size counts every value, the closing entry too.
    {"size_too_big", "\nnew Xp[6] = {0,35,140,315,1073741824}", "", S::SizeMismatch, 2, -1,
     "line 2: Xp is declared with 6 entries but holds 5"},
    {"size_without_closing", "new Xp[5] = {0,35,140,315}", "", S::SizeMismatch, 1, -1,
     "line 1: Xp is declared with 5 entries but holds 4"},

    // Several arrays: the names, and the pick.
    {"several", "new A[] = {0, 1};\nnew B[] = {0, 2};", "", S::SeveralArrays, 0, -1,
     "there are several arrays: A, B; pick one by its name"},
    {"several_one_broken", "new A[] = {5};\nnew B[] = {0, 2};", "", S::SeveralArrays, 0, -1,
     "there are several arrays: A, B; pick one by its name"},
    {"many", [] {
         // Twelve arrays, A0 to A11, are two more than the ten names the message lists, so it has
         // to end in an ellipsis and the count. Each is a good table by itself, which leaves their
         // number as the one reason to refuse.
         std::string t;
         for (int i = 0; i < 12; ++i)
             t += "new A" + std::to_string(i) + "[] = {0};\n";
         return t;
     }(),
     "", S::SeveralArrays, 0, -1,
     "there are several arrays: A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, … (12 in all); pick one by its name"},
    {"no_such_array", "new A[] = {0, 1};\nnew B[] = {0, 2};", "C", S::NoSuchArray, 0, -1,
     "no array is named 'C'; the arrays are A, B"},
    {"picked_one_refused", "new A[] = {0, 1};\nnew B[] = {0, 2, 2};", "B", S::NotRising, 2, 2,
     "line 2, entry 2: 2 is not above entry 1 (2); each level must need more than the one before"},

    // What is not a table.
    {"empty", "", "", S::NoTable, 0, -1,
     "no table found: give a Pawn array (new NAME[] = {0, ...}), a CSV with a level,xp header or exptable's JSON"},
    {"prose", "Level 1 needs 35 points, level 2 needs 140.", "", S::NoTable, 0, -1,
     "no table found: give a Pawn array (new NAME[] = {0, ...}), a CSV with a level,xp header or exptable's JSON"},
    {"array_only_in_a_comment", "/* new Xp[] = {0, 1}; */", "", S::NoTable, 0, -1,
     "no table found: give a Pawn array (new NAME[] = {0, ...}), a CSV with a level,xp header or exptable's JSON"},
    {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "", S::NotText, 1, -1,
     "line 1: this is not text (byte 0x7f)"},
    {"nul_in_a_comment", std::string("new Xp[] = {0, 1}\n// \0", 22), "", S::NotText, 2, -1,
     "line 2: this is not text (byte 0x00)"},
    {"unclosed_comment", "new Xp[] = {0,\n/* 1,\n2}", "", S::UnclosedComment, 2, -1,
     "line 2: the /* comment opened here is never closed"},
    {"no_values", "new Xp[] = {};", "", S::NoValues, 1, -1, "line 1: the table holds no values"},

    // What a value may be, and what may follow it.
    {"a_name", "new Xp[] = {0, MAX}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number (decimal, or hex with 0x), found 'MAX'"},
    {"a_fraction", "new Xp[] = {0, 1.5}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number (decimal, or hex with 0x), found '1.5'"},
    {"digit_groups", "new Xp[] = {0, 1_000}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number (decimal, or hex with 0x), found '1_000'"},
    {"binary_literal", "new Xp[] = {0, 0b11}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number (decimal, or hex with 0x), found '0b11'"},
    {"two_commas", "new Xp[] = {0,, 1}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number (decimal, or hex with 0x), found ','"},
    {"no_comma", "new Xp[] = {0\n1}", "", S::Unexpected, 2, -1, "line 2: expected ',' or '}', found '1'"},
    {"never_closed", "new Xp[] = {0, 35,\n140", "", S::Unexpected, 2, -1,
     "line 2: expected ',' or '}', found the end of the text"},
    {"csv_letters", "level,xp\n0,0\n1,lots\n", "", S::Unexpected, 3, 1,
     "line 3, entry 1: expected a whole number, found 'lots'"},
    {"csv_missing_xp", "level,xp\n0,0\n1\n", "", S::Unexpected, 3, 1,
     "line 3, entry 1: expected a whole number, found an empty field"},
    {"csv_level_skipped", "level,xp\n0,0\n2,35\n", "", S::LevelOutOfOrder, 3, 1,
     "line 3: expected level 1, found '2'"},
    {"csv_level_missing", "xp,level\n0,0\n35\n", "", S::LevelOutOfOrder, 3, 1,
     "line 3: expected level 1, found an empty field"},
    // A declared size as it is written, however long.
    {"size_past_any_number", "new a[99999999999999999999999999] = {0, 1}", "", S::SizeMismatch, 1, -1,
     "line 1: a is declared with 99999999999999999999999999 entries but holds 2"},
    {"size_in_hex", "new a[0x10] = {0, 1}", "", S::SizeMismatch, 1, -1,
     "line 1: a is declared with 0x10 entries but holds 2"},

    // Lines counted alike whether they end in LF, CR LF or CR alone.
    {"cr_only_lines", "new Xp[] = {0,\r10,\r10, 20}", "", S::NotRising, 3, 2,
     "line 3, entry 2: 10 is not above entry 1 (10); each level must need more than the one before"},
    {"mixed_line_ends", "new Xp[] = {0,\r\n10,\n20,\r5}", "", S::NotRising, 4, 3,
     "line 4, entry 3: 5 is not above entry 2 (20); each level must need more than the one before"},
    {"cr_only_comment_counts_lines", "/* a\rb\r */ new Xp[] = {0,\r-1}", "", S::Negative, 4, 1,
     "line 4, entry 1: -1 is below 0"},
    {"csv_cr_only_not_rising", "level,xp\r0,0\r1,35\r2,30\r", "", S::NotRising, 4, 2,
     "line 4, entry 2: 30 is not above entry 1 (35); each level must need more than the one before"},
    {"json_cr_only", "{\"xp\":[0,\r\r2000000000]}", "", S::OverLimit, 3, 1,
     "line 3, entry 1: 2000000000 is over the limit of 1073741824"},

    {"csv_header_only", "level,xp\r\n", "", S::NoValues, 1, -1, "line 1: the table holds no values"},
    {"json_fraction", "{\"xp\":[0,1.5]}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number, found '1.5'"},
    {"json_leading_zero", "{\"xp\":[0,035]}", "", S::Unexpected, 1, 1,
     "line 1, entry 1: expected a whole number, found '035'"},
    {"json_trailing_comma", "{\"xp\":[0,1,]}", "", S::Unexpected, 1, 2,
     "line 1, entry 2: expected a whole number, found ']'"},
    {"json_more_after", "{\"xp\":[0,1]} {", "", S::Unexpected, 1, -1,
     "line 1: expected the end of the text, found '{'"},
    {"json_bad_word", "{\"xp\":[0,1],\"a\":nope}", "", S::Unexpected, 1, -1,
     "line 1: expected a JSON value, found 'nope'"},
    {"json_unclosed_string", "{\"xp\":[0,1],\"a\":\"abc", "", S::Unexpected, 1, -1,
     "line 1: expected '\"', found the end of the text"},
    {"json_key_not_quoted", "{xp:[0,1]}", "", S::Unexpected, 1, -1,
     "line 1: expected a string in quotes, found 'xp'"},
    {"json_no_xp", "{\"speed\":\"fast\"}", "", S::NoXp, 0, -1, "the JSON object has no \"xp\" array"},
    {"json_xp_twice", "{\"xp\":[0,1],\n\"xp\":[0,2]}", "", S::XpTwice, 2, -1, "line 2: \"xp\" is given twice"},
    {"json_empty_xp", "{\"xp\":[]}", "", S::NoValues, 1, -1, "line 1: the table holds no values"},
    {"json_too_deep", "{\"a\":" + std::string(100000, '['), "", S::TooDeep, 1, -1, "line 1: nested deeper than 64"},
};
// CaseName() builds the test names from the cases, as it does for the other suites, so a failing
// case can be found and run by its name.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRefusals, ::testing::ValuesIn(kRefusals), CaseName());

// The refusal cases ask of the Polish message only that it is one non-empty line. Here whole
// sentences are compared, one for each of three statuses: NotRising, Unexpected and NoSuchArray.
TEST(ImportMessages, PolishSaysTheSame)
{
    // No pick is given, so the default applies. The text is that of the not_rising case, which
    // lets the two languages be compared side by side.
    const ImportResult r = import_table("new Xp[] = {0, 10,\n10, 20}");
    EXPECT_EQ(describe(r, Language::Polish),
              "wiersz 2, wpis 2: 10 nie jest większe od wpisu 1 (10); każdy level musi wymagać "
              "więcej niż poprzedni");
    EXPECT_EQ(describe(import_table("new Xp[] = {0\n1}"), Language::Polish),
              "wiersz 2: oczekiwano ',' lub '}', a jest '1'");
    // The names come in a different order than in the message for Unexpected: first the pick that
    // was not found, then the arrays there are.
    EXPECT_EQ(describe(import_table("new A[] = {0, 1};\nnew B[] = {0, 2};", "C"), Language::Polish),
              "nie ma tablicy 'C'; tablice to: A, B");
}

TEST(ImportMessages, ForeignTextIsShownShortAndPrintable)
{
    // The number has 50 digits and is cut to 40 with an ellipsis. The 30 digits of huge_number in
    // kRefusals are below that length and appear in full.
    const ImportResult r = import_table("new Xp[] = {0, 12345678901234567890123456789012345678901234567890}");
    EXPECT_EQ(r.value, "1234567890123456789012345678901234567890…");
    // A stray byte that is no UTF-8 comes out escaped.
    const ImportResult bad = import_table("new Xp[] = {0, \xff}");
    // Four plain characters are expected: a backslash, x, f and f. The byte 0xff is quoted as the
    // thing found, whereas 0x00 and 0x7f make the whole text refused as NotText.
    EXPECT_EQ(bad.found, "\\xff");
}

// ---- Limits -------------------------------------------------------------------------

TEST(ImportLimits, TextOverTheLimitIsRefusedUnread)
{
    // One byte over the limit. Within it, a text of spaces would hold no table, so TooLarge shows
    // that the size is checked before the content is looked at.
    const std::string big(kImportTextMax + 1, ' ');
    const ImportResult r = import_table(big);
    EXPECT_EQ(r.status, ImportStatus::TooLarge);
    EXPECT_EQ(describe(r, Language::English), "the text is larger than 64 MiB");
    EXPECT_EQ(describe(r, Language::Polish), "tekst jest większy niż 64 MiB");
}

// Random bytes and random pieces of tables: never a crash, a hang or a
// table that breaks the rules.
TEST(ImportLimits, JunkGivesAMessageOrAGoodTable)
{
    // Pieces of Pawn, CSV and JSON, with openers and closers apart so that comments, strings and
    // brackets often stay open. Neighbours join up: "-" and "35" make -35, "0x" and "35" make
    // 0x35. "[" is listed twice and so comes up twice as often.
    const std::string pieces[] = {"new ", "Xp", "[", "]", "=", "{", "}", ",", "0", "35", "-", "0x",
                                  "1073741824", "/*", "*/", "//", "\n", "\"", "'", "#", "level,xp\n",
                                  "[", "\"xp\":", ":", "1.5", "\r\n", "stock ", "const ", " "};
    // The seed is fixed and the standard defines the numbers mt19937 gives, so the same texts are
    // built on every run and a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Between 0 and 39 pieces, so the empty text comes up too.
        const int n = static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) {
            // One round in three is made of raw bytes, NUL among them; the other two join pieces,
            // which get much further into the reader than raw bytes do.
            if (round % 3 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % std::size(pieces)];
        }
        const ImportResult r = import_table(text);
        const std::string message = describe(r, Language::English);
        // Checked for every status, as junk often holds line ends and the message may quote what
        // it found.
        EXPECT_EQ(message.find('\n'), std::string::npos) << text;
        // A refusal owes nothing but a message. The checks on rows below are for texts that
        // happened to form a table.
        if (r.status != ImportStatus::Ok) {
            EXPECT_FALSE(message.empty()) << text;
            continue;
        }
        // Ok with no rows is allowed: a table holding just the closing entry reads that way, and
        // rows[0] would then be out of range.
        if (!r.rows.empty()) {
            EXPECT_EQ(r.rows[0], 0u) << text;
        }
        // Starts at 1 to compare with the row before, so tables of no rows or one row pass without
        // a comparison.
        for (std::size_t i = 1; i < r.rows.size(); ++i)
            EXPECT_GT(r.rows[i], r.rows[i - 1]) << text;
        // A row may equal the limit, since a level can need 1073741824 itself when a closing entry
        // follows it.
        for (const std::uint32_t v : r.rows)
            EXPECT_LE(v, 1073741824u) << text;
    }
}

// ---- exptable's own forms read back --------------------------------------------------

struct RoundTrip {
    const char* name;
    // Given without an earn: the test first writes it as it is, then adds one to a copy for the
    // second half.
    TableRequest table;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class ImportRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Writer and reader are both measured against row_value. Comparing them only with each other would
// miss a mistake that the two share.
TEST_P(ImportRoundTrip, EveryFormGivesTheRowsBack)
{
    const TableRequest& table = GetParam().table;
    Rows expected;
    // Level by level and without the closing entry, because the reader drops that from its rows.
    // With no levels the expected list stays empty.
    for (std::int32_t i = 0; i < table.levels; ++i)
        expected.push_back(static_cast<std::uint32_t>(row_value(table, static_cast<std::uint64_t>(i))));
    for (const Format format : {Format::Pawn, Format::Include, Format::Csv, Format::Json}) {
        std::string text;
        ASSERT_EQ(build_text({table, format, "Levels", "1.2.0"}, text).status, TableStatus::Built);
        // No pick is given, so the Pawn and Include texts must hold exactly one array that reads
        // as a table, whatever helper code stands around it.
        const ImportResult r = import_table(text);
        ASSERT_EQ(r.status, ImportStatus::Ok) << format_name(format) << ": " << describe(r, Language::English);
        // The closing flag is left out of the comparison because it depends on the form: CSV
        // normally writes no closing row, while JSON does.
        EXPECT_EQ(r.rows, expected) << format_name(format);
        // CSV and JSON have no place for a name, so "Levels" is handed to the writer but must come
        // back empty from them.
        EXPECT_EQ(r.name, uses_name(format) ? "Levels" : "") << format_name(format);
    }
    // CSV and JSON with the hours of play beside the points.
    formula::ReadError error;
    // A copy, because the parameter is const and belongs to GoogleTest. The expected rows stay
    // valid, as an earn adds hours and leaves the points alone.
    TableRequest earning = table;
    // At a constant 1000 XP an hour, a top row of 1073741824 takes about 1,073,742 hours. That is
    // far below the 1,000,000,000 at which hours_for refuses a table, so these requests are not
    // turned down for their hours.
    earning.earn = Expression{formula::read("1000", error), "1000"};
    for (const Format format : {Format::Csv, Format::Json}) {
        std::string text;
        ASSERT_EQ(build_text({earning, format, "Levels", "1.2.0"}, text).status, TableStatus::Built);
        const ImportResult r = import_table(text);
        ASSERT_EQ(r.status, ImportStatus::Ok) << format_name(format) << ": " << describe(r, Language::English);
        // The rows must be the same as without hours: the reader has to find the points by the
        // name of their column or member and pass over the rest.
        EXPECT_EQ(r.rows, expected) << format_name(format) << " with hours";
    }
}

// The sizes run from nothing to 100000 levels. fast_32768_x1 ends at 32767^2 = 1073676289, which
// is 65535 under the cap. last_level_at_the_cap has the rows 0, 1, 1073741824; without a closing
// row after them the reader would return 0, 1. no_levels must read as Ok with no rows in all four
// forms, and as kRefusals turns down a CSV with just a header, its CSV needs more than that line.
INSTANTIATE_TEST_SUITE_P(
    Tables, ImportRoundTrip,
    ::testing::Values(RoundTrip{"normal_10_x100", scaled_table(kNormal, 10, 100)},
                      RoundTrip{"one_level", scaled_table(kFast, 1, 5)},
                      RoundTrip{"fast_32768_x1_top_row_under_the_cap",
                                scaled_table(kFast, 32768, 1)},
                      RoundTrip{"power_2_5", scaled_table(kSlow, 300, 7, shape::Power{250})},
                      RoundTrip{"exponential_10_5",
                                scaled_table(kFast, 120, 100, shape::Exponential{1050})},
                      RoundTrip{"linear_100000", scaled_table(kFast, 100000, 3, shape::Linear{})},
                      // The last level needs the closing entry's own value:
                      // CSV then writes the closing row too, or it would read
                      // as that row.
                      RoundTrip{"last_level_at_the_cap",
                                scaled_table(kFast, 3, 1,
                                             formula_shape("if(level == 2, 1073741824, level)"))},
                      RoundTrip{"last_of_one_hundred_at_the_cap",
                                scaled_table(kFast, 100, 1,
                                             formula_shape("if(level == 99, 2^30, level)"))},
                      RoundTrip{"no_levels", scaled_table(kFast, 0, 1)}),
    CaseName{});

}  // namespace
