// Every option once: parsing, --help, the usage line, the suggestions for a
// mistyped option and the manual page's check all come from this table.
#pragma once

#include "readers.h"

#include <string>
#include <string_view>
#include <vector>

namespace exptable {

// Where an option stands in the usage line.
enum class Role {
    Required,      // --levels
    OneOf,         // --multiplier or --target or --first...
    WithPrevious,  // --last: goes with the option before it
    OrPrevious,    // --max-level: in place of the option before it
    Optional,
    Info,          // --help, --version: not in the usage line
};

struct OptionEntry {
    std::string_view name;  // "--levels"
    char short_name;        // 'o' for -o, or 0
    Role role;
    Kind kind;
    std::string_view value;    // the value's placeholder; a word's are its names
    std::string_view accepts;  // what "needs a value" asks for; a word's are its names
    std::string_view help;     // --help's description (may hold '\n')
};

// "--levels" or "-o"; null when no option is so named.
const OptionEntry* find_option(std::string_view name);

// Whether the option takes a value (all but the flags do).
bool takes_value(const OptionEntry& entry);
// What "needs a value" asks for: "fast, normal or slow".
std::string accepts(const OptionEntry& entry);

// The long names without their dashes, for suggestions: "levels", "output"...
std::vector<std::string_view> long_names();
// "--speed, --levels, ... and --version"
std::string option_names();
// "exptable [--speed fast|normal|slow] --levels N (--multiplier M | --target T) [...]"
std::string usage_line();
// --help's text after the usage line.
std::string help_text();

}  // namespace exptable
