// The command line read into Options, one option at a time by the option table.
#pragma once

#include "options.h"

#include <optional>
#include <string>
#include <vector>

namespace exptable {

// Reads `args` (the program's name left out) into `o`. None when all were
// read; otherwise the exit status, after --help or --version was shown or
// after saying what is wrong.
std::optional<int> parse(const std::vector<std::string>& args, Options& o);

}  // namespace exptable
