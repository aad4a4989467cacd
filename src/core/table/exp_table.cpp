/*
 * Decides whether a requested table's rows stay within the limit, and answers searches built on
 * that: the largest level count, the largest multiplier, the smallest last value whose rows rise.
 * check_rows validates the request and then takes one of two paths. Rows that depend on earlier
 * ones are walked in order and kept in Rows; otherwise RowEvaluator gives any row alone and, as
 * such rows never decrease, bisection replaces reading them all. TableRows holds one checked Rows
 * so that its rows can be read at will. The name lookups rely on enums and name arrays sharing one
 * order.
 */
#include "table/exp_table.h"

#include "table/curve.h"
#include "table/field_number.h"
#include "table/table_rows.h"
#include "formula/formula.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <new>

namespace xptable {
namespace rows {

// For each power of ten, find the first row that reaches it (rows never
// decrease), instead of visiting every row.
std::uint64_t value_digits(const RowEvaluator& value, std::uint64_t levels)
{
    // One digit for each of rows 0 to levels - 1; each power of ten then adds one more for every
    // row that reaches it. Row `levels` is only the search's upper end and is not counted. With
    // values 0, 5, 12 at rows 0 to 2 and levels = 3, power 10 is first reached at row 2, so the
    // total is 3 + 1 = 4.
    std::uint64_t digits = levels;
    for (std::uint64_t power = 10; power <= kLimit; power *= 10) {
        std::uint64_t lo = 0, hi = levels;  // the first row >= power is in [lo, hi]
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (value(mid) >= power)
                hi = mid;
            else
                lo = mid + 1;
        }
        digits += levels - lo;
    }
    return digits;
}

// The digits needed to write 0 to count - 1, summed by the same method: for 12 that is 12 + (12 -
// 10) = 14, ten single digits and two pairs. A count of 10 adds nothing extra, since 9 is the
// largest number written.
std::uint64_t count_digits(std::uint64_t count) noexcept
{
    std::uint64_t digits = count;
    for (std::uint64_t power = 10; power < count; power *= 10)
        digits += count - power;
    return digits;
}

}  // namespace rows

namespace {

using namespace rows;

// Indexed by speed - kFast, so the order must follow the speed constants, which must be
// consecutive.
constexpr const char* kSpeedNames[] = {"fast", "normal", "slow"};

// Indexed by Curve's numeric value: a new curve needs its name at the same position here as in the
// enum.
constexpr const char* kCurveNames[] = {"quadratic", "linear", "power", "exponential", "formula"};

}  // namespace

// Works on its own copy, so the caller's request is unchanged. The multiplier must fit in 32
// signed bits; the search below passes at most kFieldMax.
TableRequest with_multiplier(TableRequest request, std::uint64_t multiplier) noexcept
{
    if (auto* s = std::get_if<Scaled>(&request.source))
        s->multiplier = static_cast<std::int32_t>(multiplier);
    return request;
}

int speed_factor(int speed) noexcept
{
    switch (speed) {
    case kFast: return 1;
    case kNormal: return 3;
    case kSlow: return 5;
    default: return 0;
    }
}

const char* speed_name(int speed) noexcept
{
    // A nonzero factor proves the speed is a known one, which keeps the array index in range.
    return speed_factor(speed) != 0 ? kSpeedNames[speed - kFast] : "";
}

int speed_from_name(std::string_view name) noexcept
{
    for (int speed = kFast; speed <= kSlow; ++speed)
        if (name == kSpeedNames[speed - kFast])
            return speed;
    return 0;
}

std::vector<std::string_view> speed_names()
{
    return {std::begin(kSpeedNames), std::end(kSpeedNames)};
}

const char* curve_name(Curve curve) noexcept
{
    const auto k = static_cast<std::size_t>(curve);
    return k < std::size(kCurveNames) ? kCurveNames[k] : "";
}

std::optional<Curve> curve_from_name(std::string_view name) noexcept
{
    for (std::size_t k = 0; k < std::size(kCurveNames); ++k)
        if (name == kCurveNames[k])
            return static_cast<Curve>(k);
    return std::nullopt;
}

