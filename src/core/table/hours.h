// The hours of play a climb takes: the points earned per hour at each level
// (request.earn) against the points each level needs, exact, shown in
// hundredths of an hour.
#pragma once

#include "table/exp_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xptable {

namespace rows {
struct Rows;
}

// Past this many hours to reach a level the table is refused: such a climb
// is a mistake (an earn of 0.000001), and every total fits 64 bits.
inline constexpr std::uint64_t kMostHours = 1'000'000'000;

// Level i (i >= 1) takes (row i - row i-1) / earn(i - 1) hours; the earn
// must be above 0 at levels 0 .. levels-2 (the last level earns nothing
// that counts).
struct Hours {
    TableResult result;               // Built, the table's own failure, or Refused (earn)
    std::vector<std::uint64_t> each;  // Built: hundredths for levels 0..levels-1 (level 0: 0)
    std::vector<std::uint64_t> total; // Built: the exact running sum, rounded half up
};

// request.earn must be set (else BadRequest). A refusal says its level and
// what went wrong there as data; describe (exp_table.h) words it.
Hours hours_for(const TableRequest& request, std::uint64_t budget = kTextBudget);

// An earn refused at level 0 for earning nothing there ("600*level"): the
// same formula a level on ("600*(level+1)"), each name `level` in it
// bracketed, as a form that works to suggest; empty when it has no `level`.
std::string earn_from_level_one(std::string_view earn_text);

// The hint after such a refusal: "; level 0 earns too ... 600*(level+1)".
std::string earn_at_level_0_hint(std::string_view earn_text, Language language);

// "312.50": hundredths as hours, always two decimals, '.' as the point.
std::string hundredths_text(std::uint64_t hundredths);

// For writers that hold rows check_rows passed: sink(level, each, total) for
// levels 1..levels-1, in rising order, each level once. Returns Built, or
// Refused with the earn's refusal (the sink has then seen the levels before).
// A null sink only checks the earn.
using HoursSink = std::function<void(std::uint64_t level, std::uint64_t each, std::uint64_t total)>;
TableResult walk_hours(const TableRequest& request, const rows::Rows& rows, const HoursSink& sink);

}  // namespace xptable
