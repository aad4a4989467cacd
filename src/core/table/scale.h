// The speed and multiplier a table's numbers take from what a front end was
// given: the command line's options, a design file's fields, a link's fields.
// One rule for all of them, so exptable, a design and the page agree.
#pragma once

#include "table/request.h"

#include <cstdint>
#include <optional>

namespace xptable {

// What was given toward the table's scale; a field left out is not set.
struct ScaleGiven {
    std::optional<int> speed;                // kFast, kNormal or kSlow, as given
    std::optional<std::int32_t> multiplier;  // as given
    std::optional<std::uint64_t> target;     // the last level's points the multiplier is chosen for
    std::optional<std::uint32_t> first;      // either end: the ends set the table, not a scale
    std::optional<std::uint32_t> last;
};

struct Scale {
    int speed = kNormal;
    // None when neither given nor implied: a target chooses it, or one is needed.
    std::optional<std::int32_t> multiplier;
};

// A speed left out is Normal. A formula given neither a speed, a multiplier
// nor an end is its own numbers: Fast (factor 1) and multiplier 1, or the
// multiplier a target chooses.
Scale scale_of(Curve curve, const ScaleGiven& given) noexcept;

}  // namespace xptable
