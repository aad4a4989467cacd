// Tables whose rows depend on the rows before them, worked out once, in
// order: rounding that keeps every level above the one before, formulas
// whose sums carry from row to row, chosen ends and imported rows.
#include "table/table_rows.h"

#include <algorithm>
#include <new>

namespace xptable {
namespace rows {
namespace {

// A built-in curve rounded to significant digits: the curve's own values,
// read in order so power rows step on.
class CurveSource final : public OrderedSource {
public:
    explicit CurveSource(const TableRequest& request) : value_(request) {}
    // Asked in order, as the cursor counts.
    std::uint64_t next(std::uint64_t, RowRefusal&) override { return value_.next_unrounded(cursor_); }
    std::size_t next_block(std::uint64_t, std::size_t count, std::uint64_t most, std::uint64_t* out,
                           RowRefusal&) override
    {
        for (std::size_t k = 0; k < count; ++k) {
            out[k] = value_.next_unrounded(cursor_);
            if (out[k] > most)
                return k + 1;
        }
        return count;
    }

private:
    RowEvaluator value_;
    RowEvaluator::Cursor cursor_;
};

// Rows brought in from elsewhere, already checked; the closing entry is the
// limit itself.
class ImportedSource final : public OrderedSource {
public:
    explicit ImportedSource(std::shared_ptr<const std::vector<std::uint32_t>> rows)
        : rows_(std::move(rows))
    {
    }
    std::uint64_t next(std::uint64_t level, RowRefusal&) override
    {
        return rows_ && level < rows_->size() ? (*rows_)[static_cast<std::size_t>(level)] : kLimit;
    }

private:
    std::shared_ptr<const std::vector<std::uint32_t>> rows_;
};

}  // namespace

std::unique_ptr<OrderedSource> formula_source(const TableRequest& request);  // formula_rows.cpp

std::unique_ptr<OrderedSource> ordered_source(const TableRequest& request)
{
    if (const Imported* rows = imported(request))
        return std::make_unique<ImportedSource>(rows->rows);
    if (between(request) || std::holds_alternative<shape::Formula>(*shape_of(request)))
        return formula_source(request);
    return std::make_unique<CurveSource>(request);
}

TableResult walk_rows(const TableRequest& request, Rows& rows, std::uint64_t budget)
{
    const std::uint64_t levels = rows.levels;
    const int digits = imported(request) ? 0 : request.round;
    TableResult result{TableStatus::Built};
    std::unique_ptr<OrderedSource> source = ordered_source(request);

    std::vector<std::uint32_t>& kept = rows.kept;
    kept.clear();
    rows.closing = kHuge;
    std::uint64_t value_bytes = 0;  // each value and its separator
    std::uint64_t before = 0;       // the row before, unrounded and final
    std::uint64_t before_final = 0;
    // Rows come in blocks, and a block never runs past the row the walk
    // stops at (the rows after it would spend the formula's budget): a
    // refusal ends it, the text budget holds every row of it at its
    // longest, and only its last row may be over the limit. A row is at
    // most its unrounded value, or the one before moved up to the next
    // significant value, plus a rounding step; so rows at or below `most`
    // stay within the limit for as many rows as the steps left allow.
    constexpr std::size_t kBlock = 256;
    constexpr std::uint64_t kLongest = 11;  // a row up to kLimit and its separator
    std::uint64_t step = 1;  // the largest rounding step below kLimit
    for (int d = digits; d > 0 && d < 10; ++d)
        step *= 10;
    const std::uint64_t most = kLimit > kBlock * step ? kLimit - kBlock * step : kLimit / 2;
    std::uint64_t block[kBlock];
    RowRefusal refusal;
    bool closed = false;
    for (std::uint64_t i = 0; !closed && i <= levels;) {
        const std::uint64_t room = budget > value_bytes ? (budget - value_bytes) / kLongest : 0;
        const std::uint64_t high = std::max(before_final, most);
        const std::uint64_t steps = high < kLimit ? (kLimit - high) / step + 1 : 1;
        const auto count = static_cast<std::size_t>(
            std::max<std::uint64_t>(1, std::min<std::uint64_t>({kBlock, levels + 1 - i, room, steps})));
        if (kept.capacity() - kept.size() < count) {
            try {
                kept.reserve(std::max(kept.size() + count, 2 * kept.capacity()));
            } catch (const std::bad_alloc&) {
                // push_back below says so, where it would have.
            }
        }
        const std::size_t got = source->next_block(i, count, most, block, refusal);
        for (std::size_t k = 0; k < got; ++k, ++i) {
            const std::uint64_t unrounded = block[k];
            if (k + 1 == got && refusal.kind != RowRefusal::None) {
                result.refusal = refusal;
                result.status = TableStatus::Refused;
                result.rows_checked = i + 1;
                return result;
            }
            std::uint64_t row = digits == 0 ? unrounded : round_significant(unrounded, digits);
            if (i > 0 && row <= before_final && unrounded != kHuge) {
                // Equal unrounded rows stay equal; larger ones stay larger.
                row = unrounded > before ? next_significant(before_final, digits) : before_final;
            }
            if (row > kLimit) {
                result.status = TableStatus::OverLimit;
                result.failed_level = static_cast<std::int64_t>(i);
                result.failed_value = row;
                result.rows_checked = i + 1;
                return result;
            }
            if (i == levels) {
                rows.closing = row;
                closed = true;
                break;
            }
            value_bytes += decimal_digits(row) + 1;
            if (value_bytes > budget) {
                result.status = TableStatus::TooLarge;
                result.text_size = value_bytes;
                return result;
            }
            try {
                kept.push_back(static_cast<std::uint32_t>(row));
            } catch (const std::bad_alloc&) {
                result.status = TableStatus::TooLarge;
                result.text_size = value_bytes;
                return result;
            }
            before = unrounded;
            before_final = row;
        }
    }
    rows.digits = value_bytes - levels;
    result.rows_checked = levels + 1;
    return result;
}

std::uint64_t walked_row(const Rows& rows, const TableResult& walked, std::uint64_t level)
{
    if (level < rows.kept.size())
        return rows.kept[static_cast<std::size_t>(level)];
    if (walked.status == TableStatus::OverLimit &&
        level == static_cast<std::uint64_t>(walked.failed_level))
        return walked.failed_value;
    return level == rows.levels ? rows.closing : kHuge;
}

}  // namespace rows

bool rows_depend_on_earlier(const TableRequest& request) noexcept
{
    const Scaled* s = scaled(request);
    if (!s || std::holds_alternative<shape::Formula>(s->shape))
        return true;
    // Without a multiplier every row is 0, rounded or not.
    return request.round != 0 && s->multiplier != 0;
}

std::uint64_t next_significant(std::uint64_t above, int digits) noexcept
{
    if (above >= kHuge - 1)
        return kHuge;
    const std::uint64_t n = above + 1;
    if (digits <= 0)
        return n;
    std::uint64_t scale = 1;
    for (std::uint64_t v = n, d = 1; v >= 10; v /= 10, ++d)
        if (d >= static_cast<std::uint64_t>(digits))
            scale *= 10;
    // The smallest multiple of scale at or above n: at most `digits` digits
    // before the zeros.
    const std::uint64_t rounded = (n + scale - 1) / scale * scale;
    return rounded > kValueCap ? kHuge : rounded;
}

}  // namespace xptable
