/*
 * Works out the limits and exact text size of a table whose row i is i*i*step, and writes its
 * entry lines. Verdicts come from square roots and digit counts rather than from visiting rows, so
 * check_table stays quick for any number of levels. The size functions and write_entry_lines
 * describe the same text twice and must be changed together. Step 0 is a valid table of zeros and
 * is handled apart wherever something is divided by the step.
 */
#include "exp_table.h"

#include "formats.h"
#include "table_rows.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace xptable {
namespace rows {

std::uint64_t isqrt(std::uint64_t x) noexcept
{
    // The floating-point root is only a first guess, as a double cannot hold every 64-bit value;
    // the two loops move it to the exact floor. For 24 the guess 4 stays, because 5 * 5 is above
    // 24.
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
    while (r > 0 && r * r > x)
        --r;
    while ((r + 1) * (r + 1) <= x)
        ++r;
    return r;
}

std::uint64_t decimal_digits(std::uint64_t v) noexcept
{
    // Starts at 1 so that 0 counts as one digit.
    std::uint64_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

std::uint64_t step_of(int speed, std::int32_t multiplier) noexcept
{
    // The multiplier must not be negative, as the cast would make it huge. An unknown speed has
    // factor 0 and gives step 0.
    return static_cast<std::uint64_t>(multiplier) *
           static_cast<std::uint64_t>(speed_factor(speed));
}

// For each power of ten, count the rows whose value reaches it, instead of
// visiting every row.
std::uint64_t value_digits(std::uint64_t levels, std::uint64_t step) noexcept
{
    std::uint64_t digits = levels;
    if (step == 0)
        return digits;
    // Stops at kLimit, so the count holds only for tables whose rows all stay within it.
    for (std::uint64_t power = 10; power <= kLimit; power *= 10) {
        // With step 3 and 5 levels, power 10 needs i*i of at least 4, so rows 2, 3 and 4 gain a
        // digit: 5 + 3 = 8, as in 0, 3, 12, 27, 48.
        std::uint64_t squared = (power + step - 1) / step;  // least i*i reaching it
        std::uint64_t first = isqrt(squared);
        if (first * first < squared)
            ++first;
        if (first < levels)
            digits += levels - first;
    }
    return digits;
}

std::uint64_t count_digits(std::uint64_t count) noexcept
{
    // Digits of the numbers 0 to count - 1 together. For 12: one each, plus one more for 10 and
    // 11, is 14.
    std::uint64_t digits = count;
    for (std::uint64_t power = 10; power < count; power *= 10)
        digits += count - power;
    return digits;
}

std::uint64_t entry_lines_size(std::uint64_t levels, std::uint64_t step) noexcept
{
    return levels / kPerLine + 1          // line feeds before rows 0, 20, 40...
           + value_digits(levels, step)   // the values
           + levels                       // their commas
           + sizeof kClosing - 1;
}

char* write_entry_lines(char* p, char* end, std::uint64_t levels, std::uint64_t step) noexcept
{
    // The caller must provide room for entry_lines_size bytes; the single characters are written
    // without a check.
    std::uint64_t in_line = 0;
    for (std::uint64_t i = 0; i < levels; ++i) {
        if (in_line == 0)
            *p++ = '\n';
        if (++in_line == kPerLine)
            in_line = 0;
        p = std::to_chars(p, end, i * i * step).ptr;
        *p++ = ',';
    }
    // A full last line, or no rows at all, puts the closing on a line of its own. That is the + 1
    // in entry_lines_size: 20 levels at 20 to a line take two line feeds.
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

// The last level whose row stays within the limit, for a step above 0:
// i*i*step <= kLimit exactly when i*i <= kLimit / step (integer division).
std::uint64_t last_passing_level(std::uint64_t step) noexcept
{
    return isqrt(kLimit / step);
}

// Bytes of a passing table.
std::uint64_t text_size(std::uint64_t levels, std::uint64_t step) noexcept
{
    // The number in the brackets is levels + 1, so it already takes two digits at 9 levels.
    return kHeadBytes + decimal_digits(levels + 1) + entry_lines_size(levels, step) + 1;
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
    // The factor test keeps the index inside kSpeedNames, which must follow the order of the speed
    // constants.
    return speed_factor(speed) != 0 ? kSpeedNames[speed - kFast] : "";
}

int speed_from_name(std::string_view name) noexcept
{
    for (int speed = kFast; speed <= kSlow; ++speed)
        if (name == kSpeedNames[speed - kFast])
            return speed;
    return 0;
}

std::int64_t max_passing_levels(int speed, std::int32_t multiplier) noexcept
{
    // Without a positive step all rows are 0 and no level goes over, hence the -1 for "any
    // number".
    const std::uint64_t step = multiplier > 0 ? step_of(speed, multiplier) : 0;
    if (step == 0)
        return -1;
    return static_cast<std::int64_t>(last_passing_level(step));
}

TableResult check_table(const TableRequest& request, std::uint64_t budget) noexcept
{
    if (speed_factor(request.speed) == 0 || request.levels < 0 || request.multiplier < 0)
        return {TableStatus::BadRequest};

    const auto levels = static_cast<std::uint64_t>(request.levels);
    const std::uint64_t step = step_of(request.speed, request.multiplier);

    TableResult result{TableStatus::Built};
    if (step != 0) {
        // Rows only rise, so the first one over decides the whole table. Level `levels` itself
        // counts too, though it is the closing entry and not a row.
        const std::uint64_t first_over = last_passing_level(step) + 1;
        if (first_over <= levels) {
            result.status = TableStatus::OverLimit;
            result.failed_level = static_cast<std::int64_t>(first_over);
            result.failed_value = first_over * first_over * step;
            result.rows_checked = first_over + 1;
            return result;
        }
    }
    result.text_size = text_size(levels, step);
    result.rows_checked = levels + 1;
    if (result.text_size > budget) {
        result.status = TableStatus::TooLarge;
        // Refused on the computed size alone; text_size stays set so the caller can report it.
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
    // One byte is held back for the line feed added after the number.
    auto [tail, ec] = std::to_chars(line, line + sizeof line - 1, speed);
    if (ec != std::errc())
        return;
    *tail++ = '\n';
    const auto line_len = static_cast<std::size_t>(tail - line);

    char chunk[1 << 16];
    // Whole lines only, so each write can start at the front of the chunk. A one-digit speed makes
    // 2-byte lines, 32768 of them.
    const std::size_t per_chunk = sizeof chunk / line_len;
    for (std::size_t k = 0; k < per_chunk; ++k)
        std::memcpy(chunk + k * line_len, line, line_len);

    while (rows > 0) {
        const std::size_t n = rows < per_chunk ? static_cast<std::size_t>(rows) : per_chunk;
        // Counted in lines, not bytes. A short write ends the trace quietly, without a flush.
        if (std::fwrite(chunk, line_len, n, stream) != n)
            return;
        rows -= n;
    }
    std::fflush(stream);
}

}  // namespace xptable
