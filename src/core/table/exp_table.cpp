#include "exp_table.h"

#include "curve.h"
#include "field_number.h"
#include "formats.h"
#include "table_rows.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <new>

namespace xptable {
namespace rows {

std::uint64_t decimal_digits(std::uint64_t v) noexcept
{
    std::uint64_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// For each power of ten, find the first row that reaches it (rows never
// decrease), instead of visiting every row.
std::uint64_t value_digits(const RowEvaluator& value, std::uint64_t levels)
{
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

std::uint64_t count_digits(std::uint64_t count) noexcept
{
    std::uint64_t digits = count;
    for (std::uint64_t power = 10; power < count; power *= 10)
        digits += count - power;
    return digits;
}

std::uint64_t entry_lines_size(const Rows& rows) noexcept
{
    return rows.levels / kPerLine + 1   // line feeds before rows 0, 20, 40...
           + rows.digits                // the values
           + rows.levels                // their commas
           + sizeof kClosing - 1;
}

char* write_entry_lines(char* p, char* end, const Rows& rows)
{
    std::uint64_t in_line = 0;
    for (std::uint64_t i = 0; i < rows.levels; ++i) {
        if (in_line == 0)
            *p++ = '\n';
        if (++in_line == kPerLine)
            in_line = 0;
        p = std::to_chars(p, end, rows.at(i)).ptr;
        *p++ = ',';
    }
    if (in_line == 0)
        *p++ = '\n';
    return put(p, kClosing);
}

}  // namespace rows

namespace {

using namespace rows;

constexpr const char* kSpeedNames[] = {"fast", "normal", "slow"};

// The window's header, "new LevelXP[", size, "] = {": the budget is always
// counted on it, whatever the form or name asked for.
constexpr std::uint64_t kHeadBytes = (sizeof "new [" - 1) + kDefaultName.size() + (sizeof "] = {" - 1);

constexpr const char* kCurveNames[] = {"quadratic", "linear", "power", "exponential"};

// Bytes of a passing table.
std::uint64_t text_size(const Rows& rows) noexcept
{
    return kHeadBytes + decimal_digits(rows.levels + 1) + entry_lines_size(rows) + 1;
}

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

TableRequest with_multiplier(TableRequest request, std::uint64_t multiplier) noexcept
{
    request.multiplier = static_cast<std::int32_t>(multiplier);
    return request;
}

}  // namespace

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
    return speed_factor(speed) != 0 ? kSpeedNames[speed - kFast] : "";
}

int speed_from_name(std::string_view name) noexcept
{
    for (int speed = kFast; speed <= kSlow; ++speed)
        if (name == kSpeedNames[speed - kFast])
            return speed;
    return 0;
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

bool valid_request(const TableRequest& r) noexcept
{
    if (speed_factor(r.speed) == 0 || r.levels < 0 || r.multiplier < 0 || r.round < 0 ||
        r.round > kRoundMax)
        return false;
    switch (r.curve) {
    case Curve::Quadratic:
    case Curve::Linear: return true;
    case Curve::Power: return r.exponent >= kExponentMin && r.exponent <= kExponentMax;
    case Curve::Exponential: return r.growth >= kGrowthMin && r.growth <= kGrowthMax;
    }
    return false;
}

std::uint64_t row_value(const TableRequest& request, std::uint64_t level)
{
    return RowEvaluator(request)(level);
}

std::int64_t max_passing_levels(const TableRequest& request)
{
    const RowEvaluator value(request);
    if (value.step() == 0)
        return -1;
    return static_cast<std::int64_t>(last_passing(
        0, static_cast<std::uint64_t>(kFieldMax),
        [&](std::uint64_t levels) { return value(levels) <= kLimit; }));
}

std::int32_t max_passing_multiplier(const TableRequest& request)
{
    const auto levels = static_cast<std::uint64_t>(request.levels);
    return static_cast<std::int32_t>(last_passing(
        0, static_cast<std::uint64_t>(kFieldMax), [&](std::uint64_t m) {
            return RowEvaluator(with_multiplier(request, m))(levels) <= kLimit;
        }));
}

std::int32_t max_fitting_levels(const TableRequest& request, std::uint64_t budget)
{
    // Fewer levels, fewer rows and smaller ones: the size only grows.
    return static_cast<std::int32_t>(last_passing(
        0, static_cast<std::uint64_t>(request.levels), [&](std::uint64_t levels) {
            TableRequest r = request;
            r.levels = static_cast<std::int32_t>(levels);
            return check_table(r, budget).status == TableStatus::Built;
        }));
}

TargetResult multiplier_for_target(const TableRequest& request, std::uint64_t target)
{
    if (!valid_request(with_multiplier(request, 1)) || target < 1 || target > kTargetMax)
        return {TargetStatus::BadRequest};
    if (request.levels < 2)
        return {TargetStatus::TooFewLevels};
    const auto levels = static_cast<std::uint64_t>(request.levels);
    // Both conditions only turn false as the multiplier grows.
    auto passes = [&](std::uint64_t m) {
        const RowEvaluator value(with_multiplier(request, m));
        return value(levels) <= kLimit && value(levels - 1) <= target;
    };
    const RowEvaluator first(with_multiplier(request, 1));
    if (first(levels) > kLimit)
        return {TargetStatus::OverLimit, 0, 0, max_passing_levels(with_multiplier(request, 1))};
    if (first(levels - 1) > target)
        return {TargetStatus::BelowFirst, 0, first(levels - 1)};
    const std::uint64_t m = last_passing(1, static_cast<std::uint64_t>(kFieldMax), passes);
    return {TargetStatus::Found, static_cast<std::int32_t>(m)};
}

TableResult check_table(const TableRequest& request, std::uint64_t budget)
{
    Rows rows(request);
    return check_rows(request, rows, budget);
}

TableResult rows::check_rows(const TableRequest& request, Rows& rows, std::uint64_t budget)
{
    if (!valid_request(request))
        return {TableStatus::BadRequest};

    const std::uint64_t levels = rows.levels;
    const RowEvaluator& value = rows.value;

    TableResult result{TableStatus::Built};
    // Rows never decrease: the table passes when its closing row does, and
    // otherwise fails at the first row over the limit.
    if (value(levels) > kLimit) {
        const std::uint64_t first_over =
            last_passing(0, levels, [&](std::uint64_t i) { return value(i) <= kLimit; }) + 1;
        result.status = TableStatus::OverLimit;
        result.failed_level = static_cast<std::int64_t>(first_over);
        result.failed_value = value(first_over);
        result.rows_checked = first_over + 1;
        return result;
    }
    rows.digits = value_digits(value, levels);
    result.text_size = text_size(rows);
    result.rows_checked = levels + 1;
    if (result.text_size > budget) {
        result.status = TableStatus::TooLarge;
        result.rows_checked = 0;
    }
    return result;
}

TableResult build_table(const TableRequest& request, std::string& out, std::uint64_t budget)
{
    return build_text({request}, out, budget);
}

void write_trace(std::FILE* stream, int speed, std::uint64_t rows) noexcept
{
    if (stream == nullptr || rows == 0)
        return;
    char line[16];
    auto [tail, ec] = std::to_chars(line, line + sizeof line - 1, speed);
    if (ec != std::errc())
        return;
    *tail++ = '\n';
    const auto line_len = static_cast<std::size_t>(tail - line);

    char chunk[1 << 16];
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
