/*
 * Runs read_field_number on texts as a field could hold them and checks both parts of the answer,
 * status and value. One parameterised test does the checking, fed by three tables: texts accepted,
 * numbers above 2147483647, and texts refused as empty or not made of digits alone.
 */
#include "table/field_number.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xptable::FieldStatus;
using xptable::read_field_number;

struct FieldCase {
    const char* name;
    // A std::string and not a const char*, so that a case can hold a NUL byte and still keep its
    // full length.
    std::string text;
    FieldStatus status;
    std::int32_t value;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldNumberTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldNumberTest, Reads)
{
    const FieldCase& c = GetParam();
    const auto got = read_field_number(c.text);
    EXPECT_EQ(got.status, c.status);
    // The value is compared after a refusal too: the refused rows expect 0, so a partly read
    // number must not leak out.
    EXPECT_EQ(got.value, c.value);
}

// Length alone decides nothing here: twenty digits are fine when nineteen of them are leading
// zeros.
const FieldCase kAccepted[] = {
    {"zero", "0", FieldStatus::Ok, 0},
    {"leading_zeros", "007", FieldStatus::Ok, 7},
    {"eleven_digits_leading_zeros", "00000000007", FieldStatus::Ok, 7},
    {"twenty_digits_leading_zeros", "00000000000000000001", FieldStatus::Ok, 1},
    {"largest", "2147483647", FieldStatus::Ok, 2147483647},
    {"largest_with_zero_in_front", "02147483647", FieldStatus::Ok, 2147483647},
    {"ordinary", "18918", FieldStatus::Ok, 18918},
};
INSTANTIATE_TEST_SUITE_P(Accepted, FieldNumberTest, ::testing::ValuesIn(kAccepted),
                         CaseName());

// Numbers that a 32-bit reader would wrap into small, harmless-looking values.
const FieldCase kTooLarge[] = {
    {"one_past_largest", "2147483648", FieldStatus::TooLarge, 0},
    {"wraps_to_minus_one", "4294967295", FieldStatus::TooLarge, 0},
    {"wraps_to_zero", "4294967296", FieldStatus::TooLarge, 0},
    {"wraps_to_one", "4294967297", FieldStatus::TooLarge, 0},
    {"eleven_digits", "10000000000", FieldStatus::TooLarge, 0},
    {"twenty_digits", "99999999999999999999", FieldStatus::TooLarge, 0},
    {"past_64_bits", "18446744073709551617", FieldStatus::TooLarge, 0},
};
// 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; 18446744073709551617 is 2^64 + 1 and
// would do the same in 64, so a wider integer alone is not enough.
INSTANTIATE_TEST_SUITE_P(TooLarge, FieldNumberTest, ::testing::ValuesIn(kTooLarge),
                         CaseName());

// "99999999999x" is past the range before its x is reached, yet expects NotDigits: a bad character
// anywhere outranks size.
const FieldCase kRejected[] = {
    {"empty", "", FieldStatus::Empty, 0},
    {"blank_before", " 5", FieldStatus::NotDigits, 0},
    {"blank_after", "5 ", FieldStatus::NotDigits, 0},
    {"blank_between", "1 000", FieldStatus::NotDigits, 0},
    {"tab", "5\t", FieldStatus::NotDigits, 0},
    {"minus", "-5", FieldStatus::NotDigits, 0},
    {"plus", "+5", FieldStatus::NotDigits, 0},
    {"comma", "1,000", FieldStatus::NotDigits, 0},
    {"decimal_point", "1.5", FieldStatus::NotDigits, 0},
    {"exponent", "1e3", FieldStatus::NotDigits, 0},
    {"hex", "0x10", FieldStatus::NotDigits, 0},
    {"unfilled_nul", std::string("12\0", 3), FieldStatus::NotDigits, 0},
    {"long_number_with_typo", "99999999999x", FieldStatus::NotDigits, 0},
    // Polish letters as Windows-1250 bytes: z with dot, a ogonek, l stroke.
    {"cp1250_z_dot_inside", "1\xBF" "2", FieldStatus::NotDigits, 0},
    {"cp1250_a_ogonek_first", "\xB9" "12", FieldStatus::NotDigits, 0},
    {"cp1250_l_stroke_last", "12\xB3", FieldStatus::NotDigits, 0},
    {"utf8_l_stroke", "1\xC5\x82", FieldStatus::NotDigits, 0},
    {"fullwidth_one_utf8", "\xEF\xBC\x91", FieldStatus::NotDigits, 0},
    {"superscript_two_cp1252", "1\xB2", FieldStatus::NotDigits, 0},
};
INSTANTIATE_TEST_SUITE_P(Rejected, FieldNumberTest, ::testing::ValuesIn(kRejected),
                         CaseName());

}  // namespace
