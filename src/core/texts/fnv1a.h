// FNV-1a over bytes, 32 or 64 bits: fingerprints kept in users' files (the
// include's guard, a migration's id), so the same bytes on every build. Not
// secret, only distinct.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace xptable {

template <class Word>
struct Fnv1a {
    static_assert(std::is_same_v<Word, std::uint32_t> || std::is_same_v<Word, std::uint64_t>);
    // The published offset basis and prime for the width.
    static constexpr Word kBasis = sizeof(Word) == 4 ? Word(2166136261u) : Word(0xcbf29ce484222325ull);
    static constexpr Word kPrime = sizeof(Word) == 4 ? Word(16777619u) : Word(0x100000001b3ull);

    Word value = kBasis;

    constexpr void add(unsigned char byte) noexcept { value = (value ^ byte) * kPrime; }
    constexpr void add(std::string_view bytes) noexcept
    {
        for (const char c : bytes)
            add(static_cast<unsigned char>(c));
    }
};

}  // namespace xptable