std::vector<std::string_view> curve_names() { return {std::begin(kCurveNames), std::end(kCurveNames)}; }

// The variant's index is taken as the enum value, so Shape's alternatives must stand in the same
// order as Curve's members.
Curve curve_of(const Shape& shape) noexcept { return static_cast<Curve>(shape.index()); }

// Null for imported rows, which have no shape; otherwise the pointer leads into `request` and
// lives no longer than it does.
const Shape* shape_of(const TableRequest& request) noexcept
{
    if (const Scaled* s = scaled(request))
        return &s->shape;
    if (const Between* b = between(request))
        return &b->shape;
    return nullptr;
}

namespace {

// Shapes not named here, such as the quadratic one, have no parameter to check and pass.
std::optional<FieldProblem> check_shape(const Shape& shape) noexcept
{
    if (const auto* p = std::get_if<shape::Power>(&shape)) {
        if (p->exponent < kExponentMin || p->exponent > kExponentMax)
            return FieldProblem{Field::Exponent, kExponentMin, kExponentMax};
    } else if (const auto* e = std::get_if<shape::Exponential>(&shape)) {
        if (e->growth < kGrowthMin || e->growth > kGrowthMax)
            return FieldProblem{Field::Growth, kGrowthMin, kGrowthMax};
    } else if (const auto* f = std::get_if<shape::Formula>(&shape)) {
        if (!f->expression.parsed)
            return FieldProblem{Field::Formula};
    }
    return std::nullopt;
}

// Visitor with one overload per kind of source. It refers to the whole request because the ends
// and the imported rows are checked against the level count too.
struct SourceCheck {
    const TableRequest& r;
    std::optional<FieldProblem> operator()(const Scaled& s) const noexcept
    {
        if (speed_factor(s.speed) == 0)
            return FieldProblem{Field::Speed, kFast, kSlow};
        if (s.multiplier < 0)
            return FieldProblem{Field::Multiplier, 0, kFieldMax};
        return check_shape(s.shape);
    }
    std::optional<FieldProblem> operator()(const Between& b) const noexcept
    {
        const auto limit = static_cast<std::int64_t>(kLimit);
        if (b.first < 1 || b.first >= kLimit)
            return FieldProblem{Field::First, 1, limit - 1};
        // `first` has already been found below the limit, so the range reported here, first + 1 to
        // the limit, always holds at least one value.
        if (b.last <= b.first || b.last > kLimit)
            return FieldProblem{Field::Last, std::int64_t{b.first} + 1, limit};
        // Level 1 and the last level must be two levels.
        if (r.levels < 3)
            return FieldProblem{Field::Levels, 3, kFieldMax};
        return check_shape(b.shape);
    }
    std::optional<FieldProblem> operator()(const Imported& i) const noexcept
    {
        if (!i.rows || i.rows->size() != static_cast<std::size_t>(r.levels))
            return FieldProblem{Field::Rows};
        return std::nullopt;
    }
};

}  // namespace

std::optional<FieldProblem> check_request(const TableRequest& r) noexcept
{
    // Must come before the visit: the imported rows' check converts the level count to an unsigned
    // size, which a negative count would turn into a huge one.
    if (r.levels < 0)
        return FieldProblem{Field::Levels, 0, kFieldMax};
    if (r.round < 0 || r.round > kRoundMax)
        return FieldProblem{Field::Round, 0, kRoundMax};
    return std::visit(SourceCheck{r}, r.source);
}

