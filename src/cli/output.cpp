/*
 * Writes text to standard output or to files so that a failed write leaves the old file in place.
 * stage_file writes and flushes a temporary file beside the destination, or opens a pipe or device
 * directly, and records the result in a StagedFile. commit_file or commit_files then renames or
 * writes it, and discard_file gives it up. With several outputs, commit_files keeps each replaced
 * file under a backup name until the rest have succeeded, and puts it back if one fails. Windows
 * and POSIX have their own versions of these steps. On POSIX a small slot table also lets a signal
 * handler delete unfinished files.
 */
#ifdef _WIN32
#define _CRT_RAND_S  // rand_s: unpredictable temporary names (must precede <stdlib.h>)
#endif

#include "output.h"

#include "texts/escaped.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace exptable {
namespace {

// Few system calls for a big table, yet no single call large enough to trip
// a device or a pipe that dislikes huge requests.
constexpr std::size_t kChunk = std::size_t{4} << 20;

// A plain {} is the success value throughout, so ok is false only where a message goes with it.
WriteResult failure(std::string message)
{
    return {false, std::move(message)};
}

// Index where the file name starts; everything before it is the folder,
// trailing separator included ("" for the current folder).
std::size_t name_start(const std::string& path)
{
#ifdef _WIN32
    // Both separators count on Windows: for "out/a\t.txt" the last one is at 5, so the name starts
    // at 6.
    const std::size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? 2 : 0;  // "C:name"
#else
    // For "out/t.txt" the separator is at 3, so 4 is returned: substr(0, 4) is "out/" and the rest
    // is "t.txt". A path ending in a separator gives its own length, which unusable_name relies
    // on.
    const std::size_t sep = path.find_last_of('/');
    if (sep == std::string::npos)
        return 0;
#endif
    return sep + 1;
}

// Control bytes in a path would reach the terminal: escaped.
std::string quoted(const std::string& s) { return "'" + xptable::escaped(s) + "'"; }

// `cut` must come from name_start on the same path, since 0 is what stands for no folder part.
std::string folder_of(const std::string& path, std::size_t cut)
{
    return cut == 0 ? std::string("the current folder") : "folder " + quoted(path.substr(0, cut));
}

// `where`: the path whose folder the file goes in (through a link, not `path`).
std::string create_failure(const std::string& path, const std::string& where, std::size_t cut,
                           bool folder_missing, const std::string& reason, const char* option)
{
    if (folder_missing)
        return "cannot write " + quoted(path) + ": " + folder_of(where, cut) +
               " does not exist; create it or choose another " + option;
    return "cannot write " + quoted(path) + ": cannot create a file in " + folder_of(where, cut) +
           " (" + reason + "); choose another " + option;
}

#ifdef _WIN32
// The shared commit code calls forget on both systems. No slot is ever taken on Windows, so only
// the number is reset.
void forget(int& slot) { slot = -1; }
#else
// The temporary files in the making, where a signal handler finds them:
// fixed room, written before the slot is marked used.
constexpr int kSlots = 8;
// Fixed buffers, because a signal handler must not allocate memory or read a std::string that may
// be half changed.
constexpr std::size_t kSlotPath = 4096;
char g_slot_path[kSlots][kSlotPath];
// volatile sig_atomic_t is the type a handler may read while the interrupted code is writing it.
volatile std::sig_atomic_t g_slot_used[kSlots];
// The same list is blocked by SignalsHeld and handled by remove_temporaries_on_signals. A signal
// handled but not blocked could arrive between a file's creation and its slot.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Holds those signals off while a temporary file and its slot come about
// together, so none can end the command between the two.
class SignalsHeld {
public:
    // The previous mask is saved rather than assumed empty, so a signal the caller had already
    // blocked stays blocked after the destructor.
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : kCleanupSignals)
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    // A signal that arrived meanwhile is delivered here, once the slot is filled and the handler
    // can find the file.
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    // A copy's destructor would restore the mask while the original still counts on the signals
    // being held.
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Returns the slot taken, or -1 when the path is too long or the slots are full. The file is then
// still written as usual, but the signal handler does not know of it.
int remember(const std::string& path)
{
    // The terminating null needs a byte too, so the longest path that fits has 4095 characters.
    if (path.size() >= kSlotPath)
        return -1;
    for (int k = 0; k < kSlots; ++k) {
        if (g_slot_used[k])
            continue;
        std::memcpy(g_slot_path[k], path.c_str(), path.size() + 1);
        // Stops the compiler from moving the flag's store ahead of the copy, which would let a
        // handler unlink a half-written name.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_slot_used[k] = 1;
        return k;
    }
    return -1;
}

// Takes the slot by reference and sets it to -1, so a second call does nothing and cannot free a
// slot that another file has taken since.
void forget(int& slot)
{
    if (slot >= 0)
        g_slot_used[slot] = 0;
    slot = -1;
}

// Async-signal-safe: unlink, then the signal's own ending.
void remove_and_end(int sig)
{
    // Only async-signal-safe calls are made here. The signal is blocked while its handler runs, so
    // the raised one waits until the handler returns and then ends the process by default action;
    // the parent still sees which signal it was.
    for (int k = 0; k < kSlots; ++k)
        if (g_slot_used[k])
            ::unlink(g_slot_path[k]);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}
#endif

// The checks both systems make on the name alone.
std::optional<std::string> unusable_name(const std::string& path, std::size_t cut,
                                         const char* option)
{
    // True when nothing follows the last separator: "out/" has length 4 and cut 4. An empty path
    // is caught too, as 0 == 0.
    if (cut == path.size())
        return std::string(option) + " " + quoted(path) +
               " names a folder, not a file; add a file name";
    return std::nullopt;
}

// A write that failed after the temporary file was made: why, and that
// `path` itself was not touched.
std::string not_written(const char* what, const std::string& path, const std::string& reason,
                        bool existed)
{
    return std::string(what) + " " + quoted(path) + ": " + reason + "; " +
           (existed ? quoted(path) + " is unchanged" : "no file was written");
}

#ifdef _WIN32

// Common codes get short fixed wording; the rest take the system's English text with its number
// added.
std::string reason_of(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "the disk is full";
    case ERROR_INVALID_NAME: return "the name is not valid";
    case ERROR_WRITE_PROTECT: return "the disk is write-protected";
    default: break;
    }
    char text[256] = "";
    // IGNORE_INSERTS is needed because a system message may hold %1-style inserts and no arguments
    // are given for them. On failure n is 0, so the text is empty and the fallback below is used.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                   text, sizeof text, nullptr);
    std::string s(text, n);
    // System messages end in a full stop and a line break, which would split the sentence this
    // reason is put into.
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == '.' || s.back() == ' '))
        s.pop_back();
    return (s.empty() ? std::string("Windows error") : s) + " (" + std::to_string(code) + ")";
}

