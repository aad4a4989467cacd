/*
 * Turns the process's command line into a list of UTF-8 strings without the program's name,
 * falling back to argv when Windows cannot split its own wide copy.
 */
#include "arguments.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace exptable {

std::vector<std::string> arguments(int argc, char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int k = 1; k < count; ++k) {
            // Given -1 as the length, the count includes the NUL: "ab" gives 3. A failed
            // conversion gives 0, which ends as an empty argument.
            const int n = WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
            std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, s.data(), n, nullptr, nullptr);
            s.resize(s.size() - 1);  // the terminating NUL
            args.push_back(std::move(s));
        }
        LocalFree(wide);
        return args;
    }
#endif
    for (int k = 1; k < argc; ++k)
        args.emplace_back(argv[k]);
    return args;
}

}  // namespace exptable
