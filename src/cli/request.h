// The core's requests, made from what the command line asked for. Every
// TableRequest and TextRequest exptable uses is made here.
#pragma once

#include "options.h"
#include "table/exp_table.h"
#include "writers/formats.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace exptable {

// The table the options ask for: the rows --from read (`from`, moved from),
// or else the one the options design; timed by --earn either way. With
// --target the multiplier is left at 1 for choose_multiplier to replace.
xptable::TableRequest make_request(const Options& o, std::vector<std::uint32_t>* from);

// The table --compare read, timed as `request` is, so both draw alike.
xptable::TableRequest compared_request(std::vector<std::uint32_t> rows,
                                       const xptable::TableRequest& request);

// The table as written: in `format`, named `name` (which must outlive the
// result), with this program's version.
xptable::TextRequest text_request(const xptable::TableRequest& request, xptable::Format format,
                                  std::string_view name);

// The Pawn array alone, on which the plot's and the hours' budget is counted.
xptable::TextRequest pawn_request(const xptable::TableRequest& request);

}  // namespace exptable
