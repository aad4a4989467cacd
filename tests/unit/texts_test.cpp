#include "texts/ascii.h"
#include "texts/fnv1a.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The published FNV-1a values: the include's fingerprint and the migration
// ids are kept in users' files, so these must never change.
TEST(Fnv1a, GivesThePublishedValues)
{
    const struct {
        std::string_view bytes;
        std::uint32_t h32;
        std::uint64_t h64;
    } cases[] = {
        {"", 0x811c9dc5u, 0xcbf29ce484222325ull},
        {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cull},
        {"foobar", 0xbf9cf968u, 0x85944171f73967e8ull},
        // Bytes above 0x7f count as themselves, never as negative chars.
        {"\xc5\x81x", 0x62693871u, 0x2b6aa91c00181ad1ull},
        {std::string_view("\x00\xff", 2), 0xd277c7a0u, 0x0831c907b4ea2b60ull},
    };
    for (const auto& c : cases) {
        Fnv1a<std::uint32_t> a;
        Fnv1a<std::uint64_t> b;
        a.add(c.bytes);
        b.add(c.bytes);
        EXPECT_EQ(a.value, c.h32) << c.bytes;
        EXPECT_EQ(b.value, c.h64) << c.bytes;
    }
}

}  // namespace