namespace {

// Whether a table's first rows stay as they are with more levels: not
// between chosen ends, which depend on the last level, nor imported rows,
// which are what they are.
bool rows_keep_with_more_levels(const TableRequest& request) noexcept
{
    return scaled(request) != nullptr;
}

// Row `level` of a table worked out in order: the walk goes as far as that
// row, or stops where the table fails (the failing row; kHuge past it).
std::uint64_t walked_value(const TableRequest& request, std::uint64_t level)
{
    TableRequest upto = request;
    // A shortened table spares the walk the rows after `level`. Otherwise the request keeps its
    // own level count, since its earlier rows could change with it.
    if (rows_keep_with_more_levels(request) && level <= static_cast<std::uint64_t>(kFieldMax))
        upto.levels = static_cast<std::int32_t>(level);
    Rows rows(upto);
    return walked_row(rows, walk_rows(upto, rows, kTextBudget), level);
}

}  // namespace

std::uint64_t row_value(const TableRequest& request, std::uint64_t level)
{
    if (rows_depend_on_earlier(request))
        return walked_value(request, level);
    return RowEvaluator(request)(level);
}

std::int64_t max_passing_levels(const TableRequest& request)
{
    if (rows_depend_on_earlier(request)) {
        // The walk stops at the first row over the limit (or where the
        // budget runs out: no more levels could be written anyway).
        TableRequest all = request;
        if (rows_keep_with_more_levels(request))
            all.levels = kFieldMax;
        Rows rows(all);
        const TableResult r = walk_rows(all, rows, kTextBudget);
        if (r.status == TableStatus::OverLimit)
            return r.failed_level - 1;
        // With multiplier 0 a complete walk means no count is the largest, hence -1. In the other
        // cases left, the number of rows the walk kept is the answer.
        const Scaled* s = scaled(request);
        if (r.status == TableStatus::Built && s && s->multiplier == 0)
            return -1;
        return static_cast<std::int64_t>(rows.kept.size());
    }
    const RowEvaluator value(request);
    if (value.step() == 0)
        return -1;
    // The closing row is the largest, so one evaluation decides a whole level count, and a count
    // that passes implies that every smaller one does: the order the search needs.
    return static_cast<std::int64_t>(last_passing(
        0, static_cast<std::uint64_t>(kFieldMax),
        [&](std::uint64_t levels) { return value(levels) <= kLimit; }));
}

std::int32_t max_passing_multiplier(const TableRequest& request)
{
    const auto levels = static_cast<std::uint64_t>(request.levels);
    // The path is chosen once, with multiplier 1, and then used for every multiplier tried.
    const bool in_order = rows_depend_on_earlier(with_multiplier(request, 1));
    return static_cast<std::int32_t>(last_passing(
        0, static_cast<std::uint64_t>(kFieldMax), [&](std::uint64_t m) {
            const TableRequest r = with_multiplier(request, m);
            // Only OverLimit counts as failing: a table refused or too large for the budget does
            // not lower the answer.
            if (in_order)
                return check_table(r, kTextBudget).status != TableStatus::OverLimit;
            return RowEvaluator(r)(levels) <= kLimit;
        }));
}

