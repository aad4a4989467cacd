// exptable: the window program's experience table, from the command line.
#include "exp_table.h"
#include "field_number.h"
#include "formats.h"
#include "output.h"
#include "plot.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

enum ExitStatus : int { kWritten = 0, kTableFails = 1, kUsage = 2 };

constexpr char kUsageLine[] =
    "exptable --speed fast|normal|slow --levels N --multiplier M [--format pawn|inc|json|csv]"
    " [--name NAME] [--output FILE] [--plot FILE.svg]";

constexpr char kHelp[] =
    "Writes the experience table for levels 0 to N as Pawn source text, the same\n"
    "bytes the window program copies to the clipboard. Level i needs i*i*M*F\n"
    "points, F being 1 (fast), 3 (normal) or 5 (slow); no level may need more than\n"
    "1073741824, which is also the table's closing entry.\n"
    "\n"
    "  --speed fast|normal|slow  how quickly the points grow\n"
    "  --levels N                number of levels, 0 to 2147483647 (digits only)\n"
    "  --multiplier M            whole number, 0 to 2147483647 (digits only)\n"
    "  --format pawn|inc|json|csv  the table as a Pawn array (the default), a Pawn\n"
    "                            include file, JSON or CSV; every form holds the same\n"
    "                            levels + 1 entries\n"
    "  --name NAME               the array's name (pawn, inc), default LevelXP: a\n"
    "                            letter or _, then letters, digits or _, at most 31\n"
    "  --output FILE             replace FILE with the table; without it the table goes\n"
    "                            to standard output\n"
    "  --plot FILE.svg           replace FILE.svg with a picture of the curve; given\n"
    "                            without --output, --format or --name, only the\n"
    "                            picture is written\n"
    "  --help                    show this help\n"
    "  --version                 show the version\n"
    "\n"
    "Files are written whole or not at all, and a table that fails writes none.\n"
    "\n"
    "Examples:\n"
    "  exptable --speed normal --levels 10 --multiplier 100 --output levels.pwn\n"
    "  exptable --speed fast --levels 100 --multiplier 50 --format inc --name Xp --output xp.inc\n"
    "  exptable --speed slow --levels 500 --multiplier 3 --plot curve.svg\n"
    "\n"
    "Exit status: 0 table written; 1 the table breaks the limit or is too large;\n"
    "2 bad usage, a bad value or the output cannot be written.\n";

void say(const std::string& line)
{
    std::fprintf(stderr, "exptable: %s\n", line.c_str());
}

