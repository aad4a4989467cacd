/*
 * Settles the speed and multiplier of a table from the values that were given, with a special case
 * for a formula given no scale and no ends. Values that were given pass through without a range
 * check.
 */
#include "table/scale.h"

namespace xptable {

Scale scale_of(Curve curve, const ScaleGiven& given) noexcept
{
    // The target is left out of this test on purpose: a formula with only a target still runs at
    // Fast. Giving Normal outright is not the same as leaving the speed out, since any given speed
    // makes this false.
    const bool own = curve == Curve::Formula && !given.speed && !given.multiplier && !given.first &&
                     !given.last;
    // Both branches are made int, as value_or needs one plain type and the speeds are enumerators.
    Scale scale{.speed = given.speed.value_or(own ? int{kFast} : int{kNormal}),
                .multiplier = given.multiplier};
    // This cannot overwrite a given multiplier, because own already requires that there is none.
    // With a target the multiplier stays unset, for the target to choose.
    if (own && !given.target)
        scale.multiplier = 1;
    return scale;
}

}  // namespace xptable
