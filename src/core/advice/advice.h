// What failed and what would work instead, as data: exptable and the page
// put the same numbers into words of their own, from the one text list.
#pragma once

#include "writers/formats.h"

#include <cstdint>

namespace xptable {

struct Advice {
    // What failed: the outcome itself (the row over the limit or refused,
    // the text's size).
    TableResult outcome;

    // OverLimit: the row over the limit is the closing entry, what level
    // `levels` would need (the table writes it as the limit itself).
    bool closing_entry = false;
    // OverLimit with a scaled shape: the most levels that pass with this
    // multiplier (-1: any number does), the largest multiplier that passes
    // with these levels, and where neither alone is enough (neither above 0),
    // the most levels that pass at multiplier 1.
    std::int64_t most_levels = 0;
    std::int32_t most_multiplier = 0;
    std::int64_t most_levels_at_one = 0;
    // OverLimit with a scaled shape: even at multiplier 1 level 1 is over
    // the limit, so no count of levels helps: the shape itself is too large.
    bool first_level_over = false;

    // Refused as not rising between chosen ends: the smallest last value
    // whose rows do rise, or 0 where the curve itself does not rise.
    std::uint64_t smallest_last = 0;

    // TooLarge: whether outcome.text_size is the size itself or only a lower
    // bound (rows worked out in order stop once they are too large), and the
    // most levels whose text fits; for rows brought in, how many of the
    // file's first entries fit (the ones after them make it too large). 0:
    // no count is known to fit (say to lower the levels, without a number).
    bool size_exact = true;
    std::int32_t fitting_levels = 0;

    // The request's work budget ran out while the numbers above were being
    // worked out: they are left out (0), and the words say so.
    bool work_ran_out = false;
};

// The advice for `outcome`, a failure of `request` (build_text's or
// check_text's, or the hours' for the same table).
Advice advise(const TextRequest& request, const TableResult& outcome);

}  // namespace xptable
