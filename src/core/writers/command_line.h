// The exptable command line that makes a table again, for the include's
// head and for anything that offers to repeat a design.
#pragma once

#include "writers/formats.h"

#include <string>
#include <string_view>

namespace xptable {

// One argument quoted for a POSIX shell: as it is when it holds only safe
// characters, else in single quotes ('\'' for a quote). Line breaks, tabs
// and other control characters become spaces (a formula reads them alike),
// so the result is always one line.
std::string shell_quoted(std::string_view argument);

// "exptable --speed normal --levels 100 --multiplier 50 --format inc": every
// option of the design, none left to a default the program might change.
// Empty for a table brought in, which no options make.
std::string command_line(const TextRequest& request);

}  // namespace xptable
