// Inside the core: the rows that every form of the table writes, and their
// sizes, known before anything is written.
#pragma once

#include "table/curve.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace xptable::rows {

// A row's length in decimal, from its bit length and one comparison: it is
// counted for every row of a table.
inline std::uint64_t decimal_digits(std::uint64_t v) noexcept
{
    static constexpr std::uint64_t kPowers[20] = {1u,
                                                  10u,
                                                  100u,
                                                  1000u,
                                                  10000u,
                                                  100000u,
                                                  1000000u,
                                                  10000000u,
                                                  100000000u,
                                                  1000000000u,
                                                  10000000000u,
                                                  100000000000u,
                                                  1000000000000u,
                                                  10000000000000u,
                                                  100000000000000u,
                                                  1000000000000000u,
                                                  10000000000000000u,
                                                  100000000000000000u,
                                                  1000000000000000000u,
                                                  10000000000000000000u};
    // 1233 / 4096 is log10(2) closely enough for 64 bits; v | 1 counts 0 as
    // one digit and leaves every other comparison with an even power as is.
    const auto t = static_cast<std::size_t>((std::bit_width(v | 1) * 1233) >> 12);
    return t + ((v | 1) >= kPowers[t] ? 1 : 0);
}

// Total digits of the row values 0 .. levels-1, for a table that passes.
std::uint64_t value_digits(const RowEvaluator& value, std::uint64_t levels);
// Total digits of the numbers 0 .. count-1.
std::uint64_t count_digits(std::uint64_t count) noexcept;

// Each row's value before rounding to significant digits, asked for in
// order 0, 1, 2 ... levels (the closing row last): a formula's sums carry
// from row to row. kHuge past kValueCap; a row the table cannot have fills
// `refusal` instead.
class OrderedSource {
public:
    virtual ~OrderedSource() = default;
    virtual std::uint64_t next(std::uint64_t level, RowRefusal& refusal) = 0;
    // Rows level, level+1, ... (1 <= count) into out[], as next() gives them
    // one by one, in one call: on while each is at most `most` and not
    // refused. Returns how many rows it gave; a refusal is the last one's.
    // No row after the last is worked out: the walk's budget is spent as
    // row by row.
    virtual std::size_t next_block(std::uint64_t level, std::size_t count, std::uint64_t most,
                                   std::uint64_t* out, RowRefusal& refusal)
    {
        std::size_t k = 0;
        while (k < count) {
            out[k] = next(level + k, refusal);
            ++k;
            if (refusal.kind != RowRefusal::None || out[k - 1] > most)
                break;
        }
        return k;
    }
};

// The source for a request whose rows depend on the rows before.
std::unique_ptr<OrderedSource> ordered_source(const TableRequest& request);

// Rows 0 .. levels-1 of a table, and (once check_rows has passed them)
// their digits in all.
struct Rows {
    explicit Rows(const TableRequest& request)
        : value(request),
          levels(static_cast<std::uint64_t>(request.levels < 0 ? 0 : request.levels)),
          in_order(rows_depend_on_earlier(request))
    {
    }

    // The plain curves in closed form: the window's table stays as fast as it
    // was. The others step on when read in order, as the writers read them;
    // rows that depend on the rows before were kept by check_rows.
    std::uint64_t at(std::uint64_t i) const
    {
        if (in_order)
            return kept[static_cast<std::size_t>(i)];
        if (value.closed_form())
            return value.square() ? i * i * value.step() : i * value.step();
        if (i == cursor_.next)
            return value.next(cursor_);
        return value(i);
    }

    const RowEvaluator value;
    const std::uint64_t levels;
    const bool in_order;
    std::uint64_t digits = 0;
    // in_order: rows 0 .. levels-1, all within the limit (after a walk that
    // failed, the rows before the one that failed), and the closing row.
    std::vector<std::uint32_t> kept;
    std::uint64_t closing = kHuge;  // kHuge until a walk reaches it

private:
    mutable RowEvaluator::Cursor cursor_;
};

// The largest x in [lo, hi] for which `passes` holds, given that it holds
// for lo and, once false, stays false.
template <class Passes>
std::uint64_t last_passing(std::uint64_t lo, std::uint64_t hi, Passes passes)
{
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo + 1) / 2;
        if (passes(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// check_table's decision; when the table passes, `rows` keeps the digits it
// worked out (and the rows themselves, where they depend on the rows
// before), so the writers need not work them out again.
TableResult check_rows(const TableRequest& request, Rows& rows, std::uint64_t budget);

// Works out rows 0 .. levels in order into `rows.kept`, stopping at the
// first row that fails (over the limit, refused), or once the values alone
// pass the budget (TooLarge: every form writes at least each value and a
// separator).
TableResult walk_rows(const TableRequest& request, Rows& rows, std::uint64_t budget);

// Row `level` as a walk that ended in `walked` left it: the rows it kept, the
// closing row, the row it failed at; kHuge past where it went.
std::uint64_t walked_row(const Rows& rows, const TableResult& walked, std::uint64_t level);

}  // namespace xptable::rows
