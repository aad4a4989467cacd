// The page's side of the core: the window's Generate chain with the page's
// extra fields, every text in both languages, the plot and the exact rows
// for the plot's tip, exported through embind.
//
// Outcomes name their texts (message and detail) by key, with the numbers
// apart, so the page can show them again in the other language.
#include "exp_table.h"
#include "field_number.h"
#include "formats.h"
#include "plot.h"
#include "texts_pl.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

using emscripten::val;

// The last text and picture built, until the page has read them out through
// a view (see `built`). Passing a table of tens of MB as a bound std::string
// would copy it into an unchecked allocation; a view costs no memory at all.
std::string g_text;
std::string g_svg;
// The table on screen: the plot, its tip and its description read it.
xptable::TableRequest g_shown{};
bool g_has_shown = false;

bool polish(const std::string& lang)
{
    return lang == "pl";
}

xptable::PlotLabels plot_labels(const std::string& lang)
{
    return xptable::plot_labels(polish(lang) ? xptable::Language::Polish : xptable::Language::English);
}

// What Generate says: a message key, the field at fault, and a detail key
// with its numbers (as digits; the page groups the large ones).
class Outcome {
public:
    Outcome() : o_(val::object()), params_(val::object())
    {
        o_.set("built", false);
        o_.set("field", std::string());
        o_.set("detail", std::string());
        o_.set("params", params_);
    }
    Outcome& message(const char* key) { o_.set("message", std::string(key)); return *this; }
    Outcome& field(const char* id) { o_.set("field", std::string(id)); return *this; }
    Outcome& detail(const char* key) { o_.set("detail", std::string(key)); return *this; }
    Outcome& param(const char* name, const std::string& v) { params_.set(name, v); return *this; }
    Outcome& param(const char* name, std::uint64_t v) { return param(name, std::to_string(v)); }
    Outcome& param(const char* name, std::int64_t v) { return param(name, std::to_string(v)); }
    Outcome& param(const char* name, int v) { return param(name, std::to_string(v)); }
    Outcome& set(const char* name, val v) { o_.set(name, std::move(v)); return *this; }
    val done() { return o_; }

private:
    val o_;
    val params_;
};

#define KEY(name) #name

val refused(const char* message, const char* field, const char* detail = "")
{
    Outcome o;
    return o.message(message).field(field).detail(detail).done();
}

val whole_range(const char* message, const char* field, std::int64_t min, std::int64_t max,
                bool may_be_empty = false)
{
    Outcome o;
    o.message(message).field(field).param("min", min).param("max", max);
    o.detail(may_be_empty ? KEY(kSzczegolLiczbaLubPuste) : KEY(kSzczegolLiczba));
    return o.done();
}

// The same for a one-decimal field, its range in tenths.
val decimal_range(const char* message, const char* field, int min, int max)
{
    Outcome o;
    o.message(message).field(field).detail(KEY(kSzczegolDziesietna));
    o.param("min", xptable::tenths_text(min)).param("max", xptable::tenths_text(max));
    return o.done();
}

std::string field(const val& fields, const char* name)
{
    const val v = fields[name];
    return v.isString() ? v.as<std::string>() : std::string();
}

// A decimal field in tenths within [min, max]; 0 when it is not.
int read_decimal(const std::string& text, int min, int max)
{
    const xptable::FieldNumber n = xptable::read_tenths(text, max);
    return n.status == xptable::FieldStatus::Ok && n.value >= min ? n.value : 0;
}

// A table over the limit marks the field to change: the multiplier when a
// smaller one passes with these levels, else the levels (both when neither
// alone is enough). The detail never offers "at most 0 levels".
val table_failure(const xptable::TextRequest& request, const xptable::TableResult& r)
{
    using xptable::TableStatus;
    Outcome o;
    o.field("levels");
    if (r.status == TableStatus::OverLimit) {
        const std::int32_t most_multiplier = xptable::max_passing_multiplier(request.table);
        const std::int64_t most_levels = xptable::max_passing_levels(request.table);
        const char* detail = KEY(kSzczegolLimit);
        if (most_multiplier > 0) {
            o.field("multiplier");
            if (most_levels < 1)
                detail = KEY(kSzczegolLimitMnoznik);
        } else if (most_levels < 1) {
            o.set("also", val(std::string("multiplier")));
            detail = KEY(kSzczegolLimitOba);
        } else {
            detail = KEY(kSzczegolLimitLevele);
        }
        o.message(KEY(kBladTabeli))
            .detail(detail)
            .param("level", r.failed_level)
            .param("value", r.failed_value)
            .param("limit", xptable::kLimit)
            .param("levels", most_levels)
            .param("multiplier", static_cast<std::int64_t>(most_multiplier));
        // The closing entry is written as the cap, so "level N" of N levels
        // needs a word of explanation.
        if (r.failed_level == request.table.levels)
            o.set("extra", val(std::string(KEY(kSzczegolZamykajacy))));
    } else if (r.status == TableStatus::TooLarge) {
        o.message(KEY(kZaMaloPamieci)).param("size", r.text_size);
        if (r.text_size > xptable::kTextBudget)
            o.detail(KEY(kSzczegolRozmiar))
                .param("budget", xptable::kTextBudget >> 20)
                .param("levels", static_cast<std::int64_t>(xptable::max_fitting_levels(request.table)));
        else
            o.detail(KEY(kSzczegolPamiec));
    } else {
        o.message(KEY(kBladTabeli));
    }
    return o.done();
}

