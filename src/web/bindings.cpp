// The page's side of the core: the window's Generate chain, its texts, and
// the page's extras (format, array name, plot), exported through embind.
#include "exp_table.h"
#include "field_number.h"
#include "formats.h"
#include "plot.h"
#include "texts_pl.h"

#include <emscripten/bind.h>

#include <string>

namespace {

// The last text and picture built, until the page has read them out through
// a view (see `built`). Passing a table of tens of MB as a bound std::string
// would copy it into an unchecked allocation; a view costs no memory at all.
std::string g_text;
std::string g_svg;

struct Outcome {
    bool built = false;
    std::string message;    // what the status line shows, in every case
    std::string extension;  // built: the format's file extension
    int levels = 0;         // built: the numbers read, for its plot
    int multiplier = 0;
};

Outcome refused(const char* message)
{
    Outcome o;
    o.message = message;
    return o;
}

const char* failure_message(xptable::TableStatus status)
{
    return status == xptable::TableStatus::TooLarge ? teksty::utf8::kZaMaloPamieci
                                                    : teksty::utf8::kBladTabeli;
}

// The window's chain, in its order: speed, levels, multiplier, then the
// table. The array name is the page's own field, checked last of the inputs.
// `speed` is the list's choice: 0 while its empty first entry is selected.
Outcome generate(int speed, const std::string& levels, const std::string& multiplier,
                 const std::string& format, const std::string& name)
{
    if (xptable::speed_factor(speed) == 0)
        return refused(teksty::utf8::kBrakSzybkosci);
    const xptable::FieldNumber lv = xptable::read_field_number(levels);
    if (lv.status != xptable::FieldStatus::Ok)
        return refused(teksty::utf8::kZleLevele);
    const xptable::FieldNumber mn = xptable::read_field_number(multiplier);
    if (mn.status != xptable::FieldStatus::Ok)
        return refused(teksty::utf8::kZlyMnoznik);
    const auto chosen = xptable::format_from_name(format);
    if (!chosen)
        return refused(teksty::utf8::kBladTabeli);
    if (xptable::check_array_name(name, *chosen) != xptable::NameStatus::Ok)
        return refused(teksty::utf8::kZlaNazwa);

    const xptable::TableRequest table{speed, lv.value, mn.value};
    xptable::TextRequest request;
    request.table = table;
    request.format = *chosen;
    request.name = name;
    request.version = XP_VERSION;

    Outcome o;
    const xptable::TableResult text = xptable::build_text(request, g_text);
    if (text.status != xptable::TableStatus::Built)
        return refused(failure_message(text.status));
    o.built = true;
    o.message = teksty::utf8::kTabelaGotowa;
    o.extension = xptable::format_extension(*chosen);
    o.levels = lv.value;
    o.multiplier = mn.value;
    return o;
}

// The curve of a table `generate` has built, drawn after the table is shown
// so a large table appears without waiting for its picture. False when it
// cannot be drawn (memory ran out).
bool plot(int speed, int levels, int multiplier)
{
    return xptable::build_plot({speed, levels, multiplier}, g_svg).status ==
           xptable::TableStatus::Built;
}

// A view of the text (`what` "text") or picture ("svg") just built; valid
// until the next call into the module, so the page decodes it at once.
emscripten::val built(const std::string& what)
{
    const std::string& s = what == "svg" ? g_svg : g_text;
    return emscripten::val(emscripten::typed_memory_view(
        s.size(), reinterpret_cast<const unsigned char*>(s.data())));
}

// Frees what `built` showed, once the page holds its own copy.
void release()
{
    std::string().swap(g_text);
    std::string().swap(g_svg);
}

// Every text by its name, for the page to fill in its labels and messages.
emscripten::val texts()
{
    emscripten::val all = emscripten::val::object();
#define XP_SET(nazwa, tekst) all.set(#nazwa, std::string(teksty::utf8::nazwa));
    XP_TEKSTY(XP_SET)
    XP_TEKSTY_STRONY(XP_SET)
#undef XP_SET
    return all;
}

}  // namespace

EMSCRIPTEN_BINDINGS(exptable)
{
    emscripten::value_object<Outcome>("Outcome")
        .field("built", &Outcome::built)
        .field("message", &Outcome::message)
        .field("extension", &Outcome::extension)
        .field("levels", &Outcome::levels)
        .field("multiplier", &Outcome::multiplier);
    emscripten::function("generate", &generate);
    emscripten::function("plot", &plot);
    emscripten::function("built", &built);
    emscripten::function("release", &release);
    emscripten::function("texts", &texts);
}
