#include "formats.h"
#include "pawn_lookup.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace xptable;

// ---- Complete texts, written out by hand ---------------------------------

struct FormatCase {
    const char* name;
    TextRequest request;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, MatchesByteForByte)
{
    const FormatCase& c = GetParam();
    std::string out;
    const TableResult r = build_text(c.request, out);
    ASSERT_EQ(r.status, TableStatus::Built);
    // An include ends with the lookup functions for its array.
    const std::string lookup =
        c.request.format == Format::Include ? pawn_lookup_functions(c.request.name) : "";
    EXPECT_EQ(out, c.text + lookup);
    EXPECT_EQ(r.text_size, out.size()) << "the size worked out before writing must be exact";
}

constexpr char kFast21[] =
    "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
    "400,1073741824";

const FormatCase kFormatTexts[] = {
    {"pawn_default_is_the_window_text", {{kNormal, 10, 100}},
     "new LevelXP[11] = {\n0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}"},
    {"pawn_named", {{kFast, 21, 1}, Format::Pawn, "Xp"},
     "new Xp[22] = {\n0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "400,1073741824}"},
    {"inc_named_with_version", {{kSlow, 4, 7}, Format::Include, "Xp", "1.2.3"},
     "// Xp: experience per level, speed slow, levels 4, multiplier 7; made by exptable 1.2.3\n"
     "#if defined _exptable_Xp\n"
     "\t#endinput\n"
     "#endif\n"
     "#define _exptable_Xp\n"
     "\n"
     "#define Xp_LEVELS 4\n"
     "#define Xp_MAX_LEVEL 3\n"
     "\n"
     "stock const Xp[5] = {\n"
     "0,35,140,315,1073741824};\n"},
    {"inc_twenty_levels_without_version", {{kFast, 20, 1}, Format::Include},
     "// LevelXP: experience per level, speed fast, levels 20, multiplier 1\n"
     "#if defined _exptable_LevelXP\n"
     "\t#endinput\n"
     "#endif\n"
     "#define _exptable_LevelXP\n"
     "\n"
     "#define LevelXP_LEVELS 20\n"
     "#define LevelXP_MAX_LEVEL 19\n"
     "\n"
     "stock const LevelXP[21] = {\n"
     "0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
     "1073741824};\n"},
    {"inc_zero_levels", {{kNormal, 0, 5}, Format::Include, "L0"},
     "// L0: experience per level, speed normal, levels 0, multiplier 5\n"
     "#if defined _exptable_L0\n\t#endinput\n#endif\n#define _exptable_L0\n\n"
     "#define L0_LEVELS 0\n#define L0_MAX_LEVEL (-1)\n\nstock const L0[1] = {\n1073741824};\n"},
    {"json_normal", {{kNormal, 3, 100}, Format::Json},
     "{\"speed\":\"normal\",\"levels\":3,\"multiplier\":100,\"curve\":\"quadratic\",\"limit\":1073741824,"
     "\"xp\":[0,300,1200,1073741824]}\n"},
    {"json_zero_levels", {{kFast, 0, 0}, Format::Json},
     "{\"speed\":\"fast\",\"levels\":0,\"multiplier\":0,\"curve\":\"quadratic\",\"limit\":1073741824,"
     "\"xp\":[1073741824]}\n"},
    {"json_multiplier_zero_ignores_name", {{kSlow, 2, 0}, Format::Json, "Other"},
     "{\"speed\":\"slow\",\"levels\":2,\"multiplier\":0,\"curve\":\"quadratic\",\"limit\":1073741824,"
     "\"xp\":[0,0,1073741824]}\n"},
    {"csv_slow", {{kSlow, 4, 7}, Format::Csv},
     "level,xp\r\n0,0\r\n1,35\r\n2,140\r\n3,315\r\n4,1073741824\r\n"},
    {"csv_zero_levels", {{kNormal, 0, 9}, Format::Csv}, "level,xp\r\n0,1073741824\r\n"},
    // Level numbers cross a decade (9 -> 10) as the values do.
    {"csv_eleven_levels_x0", {{kFast, 11, 0}, Format::Csv},
     "level,xp\r\n0,0\r\n1,0\r\n2,0\r\n3,0\r\n4,0\r\n5,0\r\n6,0\r\n7,0\r\n8,0\r\n9,0\r\n"
     "10,0\r\n11,1073741824\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Examples, FormatTextTest, ::testing::ValuesIn(kFormatTexts),
                         CaseName());

TEST(FormatText, NineteenToTwentyOneLevelsInEveryForm)
{
    // The Pawn forms break lines after 20 entries; JSON and CSV have their own shape.
    for (int levels : {19, 20, 21}) {
        std::string pawn, inc, json, csv;
        ASSERT_EQ(build_text({{kFast, levels, 1}}, pawn).status, TableStatus::Built);
        ASSERT_EQ(build_text({{kFast, levels, 1}, Format::Include}, inc).status, TableStatus::Built);
        ASSERT_EQ(build_text({{kFast, levels, 1}, Format::Json}, json).status, TableStatus::Built);
        ASSERT_EQ(build_text({{kFast, levels, 1}, Format::Csv}, csv).status, TableStatus::Built);
        const std::string entries = pawn.substr(pawn.find('{') + 1);
        EXPECT_EQ(inc.substr(inc.find("] = {") + 5, entries.size() + 2),
                  entries.substr(0, entries.size() - 1) + "};\n");
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), levels + 2);
        EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1),
                  std::to_string(levels) + ",1073741824\r\n");
        EXPECT_NE(json.find(",\"xp\":[0,1,4,"), std::string::npos);
        if (levels == 21) {
            EXPECT_EQ(entries, "\n" + std::string(kFast21) + "}");
        }
    }
}

