// Outside text (a path, a name, a piece of a file) fit for a message line:
// what could move the cursor, start a terminal's escape sequence or is no
// UTF-8 at all is written out as \xNN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xptable {

// `text` with every control byte (below 0x20, and 0x7f) and every byte that
// is not part of a whole UTF-8 sequence written as \xNN; cut after about
// `most` bytes of the result, then ending in "…".
std::string escaped(std::string_view text, std::size_t most = std::string_view::npos);

}  // namespace xptable
