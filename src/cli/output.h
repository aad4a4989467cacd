// Where exptable's table goes: standard output, or a file replaced whole.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// A file written beside its destination, not yet in its place; or a pipe or
// a device, opened and written only when committed.
struct StagedFile {
    std::string path;  // as given, for messages
#ifdef _WIN32
    std::wstring temp, target;
    std::wstring backup;     // the old file's content, kept while other outputs are written
    void* handle = nullptr;  // direct: the open pipe or device
#else
    std::string temp, target;
    std::string backup;  // the old file's content, kept while other outputs are written
    int fd = -1;         // direct: the open pipe or device
#endif
    int temp_slot = -1, backup_slot = -1;  // where a signal finds them to remove
    bool existed = false;
    bool direct = false;
    std::string_view text;  // direct: what commit_file writes; must outlive it
};

// Replacing a file in two steps, so several files can be written whole or
// not at all: stage_file writes `text` (complete and flushed) to a new file
// beside `path` (UTF-8); commit_file renames it over `path`; discard_file
// removes it. `option` names the destination's option in messages.
// A pipe or a character device (/dev/null, NUL on Windows) cannot be
// replaced: stage_file opens it (refusing a pipe nobody reads instead of
// waiting) and commit_file writes `text` into it.
WriteResult stage_file(const std::string& path, std::string_view text, const char* option,
                       StagedFile& staged);
WriteResult commit_file(StagedFile& staged);
void discard_file(StagedFile& staged);

// Commits several staged outputs all or none: files are renamed into place
// first, each old file kept aside until the last has succeeded, then pipes
// and devices are written. On a failure the files already replaced are put
// back (or removed, if new), the rest discarded, and the message says what
// became of each. Unused StagedFiles (never staged) are passed over.
WriteResult commit_files(const std::vector<StagedFile*>& files);

// Removes the temporary files still in the making when the command is ended
// by SIGINT, SIGTERM, SIGHUP or SIGPIPE, then ends it by that signal (POSIX;
// nothing on Windows, whose Ctrl+C handler runs on a thread of its own).
void remove_temporaries_on_signals();

// Whether two names given for files name the same file: the same file when
// both exist, otherwise the same place (on Windows in any letter case).
bool same_file(const std::string& a, const std::string& b);

// Both steps at once: `path` is either the old file or the whole new one,
// and no temporary file is left behind.
WriteResult replace_file(const std::string& path, std::string_view text,
                         const char* option = "--output");

}  // namespace exptable
