// The table files exptable reads (--from, --compare) and the files it writes.
#pragma once

#include "options.h"
#include "table/exp_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace exptable {

// A table file's rows, as imported, and its array's own name (empty when none).
struct TableFile {
    std::vector<std::uint32_t> rows;
    std::string name;
};

// Reads the table file at `path` ("-": standard input), the array named
// `array` when not empty. 0, or the exit status after saying why not.
int read_table_file(const std::string& path, const std::string& array, const char* option,
                    TableFile& file);

// Writes what the options ask for: the table (named `name`) and the plot.
// Builds every text first, so a table that fails writes nothing; then puts
// each file beside its destination and moves them in only when all are
// ready. The exit status, after saying why when not 0.
int write_outputs(const Options& o, const xptable::TableRequest& request, const std::string& name);

}  // namespace exptable
