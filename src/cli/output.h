// Where exptable's table goes: standard output, or a file replaced whole.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace exptable {

struct WriteResult {
    bool ok = true;
    std::string message;  // when !ok: one English line, without the program name
};

// Writes `text` to `stream` in large writes, then flushes, checking both.
// `what` names the destination in the message ("standard output").
WriteResult write_stream(std::FILE* stream, std::string_view text, const char* what);

// Writes `text` to standard output, byte for byte (binary mode on Windows).
WriteResult write_stdout(std::string_view text);

// Replaces the file at `path` (UTF-8) with exactly `text`. The text goes to a
// new file beside it, which is renamed over `path` only once complete, so
// `path` is either the old file or the whole new one, and no temporary file
// is left behind.
WriteResult replace_file(const std::string& path, std::string_view text);

}  // namespace exptable