const char* name_detail(xptable::NameStatus status)
{
    switch (status) {
    case xptable::NameStatus::Empty: return KEY(kSzczegolNazwaPusta);
    case xptable::NameStatus::TooLong: return KEY(kSzczegolNazwaDluga);
    case xptable::NameStatus::Keyword: return KEY(kSzczegolNazwaSlowo);
    case xptable::NameStatus::TooLongForInclude: return KEY(kSzczegolNazwaInc);
    default: return KEY(kSzczegolNazwaZnak);
    }
}

// The window's chain, in its order: speed, levels, multiplier (not when a
// target chooses it), then the page's fields (curve parameters, round,
// target, format, name), then the table. Every field is the text as typed;
// `speed` is the list's value, "0" while its empty first entry is chosen.
val generate(const val& fields)
{
    const int speed = std::atoi(field(fields, "speed").c_str());
    if (xptable::speed_factor(speed) == 0)
        return refused(KEY(kBrakSzybkosci), "speed", KEY(kSzczegolSzybkosc));
    const xptable::FieldNumber lv = xptable::read_field_number(field(fields, "levels"));
    if (lv.status != xptable::FieldStatus::Ok)
        return whole_range(KEY(kZleLevele), "levels", 0, xptable::kFieldMax);
    const std::string target_text = field(fields, "target");
    const bool by_target = !target_text.empty();
    xptable::FieldNumber mn{xptable::FieldStatus::Ok, 1};
    if (!by_target) {
        mn = xptable::read_field_number(field(fields, "multiplier"));
        if (mn.status != xptable::FieldStatus::Ok)
            return whole_range(KEY(kZlyMnoznik), "multiplier", 0, xptable::kFieldMax);
    }

    xptable::TableRequest table{speed, lv.value, mn.value};
    const auto curve = xptable::curve_from_name(field(fields, "curve"));
    if (!curve)
        return refused(KEY(kZlaKrzywa), "curve");
    table.curve = *curve;
    if (table.curve == xptable::Curve::Power) {
        table.exponent = read_decimal(field(fields, "exponent"), xptable::kExponentMin,
                                      xptable::kExponentMax);
        if (table.exponent == 0)
            return decimal_range(KEY(kZlyWykladnik), "exponent", xptable::kExponentMin,
                                 xptable::kExponentMax);
    } else if (table.curve == xptable::Curve::Exponential) {
        table.growth = read_decimal(field(fields, "growth"), xptable::kGrowthMin,
                                    xptable::kGrowthMax);
        if (table.growth == 0)
            return decimal_range(KEY(kZlyWzrost), "growth", xptable::kGrowthMin,
                                 xptable::kGrowthMax);
    }
    const std::string round_text = field(fields, "round");
    if (!round_text.empty()) {
        const xptable::FieldNumber r = xptable::read_field_number(round_text);
        if (r.status != xptable::FieldStatus::Ok || r.value < 1 || r.value > xptable::kRoundMax)
            return whole_range(KEY(kZleZaokraglenie), "round", 1, xptable::kRoundMax, true);
        table.round = r.value;
    }
    if (by_target) {
        const xptable::FieldNumber t = xptable::read_field_number(target_text);
        if (t.status != xptable::FieldStatus::Ok || t.value < 1 ||
            static_cast<std::uint64_t>(t.value) > xptable::kTargetMax)
            return whole_range(KEY(kZlyCel), "target", 1,
                               static_cast<std::int64_t>(xptable::kTargetMax), true);
        const xptable::TargetResult found = xptable::multiplier_for_target(
            table, static_cast<std::uint64_t>(t.value));
        Outcome o;
        o.message(KEY(kCelNieosiagalny)).field("target");
        switch (found.status) {
        case xptable::TargetStatus::Found: table.multiplier = found.multiplier; break;
        case xptable::TargetStatus::TooFewLevels: return o.detail(KEY(kSzczegolCelLevele)).done();
        case xptable::TargetStatus::OverLimit:
            return o.detail(KEY(kSzczegolCelLimit))
                .param("levels", static_cast<std::int64_t>(table.levels))
                .param("max", found.most_levels)
                .done();
        case xptable::TargetStatus::BelowFirst:
            return o.detail(KEY(kSzczegolCelMaly))
                .param("xp", found.last_xp)
                .param("target", static_cast<std::int64_t>(t.value))
                .done();
        default: return o.done();
        }
    }

    const auto format = xptable::format_from_name(field(fields, "format"));
    if (!format)
        return refused(KEY(kZlyFormat), "format");
    // The name is part of the Pawn forms only: JSON and CSV do not use it.
    const std::string name = xptable::uses_name(*format) ? field(fields, "name")
                                                          : std::string(xptable::kDefaultName);
    const xptable::NameStatus name_status = xptable::check_array_name(name, *format);
    if (name_status != xptable::NameStatus::Ok) {
        Outcome o;
        o.message(KEY(kZlaNazwa)).field("name").detail(name_detail(name_status)).param("name", name);
        return o.done();
    }

    // "};" is the plain array's choice; the include always ends that way.
    table.semicolon = *format == xptable::Format::Pawn && field(fields, "semicolon") == "1";

    xptable::TextRequest request;
    request.table = table;
    request.format = *format;
    request.name = name;
    request.version = XP_VERSION;
    const xptable::TableResult text = xptable::build_text(request, g_text);
    if (text.status != xptable::TableStatus::Built)
        return table_failure(request, text);
    g_shown = table;
    g_has_shown = true;
    Outcome o;
    o.message(KEY(kTabelaGotowa));
    o.set("built", val(true));
    o.set("extension", val(std::string(xptable::format_extension(*format))));
    o.set("multiplier", val(std::to_string(table.multiplier)));
    o.set("levels", val(table.levels));
    return o.done();
}