std::uint64_t smallest_rising_last(const TableRequest& request)
{
    // Refusals for other reasons, and other statuses, count as rising. The kHuge budget keeps the
    // check from ending as TooLarge before it meets a row that does not rise.
    auto rises = [&](std::uint64_t last) {
        TableRequest r = request;
        if (auto* b = std::get_if<Between>(&r.source))
            b->last = static_cast<std::uint32_t>(last);
        const TableResult result = check_table(r, kHuge);
        return !(result.status == TableStatus::Refused &&
                 (result.refusal.kind == RowRefusal::NotRising ||
                  result.refusal.kind == RowRefusal::Negative));
    };
    const Between* ends = between(request);
    if (!ends || !rises(kLimit))
        return 0;
    // A wider span only spreads the rows further apart.
    std::uint64_t lo = std::max<std::uint64_t>(ends->last, ends->first + 1), hi = kLimit;
    // `hi` is known to rise from the test of kLimit above, and it only moves to values that rise,
    // so the loop closes on the smallest. Starting at first + 1 or higher matters because a last
    // value not above the first would be a bad request, which `rises` does not count as failing.
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (rises(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

bool work_ran_out(const TableRequest& request) noexcept
{
    return request.work && request.work->ran_out();
}

TableResult budget_refusal(std::uint64_t level)
{
    TableResult result{TableStatus::Refused};
    result.refusal.kind = RowRefusal::Formula;
    result.refusal.level = level;
    result.refusal.formula_refusal = formula::Refusal(formula::Refusal::Reason::WorkBudget, level);
    return result;
}

TableResult check_table(const TableRequest& request, std::uint64_t budget)
{
    Rows rows(request);
    return check_rows(request, rows, budget);
}

// Fills `rows` as it decides, so the caller can read them afterwards. `rows` must have been made
// from the same request.
TableResult rows::check_rows(const TableRequest& request, Rows& rows, std::uint64_t budget)
{
    if (check_request(request))
        return {TableStatus::BadRequest};

    const std::uint64_t levels = rows.levels;
    const RowEvaluator& value = rows.value;

    TableResult result{TableStatus::Built};
    if (rows.in_order) {
        result = walk_rows(request, rows, budget);
        if (result.status != TableStatus::Built)
            return result;
    } else if (value(levels) > kLimit) {
        // Rows never decrease: the table passes when its closing row does,
        // and otherwise fails at the first row over the limit.
        const std::uint64_t first_over =
            last_passing(0, levels, [&](std::uint64_t i) { return value(i) <= kLimit; }) + 1;
        // Row first_over - 1 is the last that passes. rows_checked includes row 0, so a failure at
        // row 7 reports 8, though bisection evaluated other rows and fewer of them on a long
        // table.
        result.status = TableStatus::OverLimit;
        result.failed_level = static_cast<std::int64_t>(first_over);
        result.failed_value = value(first_over);
        result.rows_checked = first_over + 1;
        return result;
    } else {
        rows.digits = value_digits(value, levels);
    }
    result.rows_checked = levels + 1;
    return result;
}

// Defined here so that the header needs no knowledge of Rows. The destructor and moves are
// defaulted below this point because unique_ptr needs the complete type to delete it.
struct TableRows::Held {
    explicit Held(const TableRequest& request) : rows(request) {}
    rows::Rows rows;
};

// held_ is declared before result_ and so is built first; check_rows then fills the rows it holds.
// Swapping the two members would break this.
TableRows::TableRows(const TableRequest& request)
    : held_(std::make_unique<Held>(request)), result_(check_rows(request, held_->rows, kTextBudget))
{
}

TableRows::~TableRows() = default;
TableRows::TableRows(TableRows&&) noexcept = default;
TableRows& TableRows::operator=(TableRows&&) noexcept = default;

// A walked table reads its kept rows, with result_ telling where the walk failed; any other works
// the row out on each call. A moved-from object holds no rows and must not be read.
std::uint64_t TableRows::operator()(std::uint64_t level) const
{
    const rows::Rows& rows = held_->rows;
    return rows.in_order ? walked_row(rows, result_, level) : rows.value(level);
}

void write_trace(std::FILE* stream, int speed, std::uint64_t rows) noexcept
{
    if (stream == nullptr || rows == 0)
        return;
    // to_chars is given one byte less than the buffer, which leaves room for the newline.
    char line[16];
    auto [tail, ec] = std::to_chars(line, line + sizeof line - 1, speed);
    if (ec != std::errc())
        return;
    *tail++ = '\n';
    const auto line_len = static_cast<std::size_t>(tail - line);

    char chunk[1 << 16];
    // Whole lines only, so that a write never splits one. At speed 1 a line is 2 bytes and a chunk
    // holds 32768 of them; 100000 rows take three full writes and one of 1696.
    const std::size_t per_chunk = sizeof chunk / line_len;
    for (std::size_t k = 0; k < per_chunk; ++k)
        std::memcpy(chunk + k * line_len, line, line_len);

    while (rows > 0) {
        const std::size_t n = rows < per_chunk ? static_cast<std::size_t>(rows) : per_chunk;
        if (std::fwrite(chunk, line_len, n, stream) != n)
            return;
        rows -= n;
    }
    std::fflush(stream);
}

}  // namespace xptable
