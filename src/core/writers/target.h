// Choosing the multiplier for a target: the largest M from 1 to kFieldMax
// whose table is built (its final rows pass the limit and the Pawn array fits
// the text budget) and whose last level (row levels - 1) needs at most
// `target`.
#pragma once

#include "table/exp_table.h"

#include <cstdint>

namespace xptable {

enum class TargetStatus {
    Found,
    TooFewLevels,  // levels below 2: the last level is level 0, always 0 points
    OverLimit,     // even multiplier 1 breaks the limit with these levels
    BelowFirst,    // even multiplier 1 needs more than the target at the last level
    TooLarge,      // even multiplier 1 makes a table over the text budget
    Refused,       // even multiplier 1 makes a table with a row it cannot have
    BadRequest,    // the request or the target is out of range
};
inline constexpr std::uint64_t kTargetMax = kLimit;
struct TargetResult {
    TargetStatus status;
    std::int32_t multiplier = 0;   // Found: the chosen one
    std::uint64_t last_xp = 0;     // BelowFirst: the last level's need at multiplier 1
    std::int64_t most_levels = 0;  // OverLimit, TooLarge: the most levels multiplier 1 allows
    TableResult first;             // TooLarge, Refused: multiplier 1's outcome
};
TargetResult multiplier_for_target(const TableRequest& request, std::uint64_t target,
                                   std::uint64_t budget = kTextBudget);

}  // namespace xptable
