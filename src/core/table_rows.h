// Inside the core: the rows that every form of the table writes, and their
// sizes, known before anything is written.
#pragma once

#include <cstdint>
#include <cstring>

namespace xptable::rows {

inline constexpr char kClosing[] = "1073741824";
inline constexpr std::uint64_t kPerLine = 20;

std::uint64_t isqrt(std::uint64_t x) noexcept;
std::uint64_t decimal_digits(std::uint64_t v) noexcept;

// Per-level step: the row value is i * i * step.
std::uint64_t step_of(int speed, std::int32_t multiplier) noexcept;

// Total digits of the row values 0 .. levels-1, for a table that passes.
std::uint64_t value_digits(std::uint64_t levels, std::uint64_t step) noexcept;
// Total digits of the numbers 0 .. count-1.
std::uint64_t count_digits(std::uint64_t count) noexcept;

// The Pawn entry lines: a line feed before every 20th entry, "value," for
// each row, then the closing entry (no brace).
std::uint64_t entry_lines_size(std::uint64_t levels, std::uint64_t step) noexcept;
char* write_entry_lines(char* p, char* end, std::uint64_t levels, std::uint64_t step) noexcept;

inline char* put(char* p, const char* text, std::size_t n) noexcept
{
    std::memcpy(p, text, n);
    return p + n;
}

template <std::size_t N>
char* put(char* p, const char (&text)[N]) noexcept
{
    return put(p, text, N - 1);
}

}  // namespace xptable::rows
