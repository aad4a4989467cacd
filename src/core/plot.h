// A picture of the level curve as an SVG image: XP up, level across.
#pragma once

#include "exp_table.h"

#include <cstdint>
#include <string>

namespace xptable {

// Draws rows 0..levels-1 as a curve, with labelled axes, round tick values
// and the parameters as the title; the closing entry is noted, not drawn, so
// it does not flatten the curve. A table of any size allowed by the budget
// gives a file of at most 200 KB: past a few points per pixel the curve is
// drawn from a sample that keeps its shape. Refuses exactly what build_table
// refuses; `out` is replaced only when the result is Built.
TableResult build_plot(const TableRequest& request, std::string& out,
                       std::uint64_t budget = kTextBudget);

}  // namespace xptable