// Reads the bytes as UTF-8. The first call only counts the UTF-16 units and the second fills them
// in; lengths are passed explicitly, so no null is counted.
std::wstring widen(const std::string& s)
{
    // The conversion call treats a length of 0 as an error, so the empty string is answered here.
    if (s.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// Gives 16 hex digits, eight from each of two random numbers, lowest digit first: 0x1234abcd
// becomes "dcba4321".
std::wstring random_suffix()
{
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring s;
    for (int k = 0; k < 2; ++k) {
        unsigned int r = 0;
        if (rand_s(&r) != 0)
            r = GetTickCount() ^ (GetCurrentProcessId() << 16);  // CREATE_NEW still guards
        for (int d = 0; d < 8; ++d, r >>= 4)
            s += kHex[r & 15u];
    }
    return s;
}

#else

std::string reason_of(int err)
{
    return std::strerror(err);
}

// The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
// 022 the result is 0644, what an ordinary open would give a new file.
mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

#endif

// Why a stream write failed, right after the failure.
std::string stream_reason()
{
#ifdef _WIN32
    // The C runtime folds many system errors (a closed pipe among them) into
    // EINVAL; the system's own code says more.
    if (const DWORD code = GetLastError())
        return reason_of(code);
#endif
    return errno ? std::strerror(errno) : "write failed";
}

}  // namespace

// Succeeds only when the text has also left the stream's buffer. `what` names the destination in
// the error message.
WriteResult write_stream(std::FILE* stream, std::string_view text, const char* what)
{
    std::size_t chunk = kChunk;
#ifdef _WIN32
    // Older consoles refuse very large single writes.
    if (stream == stdout && GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR)
        chunk = std::size_t{16} << 10;
    SetLastError(0);
#endif
    // Cleared so that stream_reason cannot report an error left over from an earlier call.
    errno = 0;
    // Must be called straight after the failing operation, before another call can change the
    // error code it reads.
    auto failed = [&] {
        return failure(std::string("cannot write the table to ") + what + ": " + stream_reason());
    };
    for (std::size_t done = 0; done < text.size();) {
        // With 4 MiB chunks, a 10 MiB text goes out as 4, 4 and 2 MiB. An empty text skips the
        // loop and is only flushed.
        const std::size_t n = std::min(chunk, text.size() - done);
        if (std::fwrite(text.data() + done, 1, n, stream) != n)
            return failed();
        done += n;
    }
    // fwrite may only have filled the buffer, so a full disk or a closed pipe can first show up in
    // the flush. ferror also catches an error flagged on the stream earlier.
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return failed();
    return {};
}

WriteResult write_stdout(std::string_view text)
{
#ifdef _WIN32
    // Text mode would turn every LF into CR LF.
    std::fflush(stdout);
    // Done after the flush, so that text already buffered goes out in the mode it was printed in.
    if (_setmode(_fileno(stdout), _O_BINARY) == -1)
        return failure("cannot write the table to standard output: it is not open");
#endif
    return write_stream(stdout, text, "standard output");
}

#ifdef _WIN32

namespace {

// Never creates a file. With access 0 the handle only serves for questions about the file, so a
// file that cannot be read can still be identified, and the backup flag lets folders be opened
// too.
HANDLE open_existing(const std::wstring& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// FILE_TYPE_CHAR or FILE_TYPE_PIPE for a device (NUL, CON) or a named pipe;
// 0 for anything else, or nothing there.
DWORD direct_kind(const std::wstring& path)
{
    // Opened without write access, so asking changes nothing; open_direct opens it again for
    // writing.
    const HANDLE h = open_existing(path, 0);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE ? type : 0;
}

WriteResult open_direct(const std::string& path, const std::wstring& wpath, std::string_view text,
                        const char* option, StagedFile& staged)
{
    // The device is opened while staging, so one that cannot be opened is reported before any
    // output has been replaced.
    const HANDLE h = open_existing(wpath, GENERIC_WRITE);
    if (h == INVALID_HANDLE_VALUE)
        return failure("cannot write " + quoted(path) + ": " + reason_of(GetLastError()) +
                       "; choose another " + option);
    // Assigned only after the open has succeeded. `direct` tells the commit and discard functions
    // to use the handle, as there is no temporary file.
    staged = {};
    staged.path = path;
    staged.handle = h;
    staged.direct = true;
    staged.text = text;
    return {};
}

std::optional<std::string> write_direct(StagedFile& staged)
{
    const auto h = static_cast<HANDLE>(staged.handle);
    // Older consoles refuse very large single writes.
    const std::size_t chunk = GetFileType(h) == FILE_TYPE_CHAR ? std::size_t{16} << 10 : kChunk;
    // WriteFile may take less than it was offered, so the position advances by what was written. A
    // successful write of 0 bytes counts as a failure, or the loop would never end.
    for (std::size_t done = 0; done < staged.text.size();) {
        const auto n = static_cast<DWORD>(std::min(chunk, staged.text.size() - done));
        DWORD written = 0;
        if (!WriteFile(h, staged.text.data() + done, n, &written, nullptr) || written == 0)
            return reason_of(GetLastError());
        done += written;
    }
    return std::nullopt;
}

// Clearing the handle makes a second call harmless, so discard_file may follow a commit.
void close_direct(StagedFile& staged)
{
    if (staged.handle != nullptr)
        CloseHandle(static_cast<HANDLE>(staged.handle));
    staged.handle = nullptr;
}

std::wstring full_path(const std::wstring& path)
{
    // Asked with no buffer, the call returns the size with the terminating null; asked with one,
    // it returns the length without it. "C:\a" gives 5 and then 4, so got < n means success. On
    // failure the path is returned as given.
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    return full.empty() ? path : full;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b)
{
    const std::wstring wa = widen(a), wb = widen(b);
    const HANDLE ha = open_existing(wa, 0);
    const HANDLE hb = open_existing(wb, 0);
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    // File numbers are comparable only when both files could be opened and queried. They also
    // match two hard links to one file, which a comparison of names would miss.
    const bool known = ha != INVALID_HANDLE_VALUE && hb != INVALID_HANDLE_VALUE &&
                       GetFileInformationByHandle(ha, &ia) && GetFileInformationByHandle(hb, &ib);
    if (ha != INVALID_HANDLE_VALUE)
        CloseHandle(ha);
    if (hb != INVALID_HANDLE_VALUE)
        CloseHandle(hb);
    if (known)
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
               ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
    // Not there yet (or a device): where the names lead, as Windows compares them.
    const std::wstring fa = full_path(wa), fb = full_path(wb);
    // TRUE ignores case, so "P.svg" and "p.svg" in one folder count as the same destination.
    return CompareStringOrdinal(fa.c_str(), static_cast<int>(fa.size()), fb.c_str(),
                                static_cast<int>(fb.size()), TRUE) == CSTR_EQUAL;
}

WriteResult stage_file(const std::string& path, std::string_view text, const char* option,
                       StagedFile& staged)
{
    const std::size_t cut = name_start(path);
    if (auto bad = unusable_name(path, cut, option))
        return failure(*bad);

    const std::wstring wpath = widen(path);
    if (direct_kind(wpath) != 0)
        return open_direct(path, wpath, text, option, staged);
    const DWORD attrs = GetFileAttributesW(wpath.c_str());
    const bool existed = attrs != INVALID_FILE_ATTRIBUTES;
    if (existed && (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return failure(std::string(option) + " " + quoted(path) + " is a folder; give a file name");
    // Checked before any writing, so the user hears of it while nothing has been created.
    if (existed && (attrs & FILE_ATTRIBUTE_READONLY))
        return failure("cannot write " + quoted(path) +
                       ": the file is read-only; make it writable or choose another " + option);

    // The temporary file shares the destination's folder, so the final move is a rename on one
    // volume and not a copy.
    const std::wstring prefix = widen(path.substr(0, cut)) + L".exptable-";
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = prefix + random_suffix() + L".tmp";
        // CREATE_NEW fails if the name is taken, so another program's file is not overwritten.
        // Only that error leads to another try; a different one would come back each time and is
        // reported at once.
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
                return failure(create_failure(
                    path, path, cut, err == ERROR_PATH_NOT_FOUND || err == ERROR_FILE_NOT_FOUND,
                    reason_of(err), option));
        }
    }
    if (file == INVALID_HANDLE_VALUE)
        return failure(create_failure(path, path, cut, false, "no free temporary name", option));

    auto abandon = [&](const char* what) {
        // Read first, because closing and deleting can overwrite the last error.
        const DWORD err = GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        DeleteFileW(temp.c_str());
        return failure(not_written(what, path, reason_of(err), existed));
    };

    for (std::size_t done = 0; done < text.size();) {
        const auto n = static_cast<DWORD>(std::min(kChunk, text.size() - done));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, n, &written, nullptr) || written == 0)
            return abandon("cannot write");
        done += written;
    }
    // The data must be on disk before the move, or a crash could leave the destination with a new
    // name and no content.
    if (!FlushFileBuffers(file))
        return abandon("cannot write");
    const BOOL closed = CloseHandle(file);
    // Marked invalid before the result is tested, so that abandon does not close the same handle
    // twice.
    file = INVALID_HANDLE_VALUE;
    if (!closed)
        return abandon("cannot write");
    // Filled in only once the temporary file is complete. An early return leaves the caller's
    // StagedFile as it was, with nothing in it to clean up.
    staged = {};
    staged.path = path;
    staged.temp = temp;
    staged.target = wpath;
    staged.existed = existed;
    return {};
}

// Moves the staged file over its destination; on failure, the reason.
std::optional<std::string> move_over(const StagedFile& staged)
{
    // WRITE_THROUGH makes the call return only when the move has reached the disk.
    if (MoveFileExW(staged.temp.c_str(), staged.target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return reason_of(GetLastError());
}

void remove_staged(StagedFile& staged) { DeleteFileW(staged.temp.c_str()); }

// Gives the old content a second name beside the target, for put_back or drop_backup to use later.
// The target itself stays in place until move_over.
std::optional<std::string> keep_old(StagedFile& staged)
{
    const std::wstring& target = staged.target;
    const std::size_t sep = target.find_last_of(L"\\/");
    // The same split as name_start, on the wide name: the folder with its separator, "C:" for
    // "C:name", or empty.
    const std::wstring folder =
        sep != std::wstring::npos ? target.substr(0, sep + 1)
        : target.size() >= 2 && target[1] == L':' ? target.substr(0, 2) : std::wstring();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring backup = folder + L".exptable-" + random_suffix() + L".old";
        // A second link keeps the old file itself; where there can be none, a copy.
        if (CreateHardLinkW(backup.c_str(), target.c_str(), nullptr) ||
            CopyFileW(target.c_str(), backup.c_str(), TRUE)) {
            staged.backup = backup;
            return std::nullopt;
        }
        // This is the copy's error, since the copy was the last thing tried. A taken name leads to
        // a new one; another error ends the attempts.
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
            return reason_of(err);
    }
    return std::string("no free temporary name");
}

std::optional<std::string> put_back(StagedFile& staged)
{
    // With a backup, the old file is moved back. Without one, a file that was not there before is
    // deleted. The backup's name is cleared only on success, so after a failure the caller can
    // still tell the user where the old content is.
    if (!staged.backup.empty()) {
        if (!MoveFileExW(staged.backup.c_str(), staged.target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return reason_of(GetLastError());
        staged.backup.clear();
    } else if (!staged.existed && !DeleteFileW(staged.target.c_str())) {
        return reason_of(GetLastError());
    }
    return std::nullopt;
}

void drop_backup(StagedFile& staged)
{
    if (!staged.backup.empty())
        DeleteFileW(staged.backup.c_str());
    staged.backup.clear();
}

// Turns the wide name back into UTF-8 for messages, counting first and then filling, as widen does
// the other way.
std::string backup_name(const StagedFile& staged)
{
    const std::wstring& w = staged.backup;
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

// Empty because no slots are kept on Windows, so a handler would have nothing to look up.
void remove_temporaries_on_signals() {}

#else

namespace {

WriteResult open_direct(const std::string& path, std::string_view text, const char* option,
                        StagedFile& staged)
{
    // Without waiting: a pipe that no program reads would block forever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int err = errno;
        if (err == ENXIO)
            return failure("cannot write " + quoted(path) +
                           ": no program is reading from the pipe; start the reader first or "
                           "choose another " + option);
        return failure("cannot write " + quoted(path) + ": " + reason_of(err) +
                       "; choose another " + option);
    }
    // Once open, wait for a slow reader like any other writer.
    const int flags = ::fcntl(fd, F_GETFL);
    // Only the non-blocking bit is removed and the other flags are kept. With it left on, a full
    // pipe would make write fail with EAGAIN instead of waiting.
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int err = errno;
        ::close(fd);
        return failure("cannot write " + quoted(path) + ": " + reason_of(err) +
                       "; choose another " + option);
    }
    staged = {};
    staged.path = path;
    staged.fd = fd;
    staged.direct = true;
    staged.text = text;
    return {};
}

std::optional<std::string> write_direct(StagedFile& staged)
{
    for (std::size_t done = 0; done < staged.text.size();) {
        // write may take only part of the data, so the next round starts after what was accepted.
        // EINTR means a signal came before a byte was written, and the same piece is tried again.
        const ssize_t n =
            ::write(staged.fd, staged.text.data() + done, std::min(kChunk, staged.text.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return reason_of(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

void close_direct(StagedFile& staged)
{
    if (staged.fd >= 0)
        ::close(staged.fd);
    staged.fd = -1;
}

// Where a name leads through symbolic links, the last of which may point
// to nothing yet: writing there creates the file the link names, as any
// program writing through the link would.
std::string through_links(const std::string& path)
{
    std::string p = path;
    // The limit ends a loop of links such as a -> b -> a.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char to[4096];
        const ssize_t n = ::readlink(p.c_str(), to, sizeof to);
        // readlink neither ends the text with a null nor reports truncation. A completely filled
        // buffer may hold a cut-off target, so it is not followed.
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof to)
            return p;
        const std::string next(to, static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "out/latest" pointing to "t1.txt"
        // leads to "out/t1.txt".
        p = next[0] == '/' ? next : p.substr(0, name_start(p)) + next;
    }
    return p;  // a loop: writing there fails with its own reason
}

// Where a file that may not exist yet would be: its folder's real path and
// its name ("p.svg" and "./p.svg" alike).
std::string place_of(const std::string& path)
{
    const std::size_t cut = name_start(path);
    const std::string folder = cut == 0 ? std::string(".") : path.substr(0, cut);
    // The folder is resolved and not the file, since realpath fails on a file that does not exist.
    // The buffer it returns is allocated and must be freed.
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return path;  // no such folder: writing there fails anyway
    std::string place = std::string(real) + "/" + path.substr(cut);
    std::free(real);
    return place;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    const bool has_a = ::stat(a.c_str(), &sa) == 0;
    const bool has_b = ::stat(b.c_str(), &sb) == 0;
    // stat follows links, so device and inode agree for symbolic links and for hard links to one
    // file.
    if (has_a && has_b)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // If just one of the two exists they cannot be the same file. If neither does, the places
    // where they would be created are compared.
    return has_a == has_b && place_of(through_links(a)) == place_of(through_links(b));
}

WriteResult stage_file(const std::string& path, std::string_view text, const char* option,
                       StagedFile& staged)
{
    const std::size_t cut = name_start(path);
    if (auto bad = unusable_name(path, cut, option))
        return failure(*bad);

    // `path` is the name given and the one messages use; `target` is where the file really goes.
    // They differ when a symbolic link is involved, and `target_cut` always belongs to `target`.
    std::string target = path;
    std::size_t target_cut = cut;
    mode_t mode = new_file_mode();
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed) {
        if (S_ISDIR(st.st_mode))
            return failure(std::string(option) + " " + quoted(path) + " is a folder; give a file name");
        // Renaming over a pipe or a device would replace it, not write to it.
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
            return open_direct(path, text, option, staged);
        if (!S_ISREG(st.st_mode))
            return failure(std::string(option) + " " + quoted(path) +
                           " is not a file, a pipe or a character device; give a file name");
        // A rename needs only the folder's permission and would replace a write-protected file
        // without complaint, so the file's own permission is asked for here.
        if (::access(path.c_str(), W_OK) != 0)
            return failure("cannot write " + quoted(path) + ": " + reason_of(errno) +
                           "; make it writable or choose another " + option);
        // The new file takes over the old one's permission bits, so replacing it does not change
        // who may read or run it.
        mode = st.st_mode & 07777;
        // Through a symbolic link, replace the file it points to, not the link.
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                target = real;
                std::free(real);
                target_cut = name_start(target);
            }
        }
    } else if (errno != ENOENT) {
        return failure("cannot write " + quoted(path) + ": " + reason_of(errno) +
                       "; choose another " + option);
    } else {
        // A link to nothing yet: the file goes where it points, the link stays.
        target = through_links(path);
        target_cut = name_start(target);
    }

    // Placed in the target's folder, not the link's, because rename works only within one file
    // system. mkstemp replaces the six X's in this string, so it holds the real name afterwards.
    std::string temp = target.substr(0, target_cut) + ".exptable-XXXXXX";
    int fd = -1;
    int slot = -1;
    {
        // The block ends the hold once the slot is filled. Held any longer, the signals could not
        // stop a long write.
        const SignalsHeld held;
        fd = ::mkstemp(temp.data());  // exclusive creation, unpredictable name
        if (fd >= 0)
            slot = remember(temp);
    }
    if (fd < 0) {
        const int err = errno;
        return failure(
            create_failure(path, target, target_cut, err == ENOENT, reason_of(err), option));
    }

    // The error comes in as a value because close and unlink may change errno. The slot is given
    // up after the unlink, so a signal in between still finds the file listed; removing it twice
    // does no harm.
    auto abandon = [&](int err, const char* what) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        forget(slot);
        return failure(not_written(what, path, reason_of(err), existed));
    };

    // mkstemp makes the file private (0600); give it the mode it should have.
    if (::fchmod(fd, mode) != 0)
        return abandon(errno, "cannot write");
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, std::min(kChunk, text.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno, "cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // On disk before the rename, so a crash cannot leave an empty file in its place.
    if (::fsync(fd) != 0)
        return abandon(errno, "cannot write");
    const int closed = ::close(fd);
    // Even a failed close must not be repeated, as the number may by then belong to another file;
    // -1 tells abandon to skip it.
    fd = -1;
    if (closed != 0)
        return abandon(errno, "cannot write");
    staged = {};
    staged.path = path;
    staged.temp = temp;
    staged.target = target;
    // The slot stays in use past this function, so a signal between staging and committing still
    // removes the temporary file.
    staged.temp_slot = slot;
    staged.existed = existed;
    return {};
}

std::optional<std::string> move_over(const StagedFile& staged)
{
    // rename swaps the name in one step: other programs find either the old file or the complete
    // new one.
    if (::rename(staged.temp.c_str(), staged.target.c_str()) == 0)
        return std::nullopt;
    return reason_of(errno);
}

void remove_staged(StagedFile& staged)
{
    ::unlink(staged.temp.c_str());
    forget(staged.temp_slot);
}

namespace {

// The old file's bytes copied into `fd`, with its mode: where the folder
// allows no second link to it.
std::optional<std::string> copy_into(const std::string& from, int fd)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return reason_of(errno);
    struct stat st {};
    std::optional<std::string> why;
    if (::fstat(in, &st) != 0 || ::fchmod(fd, st.st_mode & 07777) != 0)
        why = reason_of(errno);
    // static keeps 64 KiB off the stack. The buffer is shared between calls, so two copies must
    // not run at once.
    static char chunk[1 << 16];
    while (!why) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = reason_of(errno);
            break;
        }
        if (n == 0)
            break;
        // One read may take several writes. After an interrupted write `done` is unchanged and the
        // same bytes are offered again.
        for (ssize_t done = 0; done < n && !why;) {
            const ssize_t w = ::write(fd, chunk + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno != EINTR)
                why = reason_of(errno);
            else if (w > 0)
                done += w;
        }
    }
    // The backup must be on disk before the original is replaced. `fd` stays open, as closing it
    // is up to keep_old.
    if (!why && ::fsync(fd) != 0)
        why = reason_of(errno);
    ::close(in);
    return why;
}

}  // namespace

std::optional<std::string> keep_old(StagedFile& staged)
{
    const std::string folder = staged.target.substr(0, name_start(staged.target));
    // Held to the end of the function, copy included, because the spare file exists for a while
    // before a slot names it.
    const SignalsHeld held;
    std::string spare = folder + ".exptable-XXXXXX";
    const int fd = ::mkstemp(spare.data());
    if (fd < 0)
        return reason_of(errno);
    // A second link keeps the old file itself, its owner and links and all.
    const std::string linked = spare + ".old";
    // link refuses an existing name, so the link gets the unique spare name plus ".old". The slot
    // is filled first; unlinking a name that does not exist yet would do no harm.
    staged.backup_slot = remember(linked);
    if (::link(staged.target.c_str(), linked.c_str()) == 0) {
        ::close(fd);
        ::unlink(spare.c_str());
        staged.backup = linked;
        return std::nullopt;
    }
    forget(staged.backup_slot);
    // No link could be made, so the empty spare file becomes the backup and takes over the slot.
    staged.backup_slot = remember(spare);
    std::optional<std::string> why = copy_into(staged.target, fd);
    // close can be the first to report a failed write, and a backup that may be incomplete is not
    // accepted. An earlier reason is kept over this one.
    if (::close(fd) != 0 && !why)
        why = reason_of(errno);
    if (why) {
        ::unlink(spare.c_str());
        forget(staged.backup_slot);
        return why;
    }
    staged.backup = spare;
    return std::nullopt;
}

std::optional<std::string> put_back(StagedFile& staged)
{
    // A backup is renamed over the new file, which restores the old one in a single step. Without
    // a backup, only a file that did not exist before is removed. After a failure the backup's
    // name and slot remain for put_back_note.
    if (!staged.backup.empty()) {
        if (::rename(staged.backup.c_str(), staged.target.c_str()) != 0)
            return reason_of(errno);
        forget(staged.backup_slot);
        staged.backup.clear();
    } else if (!staged.existed && ::unlink(staged.target.c_str()) != 0) {
        return reason_of(errno);
    }
    return std::nullopt;
}

// Called once the old content is no longer needed: after the last output has succeeded, or when
// the target was not replaced after all.
void drop_backup(StagedFile& staged)
{
    if (staged.backup.empty())
        return;
    ::unlink(staged.backup.c_str());
    forget(staged.backup_slot);
    staged.backup.clear();
}

std::string backup_name(const StagedFile& staged) { return staged.backup; }

// Until this is called, slots are filled but no handler reads them, and a signal leaves the
// temporary files behind.
void remove_temporaries_on_signals()
{
    for (const int sig : kCleanupSignals) {
        struct sigaction old {};
        // A signal the caller had ignored (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

#endif

// Finishes a single staged output. One that is already committed or discarded has no temporary
// name left and counts as success.
WriteResult commit_file(StagedFile& staged)
{
    if (staged.direct) {
        std::optional<std::string> reason = write_direct(staged);
        close_direct(staged);
        staged.direct = false;
        if (reason)
            return failure("cannot write " + quoted(staged.path) + ": " + *reason);
        return {};
    }
    if (staged.temp.empty())
        return {};
    if (auto reason = move_over(staged)) {
        discard_file(staged);
        return failure(not_written("cannot replace", staged.path, *reason, staged.existed));
    }
    // The temporary name is gone after the rename. Releasing the slot frees it for other files and
    // keeps the handler from unlinking a name that is no longer ours.
    forget(staged.temp_slot);
    staged.temp.clear();
    return {};
}

namespace {

// What became of an output already in place when a later one failed.
std::string put_back_note(StagedFile& staged)
{
    // Tells a replaced file from a newly written one if put_back fails: the first has old content
    // to point to, the second is only left over.
    const bool kept = !staged.backup.empty();
    if (const std::optional<std::string> why = put_back(staged)) {
        if (kept) {
            const std::string note = quoted(staged.path) + " was replaced and could not be put back (" +
                                     *why + "); its old content is in " + quoted(backup_name(staged));
            // Left where the message says it is.
            staged.backup.clear();
            // With the slot released, a later signal does not delete the one remaining copy of the
            // old content.
            forget(staged.backup_slot);
            return note;
        }
        return quoted(staged.path) + " was written and could not be removed again (" + *why + ")";
    }
    return quoted(staged.path) +
           (staged.existed ? ", already replaced, was put back as it was" : ", already written, was removed again");
}

}  // namespace

WriteResult commit_files(const std::vector<StagedFile*>& files)
{
    std::vector<StagedFile*> renamed, direct, done;
    for (StagedFile* f : files) {
        if (f->direct)
            direct.push_back(f);
        else if (!f->temp.empty())
            renamed.push_back(f);
    }
    // A single output's rename is all or none by itself: nothing kept aside.
    const bool several = renamed.size() + direct.size() > 1;
    // Files already in place are put back first, each adding its outcome to the message. Then the
    // remaining temporary files are removed and unused pipes closed; finished files have no
    // temporary name left, so discarding does not touch them.
    auto undo = [&](std::string message) {
        for (StagedFile* f : done)
            message += "; " + put_back_note(*f);
        for (StagedFile* f : files)
            discard_file(*f);
        return failure(std::move(message));
    };
    for (StagedFile* f : renamed) {
        if (several && f->existed) {
            if (const std::optional<std::string> why = keep_old(*f))
                return undo("cannot replace " + quoted(f->path) +
                            ": cannot keep its old content aside while the other outputs are "
                            "written (" + *why + "); " + quoted(f->path) + " is unchanged");
        }
        if (const std::optional<std::string> why = move_over(*f)) {
            // This file is not in `done`, so undo will not handle its backup. The target still
            // holds the old content and the extra copy can go.
            drop_backup(*f);
            return undo(not_written("cannot replace", f->path, *why, f->existed));
        }
        forget(f->temp_slot);
        f->temp.clear();
        // Listed only after its rename, so undo puts back just what was really replaced or
        // created.
        done.push_back(f);
    }
    // Pipes and devices last: what went into them cannot be taken back.
    for (StagedFile* f : direct) {
        const std::optional<std::string> why = write_direct(*f);
        close_direct(*f);
        // Cleared before the result is tested, so the discard inside undo does not treat it as
        // still open.
        f->direct = false;
        if (why)
            return undo("cannot write " + quoted(f->path) + ": " + *why);
    }
    // From here on nothing can fail and call for undo, so the old contents are given up.
    for (StagedFile* f : done)
        drop_backup(*f);
    return {};
}

// Works in any state and may be called twice: each branch clears what it handled. A pipe or device
// is closed without being written to, and the destination file is left alone.
void discard_file(StagedFile& staged)
{
    if (staged.direct)
        close_direct(staged);
    staged.direct = false;
    if (!staged.temp.empty())
        remove_staged(staged);
    staged.temp.clear();
}

// Stages and commits in one go. A failed stage_file has already removed its temporary file, so
// there is nothing to discard here.
WriteResult replace_file(const std::string& path, std::string_view text, const char* option)
{
    StagedFile staged;
    WriteResult r = stage_file(path, text, option, staged);
    return r.ok ? commit_file(staged) : r;
}

}  // namespace exptable
