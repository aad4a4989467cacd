// The experience table: one Pawn array entry per level, checked against the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/refusal.h"
#include "limits/limits.h"
#include "table/request.h"
#include "texts/language.h"

namespace xptable {

enum class TableStatus {
    Built,       // the text is complete
    OverLimit,   // a row is above kLimit (failed_level, failed_value say which)
    TooLarge,    // the text would not fit the budget, or memory ran out
    BadRequest,  // speed unknown or a negative number: a caller's mistake
    Refused,     // a row the table cannot have (refusal says which and why)
};

// Why a table with a formula, chosen ends or imported rows cannot be built.
struct RowRefusal {
    enum Kind {
        None,
        Negative,   // row `level` is below 0
        NotRising,  // row `level` is not above row level - 1: a player would skip a level
        FlatShape,  // between chosen ends, the shape is as high at `level` (the last) as at 1
        Formula,    // the formula has no value there, or no exact one, or met a limit
        EarnNotPositive,  // the points earned per hour at `level` are `value`, not above 0
        Earn,             // the earn formula refused at `level`, or the hours there did not settle
        TooManyHours,     // reaching `level` would take more than kMostHours (hours.h)
    } kind = None;
    std::uint64_t level = 0;
    std::string value;     // the row's value in decimal (whole, maybe negative);
                           // EarnNotPositive: the earn's, maybe with decimals
    std::string previous;  // NotRising: the row before
    // Formula, and Earn from the earn formula: that formula's own refusal.
    std::optional<formula::Refusal> formula_refusal;
    // Earn without one: the hours to `level` were still too close to half a
    // hundredth to round at this many bits.
    int bits = 0;
};

// The Formula and earn kinds in one line, without a prefix ("no value at
// level 3: division by zero"); "" for the others, whose words depend on
// what the caller knows of the table.
std::string describe(const RowRefusal& refusal, Language language);

struct TableResult {
    TableStatus status;
    std::int64_t failed_level = -1;   // OverLimit: the first row above the limit
    std::uint64_t failed_value = 0;   // OverLimit: that row's exact value
    std::uint64_t text_size = 0;      // Built: bytes the text takes; TooLarge: at least this (a writer's)
    std::uint64_t rows_checked = 0;   // rows looked at before the outcome
    RowRefusal refusal;               // Refused
};

// The array's name when none is given: the window's own.
inline constexpr std::string_view kDefaultName = "LevelXP";

// 1, 3 or 5 for a known speed, 0 otherwise.
int speed_factor(int speed) noexcept;

// "fast", "normal", "slow" (as exptable and the JSON form spell them), and
// back: 0 for any other word.
const char* speed_name(int speed) noexcept;
int speed_from_name(std::string_view name) noexcept;
// Every name speed_from_name knows, fastest first.
std::vector<std::string_view> speed_names();

// Decides whether the rows pass without writing anything, looking at a few
// dozen rows. Values are exact (no row wraps), so they never decrease and the
// first row above the limit is the only way a plain curve can fail. Rows
// worked out in order stop once their values alone pass `budget` (TooLarge:
// every form writes at least each value and a separator); how large a form's
// text is, is the writers' to say (writers/formats.h).
TableResult check_table(const TableRequest& request, std::uint64_t budget = kTextBudget);

// Whether the request's shared work budget (request.work) has run out: a
// search that met it may have taken a refused walk for a failing one.
bool work_ran_out(const TableRequest& request) noexcept;
// The refusal a walk gives once the budget has run out, at `level`.
TableResult budget_refusal(std::uint64_t level);

// "quadratic", "linear", "power", "exponential", "formula" and back.
const char* curve_name(Curve curve) noexcept;
std::optional<Curve> curve_from_name(std::string_view name) noexcept;
// Every name curve_from_name knows, in Curve's order.
std::vector<std::string_view> curve_names();

// Whether a row can depend on the rows before it: rounding to significant
// digits keeps every level above the one before, a formula's sums carry from
// row to row, chosen ends and imported rows are read in order. Such tables
// are worked out once, in order, up to the first row that fails.
bool rows_depend_on_earlier(const TableRequest& request) noexcept;

// Rounding half up to `digits` significant digits may make a row no larger
// than the one before while its unrounded value was larger: it then becomes
// the smallest number with at most `digits` significant digits above the row
// before, so no two levels need the same points.
std::uint64_t next_significant(std::uint64_t above, int digits) noexcept;

// The exact value of row `level` (what level `level` needs), after the
// curve's rounding and the significant digits; kHuge for anything far past
// the limit. Every build gives the same numbers: no platform pow/exp decides
// a rounding. The request must be valid. Where a row depends on the rows
// before it (see rows_depend_on_earlier), this walks them: TableRows reads
// many rows for the cost of one walk.
inline constexpr std::uint64_t kHuge = UINT64_MAX;
// Values above this are only ever reported as kHuge: no row that matters
// comes near it, but a formula can leap past it in one level.
inline constexpr std::uint64_t kValueCap = std::uint64_t{1} << 36;
std::uint64_t row_value(const TableRequest& request, std::uint64_t level);

// The largest level count that passes the limit, or -1 when any count does
// (multiplier 0). The text budget is not considered.
std::int64_t max_passing_levels(const TableRequest& request);
// The same table with another multiplier (a scaled shape's; others as they are).
TableRequest with_multiplier(TableRequest request, std::uint64_t multiplier) noexcept;
// The largest multiplier (0..kFieldMax) whose table passes the limit with
// the request's levels. The text budget is not considered.
std::int32_t max_passing_multiplier(const TableRequest& request);

// Chosen ends whose rows would not all rise (the last too close to the
// first for so many levels): the smallest last value from request.last up to
// the limit whose rows do, or 0 when none does (the curve itself does not
// rise).
std::uint64_t smallest_rising_last(const TableRequest& request);

// A table's rows worked out once, each the same as row_value gives: the page
// reads any of them at will. Where rows depend on the rows before, those
// past the first one that fails read as kHuge.
class TableRows {
public:
    explicit TableRows(const TableRequest& request);
    ~TableRows();
    TableRows(TableRows&&) noexcept;
    TableRows& operator=(TableRows&&) noexcept;
    std::uint64_t operator()(std::uint64_t level) const;
    const TableResult& result() const noexcept { return result_; }

private:
    struct Held;
    std::unique_ptr<Held> held_;
    TableResult result_;
};

// The per-row trace: `speed` and a newline, `rows` times, in large writes.
// Stops quietly at the first failed write (a GUI process may have no stdout).
void write_trace(std::FILE* stream, int speed, std::uint64_t rows) noexcept;

}  // namespace xptable
