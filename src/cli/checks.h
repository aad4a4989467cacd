// The checks made once every option is read: which options go together, and
// with which values.
#pragma once

#include "messages.h"
#include "options.h"
#include "table/scale.h"

#include <string>

namespace exptable {

// The speed and multiplier the options give the table, by the core's rule
// (table/scale.h): a formula given neither, nor ends, is its own numbers.
xptable::Scale chosen_scale(const Options& o);

// Why the options cannot go together, or none.
Error check_combination(const Options& o);

// The array's name: --name, else the --from array's own (`own_name`, empty
// when it had none), else LevelXP. Why the --from array's name cannot be
// written in the chosen form, or none.
Error choose_name(const Options& o, const std::string& own_name, std::string& name);

}  // namespace exptable
