// --migrate-from: players' stored points moved from an old table to the one
// the options ask for.
#pragma once

#include "options.h"
#include "table/exp_table.h"

#include <string>

namespace exptable {

// Reads the old table (and the points), writes what the options ask for
// (migrated points, the include with NAME_FromOld, the SQL script or the
// CSV) whole or not at all. The exit status, after saying why when not 0.
int write_migration(const Options& o, const xptable::TableRequest& request, const std::string& name);

}  // namespace exptable
