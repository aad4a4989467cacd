// Inside the writers: a form's outcome for rows the caller keeps reading.
#pragma once

#include "table/table_rows.h"
#include "writers/formats.h"

namespace xptable {

// check_text's outcome, with `rows` left as check_rows leaves them.
TableResult check_text(const TextRequest& request, rows::Rows& rows, std::uint64_t budget);

}  // namespace xptable
