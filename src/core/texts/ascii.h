// Byte-wise text helpers that know ASCII only: names, options and keywords
// are ASCII, and a byte outside it passes as it is.
#pragma once

#include <string>
#include <string_view>

namespace xptable {

// ASCII letters made small, the rest as it is.
std::string lowered(std::string_view s);

}  // namespace xptable
