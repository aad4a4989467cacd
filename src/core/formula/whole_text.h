// A whole number's decimal digits. Boost's own str() goes through the C++
// streams and their locales, which would more than double the web page's
// code for the few numbers a refusal quotes.
#pragma once

#include "formula/exact_real.h"

#include <string>

namespace xptable::formula {

std::string whole_text(const Int& x);

}  // namespace xptable::formula
