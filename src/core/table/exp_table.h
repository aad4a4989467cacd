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

#include "limits/limits.h"

namespace xptable {

namespace formula {
class Formula;  // a formula read by formula::parse (formula/formula.h)
}

// Speeds as the window's list numbers them (its `tryb`).
enum Speed : int { kFast = 1, kNormal = 2, kSlow = 3 };

// The shape of the curve. MF is the multiplier times the speed's factor;
// row i needs, before rounding to significant digits:
enum class Curve {
    Quadratic,    // i * i * MF (the window's table)
    Linear,       // i * MF
    Power,        // MF * i^P, rounded half up
    Exponential,  // MF * ((1 + G/100)^i - 1) / (G/100), rounded half up
    Formula,      // MF * the formula at level = i, rounded half up
    Imported,     // the rows of a table brought in (TableRequest::imported)
};

// Decimal parameters are held in tenths: exponent 25 is P = 2.5, growth 105
// is G = 10.5 %.
inline constexpr int kExponentMin = 10;
inline constexpr int kExponentMax = 40;
inline constexpr int kGrowthMin = 10;
inline constexpr int kGrowthMax = 1000;
inline constexpr int kRoundMax = 9;

// One request flows unchanged to every writer and the plot.
struct TableRequest {
    int speed;                // kFast, kNormal or kSlow
    std::int32_t levels;      // 0..kFieldMax; the table has levels + 1 rows
    std::int32_t multiplier;  // 0..kFieldMax
    Curve curve = Curve::Quadratic;
    int exponent = 20;        // Power: P in tenths, kExponentMin..kExponentMax
    int growth = 100;         // Exponential: G in tenths of a percent, kGrowthMin..kGrowthMax
    int round = 0;            // 1..kRoundMax significant digits; 0 keeps every digit
    // Formula: the expression read from formula_text, which is kept as given
    // for the JSON form, the include's first line and the plot's title.
    std::shared_ptr<const formula::Formula> formula;
    std::string formula_text;
    // The ends chosen instead of a speed and multiplier: level 1 needs `first`
    // and level levels - 1 needs `last`, the curve's shape between them.
    // 0 and 0: not used.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // Points a player earns per hour at a level, for the hours it takes; none
    // when null.
    std::shared_ptr<const formula::Formula> earn;
    std::string earn_text;
    // Imported: rows 0..levels-1 as read (entry 0 is 0), and the array's own
    // name when it had one.
    std::shared_ptr<const std::vector<std::uint32_t>> imported;
    // The Pawn array's text ends in "};" instead of the window's "}".
    bool semicolon = false;
};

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
        Formula,    // the formula has no value there, or no exact one, or met a limit
        EarnNotPositive,  // the points earned per hour at `level` are `value`, not above 0
        Earn,             // the earn formula at `level`, or the hours there: details say why
        TooManyHours,     // reaching `level` would take more than kMostHours (hours.h)
    } kind = None;
    std::uint64_t level = 0;
    std::string value;     // the row's value in decimal (whole, maybe negative)
    std::string previous;  // NotRising: the row before
    std::string detail_en;  // Formula: the formula's own words; the Earn kinds: the whole line
    std::string detail_pl;
};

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

// "quadratic", "linear", "power", "exponential" and back.
const char* curve_name(Curve curve) noexcept;
std::optional<Curve> curve_from_name(std::string_view name) noexcept;
// Every name curve_from_name knows, in Curve's order.
std::vector<std::string_view> curve_names();

// Whether the request's speed, numbers and curve parameters are in range.
bool valid_request(const TableRequest& request) noexcept;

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
