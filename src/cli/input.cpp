#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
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
std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
#endif

}  // namespace

ReadResult read_input(const std::string& path, std::uint64_t most, const char* option,
                      std::string& text)
{
    const bool standard = path == "-";
    const std::string where = standard ? "standard input" : "'" + path + "'";
#ifdef _WIN32
    if (standard)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::FILE* file = standard ? stdin : open_for_reading(path);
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
