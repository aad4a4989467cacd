// Run at build time: writes the page's texts in both languages as JSON, the
// same list Module.texts gives, with the core's caps on a text read in, so
// the page shows its words before the core's worker is up. pack_wasm.mjs
// puts the JSON into the page.
#include <cstdio>
#include <string>
#include <string_view>

#include "design/design.h"
#include "import/table_import.h"
#include "page_texts.h"

namespace {

// A JSON string that is also safe inside a <script> element: no "<" (so no
// "</script>"), and control bytes escaped. UTF-8 passes through as it is.
void quoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string language(xptable::Language in)
{
    std::string out = "{";
    bool first = true;
    const auto add = [&](std::string_view name, std::string_view text) {
        if (!first) out += ',';
        first = false;
        quoted(out, name);
        out += ':';
        quoted(out, text);
    };
#define XP_ADD(nazwa, polski, angielski) add(#nazwa, XP_PICK(in, nazwa));
    XP_PAGE_TEXTS(XP_ADD)
#undef XP_ADD
    return out + "}";
}

}  // namespace

int main()
{
    // One line: the runtime writes its output out a line at a time.
    const std::string all = "{\"pl\":" + language(xptable::Language::Polish) +
                            ",\"en\":" + language(xptable::Language::English) +
                            ",\"caps\":{\"paste\":" + std::to_string(xptable::kImportTextMax) +
                            ",\"design\":" + std::to_string(xptable::kDesignTextMax) + "}}\n";
    return std::fputs(all.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
