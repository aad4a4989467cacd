// The marks of a text from the one list: "{level}" and the like.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace xptable {

using FillValues = std::initializer_list<std::pair<std::string_view, std::string>>;

// Puts each {key}'s value in, in one pass: a value is never read again for
// marks, and a mark with no value stays as it was written.
std::string fill(std::string_view pattern, FillValues values);

}  // namespace xptable
