#include "texts/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace xptable;

TEST(Ascii, LowersOnlyAsciiLetters)
{
    const struct {
        std::string_view text, lowered;
    } cases[] = {
        {"", ""},
        {"Level", "level"},
        {"FLOOR_2", "floor_2"},
        {"@[`{", "@[`{"},  // the bytes either side of A-Z and a-z
        // "ŁÓDŹ" in UTF-8: only the D changes
        {"\xc5\x81\xc3\x93" "D\xc5\xb9", "\xc5\x81\xc3\x93" "d\xc5\xb9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lowered(c.text), c.lowered) << c.text;
}

}  // namespace
