// What exptable reads: a table file for --from and --compare, or standard input.
#pragma once

#include <cstdint>
#include <string>

namespace exptable {

struct ReadResult {
    bool ok = true;
    std::string message;  // when !ok: one English line, without the program name
};

// Reads the whole of `path` (UTF-8; "-" for standard input) into `text`,
// refusing more than `most` bytes rather than reading on. `option` names the
// option in messages.
ReadResult read_input(const std::string& path, std::uint64_t most, const char* option,
                      std::string& text);

}  // namespace exptable