// ---- Refusals are the same whatever the form --------------------------------

TEST(FormatRefusals, EveryFormRefusesWhatThePawnTableRefuses)
{
    const struct {
        const char* why;
        TableRequest request;
        std::uint64_t budget;
    } refused[] = {
        {"over the limit", {kFast, 32769, 1}, kTextBudget},
        {"wrapping multiplier", {kSlow, 1, 858993460}, kTextBudget},
        {"over the budget", {kFast, 3, 10}, 37},
        {"over the default budget", {kFast, 16367999, 0}, kTextBudget},
        {"unknown speed", {0, 3, 10}, kTextBudget},
        {"negative levels", {kFast, -1, 10}, kTextBudget},
    };
    for (const auto& c : refused) {
        std::string pawn = "kept";
        const TableResult expected = build_table(c.request, pawn, c.budget);
        ASSERT_NE(expected.status, TableStatus::Built) << c.why;
        for (Format f : {Format::Pawn, Format::Include, Format::Json, Format::Csv}) {
            std::string out = "kept";
            const TableResult r = build_text({c.request, f, "Other"}, out, c.budget);
            EXPECT_EQ(r.status, expected.status) << c.why << " as " << format_name(f);
            EXPECT_EQ(r.failed_level, expected.failed_level) << c.why << " as " << format_name(f);
            EXPECT_EQ(out, "kept") << c.why << " as " << format_name(f);
        }
    }
}

TEST(FormatRefusals, BudgetIsCountedOnTheWindowTextWhateverTheName)
{
    // 38 bytes with "LevelXP"; a longer name must not change what fits.
    std::string out;
    EXPECT_EQ(build_text({{kFast, 3, 10}, Format::Pawn, "AMuchLongerArrayName"}, out, 38).status,
              TableStatus::Built);
    EXPECT_EQ(out, "new AMuchLongerArrayName[4] = {\n0,10,40,1073741824}");
    EXPECT_EQ(build_text({{kFast, 3, 10}, Format::Csv}, out, 37).status, TableStatus::TooLarge);
}

TEST(FormatRefusals, BadNameBuildsNothing)
{
    std::string out = "kept";
    EXPECT_EQ(build_text({{kFast, 3, 10}, Format::Include, "new"}, out).status,
              TableStatus::BadRequest);
    EXPECT_EQ(build_text({{kFast, 3, 10}, Format::Pawn, ""}, out).status, TableStatus::BadRequest);
    EXPECT_EQ(out, "kept");
}

// ---- Names and format names ---------------------------------------------------

struct NameCase {
    const char* name;
    const char* text;
    NameStatus status;
    Format format = Format::Pawn;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ArrayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ArrayNameTest, Checked)
{
    EXPECT_EQ(check_array_name(GetParam().text, GetParam().format), GetParam().status);
}

const NameCase kNames[] = {
    {"default", "LevelXP", NameStatus::Ok},
    {"underscore_first", "_xp", NameStatus::Ok},
    {"digits_after_first", "Xp2", NameStatus::Ok},
    {"longest", "A234567890123456789012345678901", NameStatus::Ok},
    {"one_too_long", "A2345678901234567890123456789012", NameStatus::TooLong},
    {"empty", "", NameStatus::Empty},
    {"digit_first", "2xp", NameStatus::BadCharacter},
    {"dash", "level-xp", NameStatus::BadCharacter},
    {"blank", "Level XP", NameStatus::BadCharacter},
    {"at_sign", "@xp", NameStatus::BadCharacter},
    {"bracket_injection", "x[1];new y", NameStatus::BadCharacter},
    {"polish_letter", "Mno\xc5\xbcnik", NameStatus::BadCharacter},
    {"keyword_new", "new", NameStatus::Keyword},
    {"keyword_sizeof", "sizeof", NameStatus::Keyword},
    {"keyword_case_matters", "New", NameStatus::Ok},
    {"placeholder_alone", "_", NameStatus::Keyword},
    {"double_underscore", "__", NameStatus::Ok},
    {"predefined_constant", "cellmax", NameStatus::Keyword},
    {"predefined_true", "true", NameStatus::Keyword},
    // "_exptable_NAME" must fit 31 characters, or the guard fails to guard.
    {"include_longest", "A23456789012345678901", NameStatus::Ok, Format::Include},
    {"include_one_too_long", "A234567890123456789012", NameStatus::TooLongForInclude,
     Format::Include},
    {"include_rules_still_apply", "2xp", NameStatus::BadCharacter, Format::Include},
    {"too_long_for_include_fine_for_json", "A234567890123456789012", NameStatus::Ok,
     Format::Json},
};
INSTANTIATE_TEST_SUITE_P(Names, ArrayNameTest, ::testing::ValuesIn(kNames), CaseName());

TEST(FormatNames, RoundTripAndExtensions)
{
    for (Format f : {Format::Pawn, Format::Include, Format::Json, Format::Csv})
        EXPECT_EQ(format_from_name(format_name(f)), f);
    EXPECT_STREQ(format_extension(Format::Pawn), "pwn");
    EXPECT_STREQ(format_extension(Format::Include), "inc");
    EXPECT_STREQ(format_extension(Format::Json), "json");
    EXPECT_STREQ(format_extension(Format::Csv), "csv");
    EXPECT_FALSE(format_from_name("PAWN"));
    EXPECT_FALSE(format_from_name(""));
    EXPECT_FALSE(format_from_name("xml"));
}

}  // namespace
