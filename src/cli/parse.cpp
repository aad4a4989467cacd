/*
 * Walks the arguments once from left to right, splits each into an option name and perhaps a
 * value, and hands both to read_value, which fills Options. The option table decides whether a
 * name is known and whether it takes a value. The first mistake is said and ends the walk with
 * kUsage, so Options may then be partly filled. Help and version texts end it too, after going to
 * standard output.
 */
#include "parse.h"

#include "messages.h"
#include "option_table.h"
#include "suggest.h"

#include <cstdio>
#include <string_view>

namespace exptable {
namespace {

int show(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kWritten : kUsage;
}

// "unknown option '--levles'; did you mean --levels?", or without a near
// name, every option.
std::string unknown(std::string_view name)
{
    // A name made of dashes alone leaves `bare` empty; nearest_names then finds nothing and the
    // message lists the options instead.
    const std::size_t letters = name.find_first_not_of('-');
    const std::string_view bare =
        name.substr(letters == std::string_view::npos ? name.size() : letters);
    const std::string mean = did_you_mean(nearest_names(bare, long_names()), "--");
    return "unknown option " + shown(name) + "; " +
           (mean.empty() ? "the options are " + option_names() : mean);
}

}  // namespace

std::optional<int> parse(const std::vector<std::string>& args, Options& o)
{
    if (args.empty()) {
        say("no options given: --levels and --multiplier (or --target) are required; see"
            " exptable --help");
        return kUsage;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is a value (standard output), so without its option it is refused here, as is
        // an empty argument, whose first character is missing.
        if (arg.substr(0, 1) != "-" || arg == "-") {
            say("unexpected argument " + shown(arg) +
                "; every value follows its option, as in --levels 10");
            return kUsage;
        }

        // --name=value, --name value, -o value
        const bool long_form = arg.substr(0, 2) == "--";
        // Splits at the first '=' alone, so a value may hold more of them: "--formula=a=b" gives
        // "a=b". A short option is looked up whole, and npos makes substr keep the whole argument.
        const std::size_t eq = long_form ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, eq);
        const OptionEntry* entry = find_option(name);
        if (entry == nullptr) {
            say(unknown(name));
            return kUsage;
        }
        if (!takes_value(*entry)) {
            if (eq != std::string_view::npos) {
                say(std::string(entry->name) + " takes no value");
                return kUsage;
            }
            // Help and version are looked at right after their flag is set, so they win over
            // mistakes further right but not over those further left.
            read_value(entry->kind, entry->name, {}, o);
            if (o.help)
                return show("Usage: " + usage_line() + "\n\n" + help_text());
            if (o.version)
                return show(std::string("exptable ") + EXPTABLE_VERSION + "\n");
            continue;
        }
        // Asked before the value is read, since reading would fill the member. Flags have already
        // left the loop, so repeating one is harmless.
        if (given(entry->kind, o)) {
            say(std::string(entry->name) + " is given twice; give it once");
            return kUsage;
        }

        std::string_view value;
        if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() &&
                   (entry->kind.type == Kind::Formula || args[i + 1] == "-" ||
                    args[i + 1].rfind("-", 0) != 0 ||
                    (args[i + 1].size() > 1 && args[i + 1][1] >= '0' && args[i + 1][1] <= '9'))) {
            // "-" is standard output; "-1" a (refused) number; a formula may
            // begin with '-' as any value of it may ("-(2^10)*level").
            value = args[++i];
        } else {
            say(std::string(entry->name) + " needs a value: " + accepts(*entry));
            return kUsage;
        }
        if (const Error error = read_value(entry->kind, entry->name, value, o)) {
            say(*error);
            return kUsage;
        }
    }
    return std::nullopt;
}

}  // namespace exptable
