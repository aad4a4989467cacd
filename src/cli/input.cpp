#include "input.h"

#include "texts/escaped.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace exptable {
namespace {

#ifdef _WIN32
std::FILE* open_for_reading(const std::string& path)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return _wfopen(wide.c_str(), L"rb");
}
#else
// Without waiting: a pipe that no program writes to would block the open,
// and then the read, for ever. `no_writer` says that is why it failed.
std::FILE* open_for_reading(const std::string& path, bool& no_writer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        // With no writer, a pipe opened this way reads as ended at once;
        // with one, it has bytes or would wait for them.
        char byte;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 0) {
            ::close(fd);
            no_writer = true;
            errno = 0;
            return nullptr;
        }
        if (n == 1) {
            // Taken back by reading through a second stream would be a
            // seek a pipe cannot do: handed over in front instead.
            std::FILE* rest = nullptr;
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1)
                rest = ::fdopen(fd, "rb");
            if (rest == nullptr) {
                ::close(fd);
                return nullptr;
            }
            std::ungetc(static_cast<unsigned char>(byte), rest);
            return rest;
        }
    }
    // Once open, wait for a slow writer like any other reader.
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1)
        file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return file;
}
#endif

}  // namespace

ReadResult read_input(const std::string& path, std::uint64_t most, const char* option,
                      std::string& text)
{
    const bool standard = path == "-";
    const std::string where = standard ? "standard input" : "'" + xptable::escaped(path) + "'";
#ifdef _WIN32
    if (standard)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    bool no_writer = false;
#ifdef _WIN32
    std::FILE* file = standard ? stdin : open_for_reading(path);
#else
    std::FILE* file = standard ? stdin : open_for_reading(path, no_writer);
#endif
    if (file == nullptr && no_writer)
        return {false, std::string(option) + ": cannot read " + where +
                           ": no program is writing to the pipe; start the writer first or "
                           "give a file"};
    if (file == nullptr)
        return {false, std::string(option) + ": cannot read " + where + ": " + std::strerror(errno)};
    text.clear();
    char chunk[1 << 16];
    bool failed = false;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        text.append(chunk, n);
        if (text.size() > most)
            break;
        if (n < sizeof chunk) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    if (!standard)
        std::fclose(file);
    if (failed)
        return {false, std::string(option) + ": cannot read " + where};
    if (text.size() > most)
        return {false, std::string(option) + ": " + where + " is larger than " +
                           std::to_string(most >> 20) + " MiB; no table is that long"};
    return {};
}

}  // namespace exptable
