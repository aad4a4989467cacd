// The program's arguments as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace exptable {

// The arguments after the program's name. On Windows they come from the wide
// command line, so any file name survives whatever the console's code page.
std::vector<std::string> arguments(int argc, char** argv);

}  // namespace exptable