// The curve of the table on screen, `width` pixels wide, with the labels
// of `lang`; drawn after the table is shown so a large table appears without
// waiting for its picture. False when it cannot be drawn (memory ran out).
bool plot(int width, const std::string& lang)
{
    if (!g_has_shown)
        return false;
    const xptable::PlotLabels labels = plot_labels(lang);
    xptable::PlotOptions options;
    options.width = width;  // build_plot keeps it within its range
    options.labels = &labels;
    return xptable::build_plot(g_shown, g_svg, options).status == xptable::TableStatus::Built;
}

// What level `level` of the table on screen needs, exactly as its text says
// (the plot may be drawn from a sample); -1 outside the table.
double row(double level)
{
    if (!g_has_shown || !(level >= 0) || level >= g_shown.levels)
        return -1;
    const std::uint64_t v = xptable::row_value(g_shown, static_cast<std::uint64_t>(level));
    return v == xptable::kHuge ? -1 : static_cast<double>(v);
}

// The plot's title line for the table on screen, in `lang`.
std::string title(const std::string& lang)
{
    return g_has_shown ? xptable::plot_title(g_shown, plot_labels(lang)) : std::string();
}

// A view of the text (`what` "text") or picture ("svg") just built; valid
// until the next call into the module, so the page decodes it at once.
val built(const std::string& what)
{
    const std::string& s = what == "svg" ? g_svg : g_text;
    return val(emscripten::typed_memory_view(s.size(),
                                             reinterpret_cast<const unsigned char*>(s.data())));
}

// Frees what `built` showed, once the page holds its own copy.
void release()
{
    std::string().swap(g_text);
    std::string().swap(g_svg);
}

// Every text by its name in `lang` ("pl" or "en"), for the page's labels,
// messages and details.
val texts(const std::string& lang)
{
    val all = val::object();
    if (polish(lang)) {
#define XP_SET(nazwa, polski, angielski) all.set(#nazwa, std::string(teksty::utf8::nazwa));
        XP_TEKSTY(XP_SET)
        XP_TEKSTY_STRONY(XP_SET)
        XP_TEKSTY_WYKRESU(XP_SET)
#undef XP_SET
    } else {
#define XP_SET(nazwa, polski, angielski) all.set(#nazwa, std::string(teksty::en::nazwa));
        XP_TEKSTY(XP_SET)
        XP_TEKSTY_STRONY(XP_SET)
        XP_TEKSTY_WYKRESU(XP_SET)
#undef XP_SET
    }
    return all;
}

}  // namespace

EMSCRIPTEN_BINDINGS(exptable)
{
    emscripten::function("generate", &generate);
    emscripten::function("plot", &plot);
    emscripten::function("row", &row);
    emscripten::function("title", &title);
    emscripten::function("built", &built);
    emscripten::function("release", &release);
    emscripten::function("texts", &texts);
}
