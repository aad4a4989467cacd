// The experience table: one Pawn array entry per level, checked against the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace xptable {

// Speeds as the window's list numbers them (its `tryb`).
enum Speed : int { kFast = 1, kNormal = 2, kSlow = 3 };

// No row may exceed this; it is also written as every table's closing entry.
inline constexpr std::uint64_t kLimit = 1073741824;

// The most table text we agree to build: 32 MiB, about 16 million levels at
// multiplier 0 (every other multiplier hits the limit by level 32769). Any
// 32-bit process holds such a block, both builds accept the same tables, and
// the window's output field still shows it in reasonable time (Wine's EDIT
// control needs about 4 s per MB).
inline constexpr std::uint64_t kTextBudget = 32u * 1024u * 1024u;

struct TableRequest {
    int speed;                // kFast, kNormal or kSlow
    std::int32_t levels;      // 0..kFieldMax; the table has levels + 1 rows
    std::int32_t multiplier;  // 0..kFieldMax
};

enum class TableStatus {
    Built,       // the text is complete
    OverLimit,   // a row is above kLimit (failed_level, failed_value say which)
    TooLarge,    // the text would not fit the budget, or memory ran out
    BadRequest,  // speed unknown or a negative number: a caller's mistake
};

struct TableResult {
    TableStatus status;
    std::int64_t failed_level = -1;   // OverLimit: the first row above the limit
    std::uint64_t failed_value = 0;   // OverLimit: that row's exact value
    std::uint64_t text_size = 0;      // Built, TooLarge: bytes the text takes
    std::uint64_t rows_checked = 0;   // rows looked at before the outcome
};

// The array's name when none is given: the window's own.
inline constexpr std::string_view kDefaultName = "LevelXP";

// 1, 3 or 5 for a known speed, 0 otherwise.
int speed_factor(int speed) noexcept;

// "fast", "normal", "slow" (as exptable and the JSON form spell them), and
// back: 0 for any other word.
const char* speed_name(int speed) noexcept;
int speed_from_name(std::string_view name) noexcept;

// Decides the outcome without building anything. Values are exact
// (i * i * multiplier * factor never wraps), so they never decrease and the
// first row above the limit is the only way a table can fail.
TableResult check_table(const TableRequest& request,
                        std::uint64_t budget = kTextBudget) noexcept;

// The largest level count that passes, or -1 when any count does (multiplier 0).
std::int64_t max_passing_levels(int speed, std::int32_t multiplier) noexcept;

// Builds the text. `out` is replaced only when the result is Built: after any
// failure it still holds whatever it held before.
TableResult build_table(const TableRequest& request, std::string& out,
                        std::uint64_t budget = kTextBudget);

// The per-row trace: `speed` and a newline, `rows` times, in large writes.
// Stops quietly at the first failed write (a GUI process may have no stdout).
void write_trace(std::FILE* stream, int speed, std::uint64_t rows) noexcept;

}  // namespace xptable
