// TEMPORARY until the formula module lands
#include "table_rows.h"
namespace xptable::rows {
std::unique_ptr<OrderedSource> formula_source(const TableRequest&) { return nullptr; }
}
