// "Did you mean ...?": the known names nearest to a mistyped one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exptable {

// The names in `known` close enough to `typed` to be what was meant, best
// first (several only when equally close); none when nothing is close. Letter
// case does not count, a swap of two neighbouring letters is one slip, and a
// name's beginning ("exp", "js") or a name with more after it ("include")
// counts as close.
std::vector<std::string_view> nearest_names(std::string_view typed,
                                            const std::vector<std::string_view>& known);

// "did you mean a?" or "did you mean a or b?", with `prefix` before each
// name ("--" for options); empty when `names` is.
std::string did_you_mean(const std::vector<std::string_view>& names, std::string_view prefix = "");

}  // namespace exptable
