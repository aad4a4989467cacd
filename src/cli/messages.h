// What exptable says on standard error, and the exit status that goes with it.
#pragma once

#include "options.h"
#include "writers/formats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exptable {

enum ExitStatus : int { kWritten = 0, kTableFails = 1, kUsage = 2 };

// A line to say, or none: what the readers and the checks return.
using Error = std::optional<std::string>;

// The advice names the option the level count was given with: after
// --max-level it speaks in --max-level (one less than the levels), so it can
// be followed as written.
void advise_in_max_level(bool yes);
// "--levels" or "--max-level", as the count was given.
std::string levels_option();

// "exptable: LINE" on standard error.
void say(const std::string& line);

// A value as typed, made safe for a one-line message: quoted, control
// characters as \xNN, cut after 40 characters.
std::string shown(std::string_view value);
// A path or a name in full, quoted, its control bytes escaped as shown's are.
std::string shown_path(std::string_view path);

// Why the table in `text` cannot be written; the exit status. `text` is the
// form whose size was counted: the table's, or for the plot the Pawn
// array's, on which the picture's budget is counted.
int report_failure(const xptable::TextRequest& text, const xptable::TableResult& r);

// --target: the multiplier (said on standard error), or none after saying why.
std::optional<std::int32_t> choose_multiplier(const xptable::TableRequest& request, std::int32_t target);

// A table that is written but can hardly be what was meant: says so.
void warn_if_empty(const Options& o, const xptable::TableRequest& request);

}  // namespace exptable
