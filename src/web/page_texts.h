// The texts the page shows, for Module.texts and the copy built into the page
// (texts_json.cpp): one list, so the two cannot differ.
#pragma once

#include "texts/texts.h"

// The importer's too: the page refuses an oversized paste itself, in the
// importer's words.
#define XP_PAGE_TEXTS(X)          \
    XP_TEKSTY(X)                  \
    XP_TEKSTY_STRONY(X)           \
    XP_TEKSTY_WYKRESU(X)          \
    XP_TEKSTY_MIGRACJI_STRONY(X)  \
    XP_TEKSTY_IMPORTU(X)
