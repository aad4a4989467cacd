// --design FILE: a design saved with --format json, read back into the
// options the command line left out.
#pragma once

#include "messages.h"
#include "options.h"

namespace exptable {

// Reads the --design file into `o`: the options given keep their values,
// the rest come from the file. 0, or the exit status after saying why not.
int apply_design(Options& o);

}  // namespace exptable
