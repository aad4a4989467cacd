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

// A file written beside its destination, not yet in its place.
struct StagedFile {
    std::string path;  // as given, for messages
#ifdef _WIN32
    std::wstring temp, target;
#else
    std::string temp, target;
#endif
    bool existed = false;
};

// Replacing a file in two steps, so several files can be written whole or
// not at all: stage_file writes `text` (complete and flushed) to a new file
// beside `path` (UTF-8); commit_file renames it over `path`; discard_file
// removes it. `option` names the destination's option in messages.
WriteResult stage_file(const std::string& path, std::string_view text, const char* option,
                       StagedFile& staged);
WriteResult commit_file(StagedFile& staged);
void discard_file(StagedFile& staged);

// Both steps at once: `path` is either the old file or the whole new one,
// and no temporary file is left behind.
WriteResult replace_file(const std::string& path, std::string_view text,
                         const char* option = "--output");

}  // namespace exptable
