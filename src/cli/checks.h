// The checks made once every option is read: which options go together, and
// with which values.
#pragma once

#include "messages.h"
#include "options.h"

#include <string>

namespace exptable {

// A formula given neither a speed nor a multiplier (nor ends): its own
// numbers are the table, at factor 1 and multiplier 1 (or --target's).
bool own_numbers(const Options& o);

// Why the options cannot go together, or none.
Error check_combination(const Options& o);

// The array's name: --name, else the --from array's own (`own_name`, empty
// when it had none), else LevelXP. Why the --from array's name cannot be
// written in the chosen form, or none.
Error choose_name(const Options& o, const std::string& own_name, std::string& name);

}  // namespace exptable
