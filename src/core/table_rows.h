// Inside the core: the rows that every form of the table writes, and their
// sizes, known before anything is written.
#pragma once

#include "curve.h"

#include <cstdint>
#include <cstring>

namespace xptable::rows {

inline constexpr char kClosing[] = "1073741824";
inline constexpr std::uint64_t kPerLine = 20;

std::uint64_t decimal_digits(std::uint64_t v) noexcept;

// Per-level step: the multiplier times the speed's factor.
std::uint64_t step_of(int speed, std::int32_t multiplier) noexcept;

// Total digits of the row values 0 .. levels-1, for a table that passes.
std::uint64_t value_digits(const RowEvaluator& value, std::uint64_t levels);
// Total digits of the numbers 0 .. count-1.
std::uint64_t count_digits(std::uint64_t count) noexcept;

// Rows 0 .. levels-1 of a table that passes, and their digits in all.
struct Rows {
    Rows(const RowEvaluator& v, std::uint64_t n) : value(v), levels(n), digits(value_digits(v, n)) {}

    // The plain curves in closed form: the window's table stays as fast as it
    // was. The others step on when read in order, as the writers read them.
    std::uint64_t at(std::uint64_t i) const
    {
        if (value.closed_form())
            return value.square() ? i * i * value.step() : i * value.step();
        if (i == cursor_.next)
            return value.next(cursor_);
        return value(i);
    }

    const RowEvaluator& value;
    std::uint64_t levels;
    std::uint64_t digits;

private:
    mutable RowEvaluator::Cursor cursor_;
};

// The Pawn entry lines: a line feed before every 20th entry, "value," for
// each row, then the closing entry (no brace).
std::uint64_t entry_lines_size(const Rows& rows) noexcept;
char* write_entry_lines(char* p, char* end, const Rows& rows);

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
