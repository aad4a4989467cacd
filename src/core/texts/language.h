// The two languages every text is in (texts/texts.h): the window's Polish,
// and English.
#pragma once

namespace xptable {

enum class Language { Polish, English };

}  // namespace xptable