// A value as typed, made safe for a one-line message.
std::string shown(std::string_view value)
{
    constexpr std::size_t kMax = 40;
    std::string s = "'";
    for (std::size_t k = 0; k < value.size() && k < kMax; ++k) {
        const auto c = static_cast<unsigned char>(value[k]);
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    if (value.size() > kMax)
        s += "...";
    return s + "'";
}

struct Options {
    int speed = 0;
    std::optional<std::int32_t> levels;
    std::optional<std::int32_t> multiplier;
    std::optional<xptable::Format> format;
    std::optional<std::string> name;
    std::optional<std::string> output;
    std::optional<std::string> plot;
};

enum class Option { Speed, Levels, Multiplier, Format, Name, Output, Plot };

struct OptionName {
    std::string_view name;
    Option option;
};

constexpr OptionName kOptions[] = {
    {"--speed", Option::Speed},
    {"--levels", Option::Levels},
    {"--multiplier", Option::Multiplier},
    {"--format", Option::Format},
    {"--name", Option::Name},
    {"--output", Option::Output},
    {"--plot", Option::Plot},
};

bool optional(Option option)
{
    return option != Option::Speed && option != Option::Levels && option != Option::Multiplier;
}

const char* accepts(Option option)
{
    switch (option) {
    case Option::Speed: return "fast, normal or slow";
    case Option::Format: return "pawn, inc, json or csv";
    case Option::Name: return "a Pawn name such as LevelXP";
    case Option::Output:
    case Option::Plot: return "a file name";
    default: return "a whole number from 0 to 2147483647";
    }
}

// Same rules as the window's fields. Returns an error line, or nothing.
std::optional<std::string> read_number(std::string_view name, std::string_view text,
                                       std::optional<std::int32_t>& into)
{
    const xptable::FieldNumber n = xptable::read_field_number(text);
    switch (n.status) {
    case xptable::FieldStatus::Ok:
        into = n.value;
        return std::nullopt;
    case xptable::FieldStatus::Empty:
        return std::string(name) + " is empty; give a whole number from 0 to 2147483647";
    case xptable::FieldStatus::NotDigits:
        return std::string(name) + " " + shown(text) +
               " is not a number; give a whole number from 0 to 2147483647 in digits only"
               " (no sign, spaces or separators)";
    case xptable::FieldStatus::TooLarge:
        return std::string(name) + " " + shown(text) +
               " is too large; give a whole number from 0 to 2147483647";
    }
    return std::string(name) + ": unreadable value";
}

// Checked once every option is read: an include allows shorter names.
std::optional<std::string> check_name(std::string_view text, xptable::Format format)
{
    std::string why;
    switch (xptable::check_array_name(text, format)) {
    case xptable::NameStatus::Ok: return std::nullopt;
    case xptable::NameStatus::Empty: return std::string("--name is empty; give a Pawn name such as LevelXP");
    case xptable::NameStatus::TooLong: why = "is longer than 31 characters"; break;
    case xptable::NameStatus::BadCharacter:
        why = "is not a Pawn name (a letter or _, then letters, digits or _)";
        break;
    case xptable::NameStatus::Keyword: why = "is a word Pawn keeps for itself"; break;
    case xptable::NameStatus::TooLongForInclude:
        why = "is longer than 21 characters, too long for the include's guard _" +
              std::string(text) + "_included (Pawn reads 31)";
        break;
    }
    return "--name " + shown(text) + " " + why + "; give a name such as LevelXP";
}

std::optional<std::string> take(Options& o, Option option, std::string_view name,
                                std::string_view value)
{
    switch (option) {
    case Option::Speed:
        o.speed = xptable::speed_from_name(value);
        if (o.speed == 0)
            return "--speed " + shown(value) + " is not a speed; give fast, normal or slow";
        return std::nullopt;
    case Option::Levels: return read_number(name, value, o.levels);
    case Option::Multiplier: return read_number(name, value, o.multiplier);
    case Option::Format:
        o.format = xptable::format_from_name(value);
        if (!o.format)
            return "--format " + shown(value) + " is not a format; give pawn, inc, json or csv";
        return std::nullopt;
    case Option::Name:
        o.name = std::string(value);
        return std::nullopt;
    case Option::Output:
    case Option::Plot: {
        if (value.empty())
            return std::string(name) + " is empty; give a file name";
        (option == Option::Output ? o.output : o.plot) = std::string(value);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool given(const Options& o, Option option)
{
    switch (option) {
    case Option::Speed: return o.speed != 0;
    case Option::Levels: return o.levels.has_value();
    case Option::Multiplier: return o.multiplier.has_value();
    case Option::Format: return o.format.has_value();
    case Option::Name: return o.name.has_value();
    case Option::Output: return o.output.has_value();
    case Option::Plot: return o.plot.has_value();
    }
    return false;
}

// The largest level count whose text fits the budget (the count itself failed).
std::int32_t largest_fitting(xptable::TableRequest request)
{
    std::int32_t lo = 0;
    std::int32_t hi = request.levels;
    while (lo + 1 < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        request.levels = mid;
        if (xptable::check_table(request).status == xptable::TableStatus::Built)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

int report_failure(const xptable::TableRequest& request, const xptable::TableResult& r)
{
    using xptable::TableStatus;
    if (r.status == TableStatus::OverLimit) {
        const std::int64_t max_levels = xptable::max_passing_levels(request.speed, request.multiplier);
        const auto levels = static_cast<std::uint64_t>(request.levels);
        const std::uint64_t max_multiplier =
            xptable::kLimit / static_cast<std::uint64_t>(xptable::speed_factor(request.speed)) /
            levels / levels;
        std::string advice;
        if (max_levels > 0)
            advice = "lower --levels to at most " + std::to_string(max_levels);
        if (max_multiplier > 0)
            advice += (advice.empty() ? "" : ", or ") + std::string("lower --multiplier to at most ") +
                      std::to_string(max_multiplier);
        if (advice.empty())
            advice = "lower both --levels and --multiplier (with --multiplier 1, at most " +
                     std::to_string(xptable::max_passing_levels(request.speed, 1)) +
                     " levels pass)";
        say("the table breaks the limit of 1073741824 at level " +
            std::to_string(r.failed_level) + " (value " + std::to_string(r.failed_value) + "); " +
            advice);
        return kTableFails;
    }
    if (r.status == TableStatus::TooLarge) {
        if (r.text_size > xptable::kTextBudget)
            say("the table for " + std::to_string(request.levels) + " levels would take " +
                std::to_string(r.text_size) + " bytes, more than the " +
                std::to_string(xptable::kTextBudget) + " bytes (" +
                std::to_string(xptable::kTextBudget >> 20) +
                " MiB) this program builds; lower --levels to at most " +
                std::to_string(largest_fitting(request)));
        else
            say("not enough memory for the " + std::to_string(r.text_size) +
                "-byte table; lower --levels");
        return kTableFails;
    }
    say("cannot build this table");
    return kUsage;
}

// Builds every text first, so a table that fails writes nothing; then puts
// each file beside its destination and moves them in only when all are ready.
int write_outputs(const Options& o, const xptable::TableRequest& request)
{
    // --plot alone asks for the picture only.
    const bool table_wanted = !o.plot || o.output || o.format || o.name;

    std::string table;
    if (table_wanted) {
        const xptable::TextRequest text_request{request, o.format.value_or(xptable::Format::Pawn),
                                                o.name ? *o.name : xptable::kDefaultName,
                                                EXPTABLE_VERSION};
        const xptable::TableResult r = xptable::build_text(text_request, table);
        if (r.status != xptable::TableStatus::Built)
            return report_failure(request, r);
    }
    std::string picture;
    if (o.plot) {
        const xptable::TableResult r = xptable::build_plot(request, picture);
        if (r.status != xptable::TableStatus::Built)
            return report_failure(request, r);
    }

    exptable::StagedFile table_file, plot_file;
    auto give_up = [&](const exptable::WriteResult& w) {
        exptable::discard_file(table_file);
        exptable::discard_file(plot_file);
        say(w.message);
        return kUsage;
    };
    exptable::WriteResult w;
    if (table_wanted && o.output && !(w = exptable::stage_file(*o.output, table, "--output", table_file)).ok)
        return give_up(w);
    if (o.plot && !(w = exptable::stage_file(*o.plot, picture, "--plot", plot_file)).ok)
        return give_up(w);
    if (table_wanted && !o.output && !(w = exptable::write_stdout(table)).ok)
        return give_up(w);
    if (!(w = exptable::commit_file(table_file)).ok || !(w = exptable::commit_file(plot_file)).ok)
        return give_up(w);
    return kWritten;
}

int run(const std::vector<std::string>& args)
{
    if (args.empty()) {
        say(std::string("no options given; usage: ") + kUsageLine);
        return kUsage;
    }

    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") {
            std::printf("Usage: %s\n\n%s", kUsageLine, kHelp);
            return std::fflush(stdout) == 0 ? kWritten : kUsage;
        }
        if (arg == "--version") {
            std::printf("exptable %s\n", EXPTABLE_VERSION);
            return std::fflush(stdout) == 0 ? kWritten : kUsage;
        }
        if (arg.substr(0, 1) != "-") {
            say("unexpected argument " + shown(arg) +
                "; every value follows its option, as in --levels 10");
            return kUsage;
        }

        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const OptionName* found = nullptr;
        for (const OptionName& candidate : kOptions)
            if (candidate.name == name)
                found = &candidate;
        if (found == nullptr) {
            say("unknown option " + shown(name) +
                "; the options are --speed, --levels, --multiplier, --format, --name, --output,"
                " --plot, --help and --version");
            return kUsage;
        }
        if (given(o, found->option)) {
            say(std::string(name) + " is given twice; give it once");
            return kUsage;
        }

        std::string_view value;
        if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            say(std::string(name) + " needs a value: " + accepts(found->option));
            return kUsage;
        }
        if (auto error = take(o, found->option, name, value)) {
            say(*error);
            return kUsage;
        }
    }

    for (const OptionName& option : kOptions) {
        if (!optional(option.option) && !given(o, option.option)) {
            say("missing " + std::string(option.name) + ": give " + accepts(option.option) +
                "; usage: " + kUsageLine);
            return kUsage;
        }
    }

    if (o.name) {
        if (auto error = check_name(*o.name, o.format.value_or(xptable::Format::Pawn))) {
            say(*error);
            return kUsage;
        }
    }
    if (o.output && o.plot && *o.output == *o.plot) {
        say("--output and --plot name the same file " + shown(*o.plot) + "; give two names");
        return kUsage;
    }
    const xptable::TableRequest request{o.speed, *o.levels, *o.multiplier};
    return write_outputs(o, request);
}

// The arguments as UTF-8. On Windows, from the wide command line, so any file
// name survives whatever the console's code page.
std::vector<std::string> arguments(int argc, char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int k = 1; k < count; ++k) {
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

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(arguments(argc, argv));
    } catch (const std::bad_alloc&) {
        std::fputs("exptable: not enough memory; lower --levels\n", stderr);
        return kTableFails;
    } catch (const std::exception& e) {
        say(std::string("unexpected failure: ") + e.what());
        return kUsage;
    }
}
