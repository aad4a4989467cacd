// The page's side of the core: the window's Generate chain with the page's
// extra fields, a pasted table read in, every text in both languages, the
// plot (with a pinned table to compare), and the exact rows and hours for
// the plot's tip, exported through embind.
//
// Outcomes name their texts (message and detail) by key, with the numbers
// apart, so the page can show them again in the other language; the core's
// own sentences come in both languages at once.
#include "table/exp_table.h"
#include "table/field_number.h"
#include "writers/formats.h"
#include "writers/name_clashes.h"
#include "writers/target.h"
#include "advice/advice.h"
#include "formula/formula.h"
#include "table/hours.h"
#include "table/scale.h"
#include "writers/plot.h"
#include "import/table_import.h"
#include "migrate/migrate.h"
#include "migrate/migrate_writers.h"
#include "texts/escaped.h"
#include "texts/texts.h"
#include "page_texts.h"
#include "design/design.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// The last text and picture built, until the page has read them out through
// a view (see `built`). Passing a table of tens of MB as a bound std::string
// would copy it into an unchecked allocation; a view costs no memory at all.
std::string g_text;
std::string g_svg;
// A table the page reads back: its rows worked out once (a formula's are
// walked, not worked out again for every move of the pointer) and, with an
// earn, its hours.
struct Held {
    xptable::TableRequest request{};
    bool has = false;
    std::unique_ptr<xptable::TableRows> rows;
    std::unique_ptr<xptable::Hours> hours;

    void hold(const xptable::TableRequest& r, std::unique_ptr<xptable::Hours> h)
    {
        request = r;
        request.work = nullptr;  // Generate's budget is spent; each later call has its own
        has = true;
        rows.reset();
        hours = std::move(h);
    }
    // Row `level`, -1 outside the table.
    double row(double level)
    {
        if (!has || !(level >= 0) || level >= request.levels)
            return -1;
        if (!rows)
            rows = std::make_unique<xptable::TableRows>(request);
        const std::uint64_t v = (*rows)(static_cast<std::uint64_t>(level));
        return v == xptable::kHuge ? -1 : static_cast<double>(v);
    }
};

// The table on screen: the plot, its tip and its description read it; and
// the table pinned to compare with it.
Held g_shown;
Held g_pinned;

// The page's "pl" or "en"; anything else reads as English.
xptable::Language language(const std::string& lang)
{
    return lang == "pl" ? xptable::Language::Polish : xptable::Language::English;
}

xptable::PlotLabels plot_labels(const std::string& lang)
{
    return xptable::plot_labels(language(lang));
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
    // A refusal of the core's, worded by its describe in both languages;
    // the page picks its own.
    template <class Why>
    Outcome& said(const Why& why)
    {
        val both = val::object();
        both.set("pl", sentence(describe(why, xptable::Language::Polish)));
        both.set("en", sentence(describe(why, xptable::Language::English)));
        params_.set("what", both);
        return detail("kSzczegolTekst");
    }
    Outcome& set(const char* name, val v) { o_.set(name, std::move(v)); return *this; }
    val done() { return o_; }

private:
    // "column 9: expected ')'" as "Column 9: expected ')'."
    static std::string sentence(std::string text)
    {
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        if (!text.empty() && text.back() != '.')
            text += '.';
        return text;
    }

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

// The same for a decimal field, its range in hundredths.
val decimal_range(const char* message, const char* field, int min, int max)
{
    Outcome o;
    o.message(message).field(field).detail(KEY(kSzczegolDziesietna));
    o.param("min", xptable::decimal_text(min)).param("max", xptable::decimal_text(max));
    return o.done();
}

std::string field(const val& fields, const char* name)
{
    const val v = fields[name];
    return v.isString() ? v.as<std::string>() : std::string();
}

// A decimal field in hundredths within [min, max]; 0 when it is not.
int read_decimal(const std::string& text, int min, int max)
{
    const xptable::FieldNumber n = xptable::read_hundredths(text, max);
    return n.status == xptable::FieldStatus::Ok && n.value >= min ? n.value : 0;
}

bool formula_shaped(const xptable::TableRequest& table)
{
    const xptable::Shape* shape = xptable::shape_of(table);
    return shape && std::holds_alternative<xptable::shape::Formula>(*shape);
}

// A row the table cannot have, said with its level and values, as exptable
// says it; the field marked is the one to change.
val refusal_outcome(const xptable::TableRequest& table, const xptable::Advice& advice)
{
    using xptable::RowRefusal;
    const RowRefusal& why = advice.outcome.refusal;
    // The field a failure marks: where the rows come from.
    const char* shape_field = xptable::imported(table) ? "paste"
                              : formula_shaped(table)  ? "formula"
                                                       : "curve";
    Outcome o;
    o.message(KEY(kBladWiersza)).param("level", why.level);
    switch (why.kind) {
    case RowRefusal::Negative:
        o.field(shape_field).detail(KEY(kSzczegolUjemny)).param("value", why.value);
        break;
    case RowRefusal::NotRising:
        o.field(shape_field)
            .detail(KEY(kSzczegolNieRosnie))
            .param("value", why.value)
            .param("before", why.level - 1)
            .param("previous", why.previous);
        if (xptable::between(table)) {
            if (advice.smallest_last != 0)
                o.field("last").set("extra", val(std::string(KEY(kSzczegolPodniesOstatni))))
                    .param("smallest", advice.smallest_last);
            else if (!advice.work_ran_out)  // not known, rather than said wrongly
                o.set("extra", val(std::string(KEY(kSzczegolKrzywaNieRosnie))));
        }
        break;
    case RowRefusal::FlatShape: o.field(shape_field).detail(KEY(kSzczegolKrzywaPlaska)); break;
    case RowRefusal::Formula: o.field(shape_field).said(why); break;
    case RowRefusal::EarnNotPositive:
    case RowRefusal::Earn:
    case RowRefusal::TooManyHours:
        o.message(KEY(kBladGodzin)).field("earn").said(why);
        break;
    default: o.message(KEY(kBladTabeli)); break;
    }
    return o.done();
}

// A table that fails marks the field to change: the multiplier when a
// smaller one passes with these levels, else the levels (both when neither
// alone is enough). The detail never offers "at most 0 levels".
val table_failure(const xptable::TextRequest& request, const xptable::TableResult& r)
{
    using xptable::TableStatus;
    const xptable::TableRequest& table = request.table;
    const xptable::Advice advice = xptable::advise(request, r);
    Outcome o;
    o.field(xptable::imported(table) ? "paste" : "levels");
    if (r.status == TableStatus::Refused)
        return refusal_outcome(table, advice);
    if (r.status == TableStatus::OverLimit && xptable::between(table)) {
        // The closing entry follows the curve past the last level; a level
        // of the table itself is over only where rounding lifted it.
        o.message(KEY(kBladWiersza))
            .field("last")
            .detail(advice.closing_entry ? KEY(kSzczegolLimitKonce) : KEY(kSzczegolLimitKonceLevel))
            .param("level", r.failed_level)
            .param("value", r.failed_value)
            .param("limit", xptable::kLimit);
    } else if (r.status == TableStatus::OverLimit) {
        const char* detail = KEY(kSzczegolLimit);
        if (advice.work_ran_out) {
            detail = KEY(kSzczegolBudzetRady);
            o.set("also", val(std::string("multiplier")));
        } else if (advice.first_level_over) {
            o.field("formula");
            detail = KEY(kSzczegolPierwszyLevel);
        } else if (advice.most_multiplier > 0) {
            o.field("multiplier");
            if (advice.most_levels < 1)
                detail = KEY(kSzczegolLimitMnoznik);
        } else if (advice.most_levels < 1) {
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
            .param("levels", advice.most_levels)
            .param("multiplier", static_cast<std::int64_t>(advice.most_multiplier))
            .param("levelsAtOne", advice.most_levels_at_one)
            .param("budget", static_cast<std::uint64_t>(xptable::formula::Budget::kDefaultWork));
        // The closing entry is written as the cap, so "level N" of N levels
        // needs a word of explanation.
        if (advice.closing_entry)
            o.set("extra", val(std::string(KEY(kSzczegolZamykajacy))));
    } else if (r.status == TableStatus::TooLarge) {
        o.message(KEY(kZaMaloPamieci)).param("size", r.text_size);
        if (advice.work_ran_out)
            o.detail(KEY(kSzczegolBudzetRady))
                .param("budget", static_cast<std::uint64_t>(xptable::formula::Budget::kDefaultWork));
        else if (r.text_size > xptable::kTextBudget || !advice.size_exact)
            // Never "at most 0 levels"; for a paste, the entries that fit.
            o.detail(advice.fitting_levels < 1        ? KEY(kSzczegolRozmiarBezLiczby)
                     : xptable::imported(table)       ? KEY(kSzczegolRozmiarWpisy)
                     : advice.size_exact              ? KEY(kSzczegolRozmiar)
                                                      : KEY(kSzczegolRozmiarPonad))
                .param("budget", xptable::kTextBudget >> 20)
                .param("levels", static_cast<std::int64_t>(advice.fitting_levels));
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

// A formula typed into `id`: null, with `refusal` the outcome, when it cannot
// be read; exptable's words in the page's language.
std::shared_ptr<const xptable::formula::Formula> read_formula(const std::string& text, const char* id,
                                                              const char* message, val& refusal)
{
    xptable::formula::ReadError error;
    auto formula = xptable::formula::read(text, error);
    if (!formula) {
        Outcome o;
        refusal = o.message(message)
                      .field(id)
                      .said(error)
                      .done();
    }
    return formula;
}

// The earn field, empty for none; false with `refusal` set when it cannot be read.
bool read_earn(const val& fields, xptable::TableRequest& table, val& refusal)
{
    const std::string text = field(fields, "earn");
    if (text.empty())
        return true;
    auto earn = read_formula(text, "earn", KEY(kZlyZarobek), refusal);
    if (!earn)
        return false;
    table.earn = xptable::Expression{.parsed = std::move(earn), .text = text};
    return true;
}

// The chosen ends, instead of a speed, multiplier and target, around
// `shape`; false with `refusal` set when they do not make a table.
bool read_ends(const val& fields, xptable::Shape shape, xptable::TableRequest& table, val& refusal)
{
    xptable::Between ends{.shape = std::move(shape)};
    const std::string first_text = field(fields, "first");
    const std::string last_text = field(fields, "last");
    const auto limit = static_cast<std::int64_t>(xptable::kLimit);
    if (!first_text.empty()) {
        const xptable::FieldNumber a = xptable::read_field_number(first_text);
        if (a.status != xptable::FieldStatus::Ok || a.value < 1 || a.value > limit - 1) {
            refusal = whole_range(KEY(kZlyPierwszy), "first", 1, limit - 1, true);
            return false;
        }
        ends.first = static_cast<std::uint32_t>(a.value);
    }
    if (!last_text.empty()) {
        const xptable::FieldNumber b = xptable::read_field_number(last_text);
        if (b.status != xptable::FieldStatus::Ok || b.value < 2 || b.value > limit) {
            refusal = whole_range(KEY(kZlyOstatni), "last", 2, limit, true);
            return false;
        }
        ends.last = static_cast<std::uint32_t>(b.value);
    }
    if (first_text.empty() || last_text.empty()) {
        refusal = refused(KEY(kBrakKonca), first_text.empty() ? "first" : "last", KEY(kSzczegolKonce));
        return false;
    }
    table.source = std::move(ends);
    // Each field is in its own range; whether they go together is the core's.
    const std::optional<xptable::FieldProblem> problem = xptable::check_request(table);
    if (problem && problem->field == xptable::Field::Last) {
        Outcome o;
        refusal = o.message(KEY(kZlyOstatni)).field("last").detail(KEY(kSzczegolOstatniWiekszy))
                      .param("first", problem->min - 1).done();
        return false;
    }
    if (problem && problem->field == xptable::Field::Levels) {
        Outcome o;
        refusal = o.message(KEY(kZleLevele)).field("levels").detail(KEY(kSzczegolKonceLevele))
                      .param("levels", table.levels).done();
        return false;
    }
    return true;
}

// The format and the array's name; `name` is what the Pawn forms write.
// `design`: the table is saved as a design.
bool read_format(const val& fields, const std::string& typed_name, bool design,
                 xptable::Format& format, std::string& name, val& refusal)
{
    const auto f = xptable::format_from_name(field(fields, "format"));
    if (!f) {
        refusal = refused(KEY(kZlyFormat), "format");
        return false;
    }
    format = *f;
    // The name is part of the Pawn forms only: JSON and CSV do not use it,
    // but a design saved keeps it, checked as the Pawn array's.
    name = xptable::uses_name(format) || design ? typed_name : std::string(xptable::kDefaultName);
    const xptable::NameStatus status =
        xptable::check_array_name(name, design ? xptable::Format::Pawn : format);
    if (status != xptable::NameStatus::Ok) {
        Outcome o;
        o.message(KEY(kZlaNazwa)).field("name").param("name", name);
        if (status == xptable::NameStatus::Clashes)
            o.said(*xptable::find_name_clash(name));
        else
            o.detail(name_detail(status));
        refusal = o.done();
        return false;
    }
    return true;
}

// Builds the text and, with an earn, the hours; the table is then the one on
// screen. The hours are worked out whatever the form, since the plot and
// its tip show them.
val build(xptable::TableRequest table, xptable::Format format, const std::string& name,
          bool design = false)
{
    // "};" is the plain array's choice; the include always ends that way. A
    // design saved keeps it for the array made from it.
    table.semicolon = table.semicolon && (format == xptable::Format::Pawn || design);
    xptable::TextRequest request;
    request.table = table;
    request.format = format;
    request.name = name;
    request.version = XP_VERSION;
    const xptable::TableResult text = xptable::build_text(request, g_text);
    if (text.status != xptable::TableStatus::Built)
        return table_failure(request, text);
    std::unique_ptr<xptable::Hours> hours;
    if (table.earn) {
        try {
            hours = std::make_unique<xptable::Hours>(xptable::hours_for(table));
        } catch (const std::bad_alloc&) {
            std::string().swap(g_text);
            return refused(KEY(kZaMaloPamieci), xptable::imported(table) ? "paste" : "levels");
        }
        if (hours->result.status != xptable::TableStatus::Built) {
            std::string().swap(g_text);
            return table_failure(request, hours->result);
        }
    }
    g_shown.hold(table, std::move(hours));
    Outcome o;
    o.message(KEY(kTabelaGotowa));
    o.set("built", val(true));
    o.set("extension", val(std::string(xptable::format_extension(format))));
    const xptable::Scaled* scaled = xptable::scaled(table);
    o.set("multiplier", val(std::to_string(scaled ? scaled->multiplier : 0)));
    o.set("levels", val(table.levels));
    o.set("name", val(name));
    // exptable's warnings for a table that is surely not what was meant.
    if (scaled) {
        if (table.levels == 0)
            o.detail(KEY(kUwagaBezLeveli));
        else if (scaled->multiplier == 0)
            o.detail(KEY(kUwagaMnoznikZero));
        else if (table.levels == 1)
            o.detail(KEY(kUwagaJedenLevel));
    }
    return o.done();
}

// The window's chain, in its order: speed, levels, multiplier (not when a
// target chooses it), then the page's fields (curve parameters, round,
// target or the chosen ends, the earn, format, name), then the table. Every
// field is the text as typed; `speed` is the list's value, "0" while its
// empty first entry is chosen. Either end filled in sets the table by its
// ends: the speed, multiplier and target are then not read.
val generate(const val& fields)
{
    const bool by_ends = !field(fields, "first").empty() || !field(fields, "last").empty();
    const int speed = std::atoi(field(fields, "speed").c_str());
    if (!by_ends && xptable::speed_factor(speed) == 0)
        return refused(KEY(kBrakSzybkosci), "speed", KEY(kSzczegolSzybkosc));
    xptable::FieldNumber lv = xptable::read_field_number(field(fields, "levels"));
    // The designer's count: the highest level reached, so one level more.
    const bool max_level = field(fields, "count") == "max";
    if (lv.status != xptable::FieldStatus::Ok || (max_level && lv.value >= xptable::kFieldMax))
        return whole_range(KEY(kZleLevele), "levels", 0, xptable::kFieldMax - (max_level ? 1 : 0));
    if (max_level)
        ++lv.value;
    const std::string target_text = by_ends ? std::string() : field(fields, "target");
    const bool by_target = !target_text.empty();
    xptable::FieldNumber mn{xptable::FieldStatus::Ok, 1};
    if (!by_target && !by_ends) {
        mn = xptable::read_field_number(field(fields, "multiplier"));
        if (mn.status != xptable::FieldStatus::Ok)
            return whole_range(KEY(kZlyMnoznik), "multiplier", 0, xptable::kFieldMax);
    }

    const auto curve = xptable::curve_from_name(field(fields, "curve"));
    if (!curve)
        return refused(KEY(kZlaKrzywa), "curve");
    xptable::Shape shape;
    val refusal = val::undefined();
    switch (*curve) {
    case xptable::Curve::Quadratic: break;
    case xptable::Curve::Linear: shape = xptable::shape::Linear{}; break;
    case xptable::Curve::Power: {
        const int exponent = read_decimal(field(fields, "exponent"), xptable::kExponentMin,
                                          xptable::kExponentMax);
        if (exponent == 0)
            return decimal_range(KEY(kZlyWykladnik), "exponent", xptable::kExponentMin,
                                 xptable::kExponentMax);
        shape = xptable::shape::Power{.exponent = exponent};
        break;
    }
    case xptable::Curve::Exponential: {
        const int growth = read_decimal(field(fields, "growth"), xptable::kGrowthMin,
                                        xptable::kGrowthMax);
        if (growth == 0)
            return decimal_range(KEY(kZlyWzrost), "growth", xptable::kGrowthMin,
                                 xptable::kGrowthMax);
        shape = xptable::shape::Exponential{.growth = growth};
        break;
    }
    case xptable::Curve::Formula: {
        std::string text = field(fields, "formula");
        auto formula = read_formula(text, "formula", KEY(kZlyWzor), refusal);
        if (!formula)
            return refusal;
        shape = xptable::shape::Formula{{.parsed = std::move(formula), .text = std::move(text)}};
        break;
    }
    }
    xptable::TableRequest table{
        .source = xptable::Scaled{.shape = shape, .speed = speed, .multiplier = mn.value},
        .levels = lv.value,
        .work = std::make_shared<xptable::formula::Budget>()};  // one for this Generate
    const std::string round_text = field(fields, "round");
    if (!round_text.empty()) {
        const xptable::FieldNumber r = xptable::read_field_number(round_text);
        if (r.status != xptable::FieldStatus::Ok || r.value < 1 || r.value > xptable::kRoundMax)
            return whole_range(KEY(kZleZaokraglenie), "round", 1, xptable::kRoundMax, true);
        table.round = r.value;
    }
    if (by_ends && !read_ends(fields, std::move(shape), table, refusal))
        return refusal;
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
        case xptable::TargetStatus::Found:
            table = xptable::with_multiplier(table, static_cast<std::uint64_t>(found.multiplier));
            break;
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
        case xptable::TargetStatus::Refused:
            // Even multiplier 1 has a row the table cannot have: say which.
            return refusal_outcome(table, xptable::advise({.table = table}, found.first));
        default: return o.done();
        }
    }
    if (!read_earn(fields, table, refusal))
        return refusal;

    const bool design = field(fields, "design") == "1";
    xptable::Format format;
    std::string name;
    if (!read_format(fields, field(fields, "name"), design, format, name, refusal))
        return refusal;
    table.semicolon = field(fields, "semicolon") == "1";
    return build(table, format, name, design);
}

// A table pasted in (a Pawn array, exptable's CSV or JSON) made the one on
// screen, in the form's format, with its earn and semicolon. The array keeps
// its own name unless `fields.nameGiven` says the name field was typed; the
// name field also picks one of several arrays.
val load(const std::string& text, const val& fields)
{
    const std::string typed_name = field(fields, "name");
    xptable::ImportResult imported = xptable::import_table(text);
    if (imported.status == xptable::ImportStatus::SeveralArrays) {
        xptable::ImportResult picked = xptable::import_table(text, typed_name);
        if (picked.status != xptable::ImportStatus::NoSuchArray)
            imported = std::move(picked);
    }
    if (imported.status != xptable::ImportStatus::Ok) {
        Outcome o;
        o.message(KEY(kZlaWklejona))
            .field("paste")
            .said(imported);
        if (imported.status == xptable::ImportStatus::SeveralArrays) {
            o.set("also", val(std::string("name")));
            o.set("extra", val(std::string(KEY(kSzczegolWybierzTablice))));
        }
        return o.done();
    }
    const auto levels = static_cast<std::int32_t>(imported.rows.size());
    xptable::TableRequest table{
        .source = xptable::Imported{
            .rows = std::make_shared<const std::vector<std::uint32_t>>(std::move(imported.rows)),
            .name = imported.name},
        .levels = levels,
        .work = std::make_shared<xptable::formula::Budget>()};  // one for this Generate
    val refusal = val::undefined();
    if (!read_earn(fields, table, refusal))
        return refusal;
    const bool name_given = fields["nameGiven"].isTrue();
    const std::string name = name_given || imported.name.empty() ? typed_name : imported.name;
    xptable::Format format;
    std::string used;
    // A design is saved from the form's fields, never from a pasted table.
    if (!read_format(fields, name, false, format, used, refusal))
        return refusal;
    table.semicolon = field(fields, "semicolon") == "1";
    val built = build(table, format, used);
    built.set("arrayName", val(imported.name));
    return built;
}

// The curve of the table on screen, `width` pixels wide, with the labels
// of `lang`, and the pinned table dashed beside it; drawn after the table is
// shown so a large table appears without waiting for its picture. False
// when it cannot be drawn (memory ran out).
bool plot(int width, const std::string& lang)
{
    if (!g_shown.has)
        return false;
    const xptable::PlotLabels labels = plot_labels(lang);
    xptable::PlotOptions options;
    options.width = width;  // build_plot keeps it within its range
    options.labels = &labels;
    // One budget for this picture, the pinned table's walk included.
    xptable::TableRequest shown = g_shown.request;
    xptable::TableRequest pinned = g_pinned.request;
    shown.work = std::make_shared<xptable::formula::Budget>();
    pinned.work = shown.work;
    options.compare = g_pinned.has ? &pinned : nullptr;
    try {
        if (xptable::build_plot(shown, g_svg, options).status == xptable::TableStatus::Built)
            return true;
        // Without the comparison rather than no picture.
        options.compare = nullptr;
        return g_pinned.has &&
               xptable::build_plot(shown, g_svg, options).status == xptable::TableStatus::Built;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// What level `level` of the table on screen (or the pinned one) needs,
// exactly as its text says (the plot may be drawn from a sample); -1 outside
// the table or when it cannot be read.
double row(double level)
{
    try {
        return g_shown.row(level);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

double pinned_row(double level)
{
    try {
        return g_pinned.row(level);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// The hours of play for level `level` of the table on screen and the total
// to reach it, as "312.50"; null without an earn.
val hours(double level)
{
    const xptable::Hours* h = g_shown.has ? g_shown.hours.get() : nullptr;
    if (!h || !(level >= 0) || level >= static_cast<double>(h->each.size()))
        return val::null();
    const auto at = static_cast<std::size_t>(level);
    val out = val::object();
    out.set("each", xptable::hundredths_text(h->each[at]));
    out.set("total", xptable::hundredths_text(h->total[at]));
    return out;
}

// The plot's title line for the table on screen (or the pinned one), in `lang`.
std::string title(const std::string& lang)
{
    return g_shown.has ? xptable::plot_title(g_shown.request, plot_labels(lang)) : std::string();
}

std::string pinned_title(const std::string& lang)
{
    return g_pinned.has ? xptable::plot_title(g_pinned.request, plot_labels(lang)) : std::string();
}

// Keeps the table on screen to compare the next ones with; false when
// there is none.
bool pin()
{
    if (g_shown.has)
        g_pinned.hold(g_shown.request, nullptr);
    return g_shown.has;
}

void unpin()
{
    g_pinned = Held{};
}

// ---- Players from an old table --------------------------------------------

// The table on screen's rows (levels 0..N-1), the new table of a migration;
// false when there is none or a row cannot be read.
bool shown_rows(std::vector<std::uint32_t>& rows)
{
    if (!g_shown.has)
        return false;
    rows.reserve(static_cast<std::size_t>(g_shown.request.levels));
    for (std::int32_t level = 0; level < g_shown.request.levels; ++level) {
        const double v = g_shown.row(level);
        if (v < 0)
            return false;
        rows.push_back(static_cast<std::uint32_t>(v));
    }
    return true;
}

// A typed value in a message, as exptable shows it: quoted, cut after 40
// characters, nothing in it that could pass for something else.
std::string in_quotes(std::string_view value)
{
    constexpr std::size_t kMax = 40;
    return "'" + xptable::escaped(value.substr(0, kMax)) + (value.size() > kMax ? "..." : "") + "'";
}

// The refusal of a typed SQL name in exptable's words: {name} and {example}
// filled in by the page.
const char* sql_name_detail(xptable::SqlNameStatus status)
{
    switch (status) {
    case xptable::SqlNameStatus::Empty: return KEY(kSqlNazwaPusta);
    case xptable::SqlNameStatus::TooLong: return KEY(kSqlNazwaDluga);
    case xptable::SqlNameStatus::Ours: return KEY(kSqlNazwaNasza);
    default: return KEY(kSqlNazwaZnak);
    }
}

// The old table (`text`, with `args.array` picking one of several arrays)
// moved to the table on screen. `args.want` says what comes back:
// "levels" (each old level's old and new points, at most `args.max` of
// them), "total" (`args.total` migrated), "sql" (the script, in `built`'s
// text) or "inc" (the include with NAME_FromOld, in `built`'s text). Every
// refusal names its field and its words by key, as Generate's do.
// The old table last read: every action of the section reads it, and it is
// read again only when its text or array changes.
xptable::ImportResult g_old{.status = xptable::ImportStatus::NoTable};

void keep_old(const std::string& text, const std::string& array)
{
    g_old = xptable::import_table(text, array);
}

val migrate(const val& args)
{
    const xptable::ImportResult& old = g_old;
    if (old.status != xptable::ImportStatus::Ok) {
        Outcome o;
        o.message(KEY(kMigracjaZlaStara)).field("old-paste").said(old);
        return o.done();
    }
    std::vector<std::uint32_t> rows;
    try {
        if (!shown_rows(rows))
            return refused(KEY(kMigracjaBrakNowej), "generate");
    } catch (const std::bad_alloc&) {
        return refused(KEY(kZaMaloPamieci), "generate");
    }
    const xptable::MigrationCheck check = xptable::check_migration(old.rows, rows);
    if (check.status != xptable::MigrationStatus::Ok) {
        Outcome o;
        o.message(KEY(kMigracjaNieDaSie)).field("old-paste").said(check);
        return o.done();
    }

    const std::string want = field(args, "want");
    Outcome o;
    o.set("built", val(true));
    o.set("levels", val(static_cast<double>(old.rows.size())));
    if (want == "levels") {
        const double max = args["max"].isNumber() ? args["max"].as<double>() : 0;
        const std::size_t count =
            std::min(old.rows.size(), static_cast<std::size_t>(std::max(0.0, max)));
        val olds = val::array();
        val news = val::array();
        for (std::size_t l = 0; l < count; ++l) {
            olds.call<void>("push", std::to_string(old.rows[l]));
            news.call<void>("push", std::to_string(xptable::migrate_points(old.rows, rows, old.rows[l])));
        }
        o.set("old", olds);
        o.set("new", news);
        return o.done();
    }
    if (want == "total") {
        // One line of the points reader: exptable's rule for what a whole
        // number is, with its words for one that is not.
        const std::string total = field(args, "total");
        std::string out;
        const xptable::PointsResult r =
            total.find_first_of("\r\n") == std::string::npos
                ? xptable::migrate_point_lines(total, old.rows, rows, out)
                : xptable::PointsResult{.status = xptable::PointsStatus::NotWhole,
                                        .line = 1,
                                        .value = total.substr(0, 40)};
        if (r.status != xptable::PointsStatus::Ok || r.count != 1) {
            Outcome refusal;
            refusal.message(KEY(kMigracjaZlaSuma)).field("old-total");
            refusal.param("value", in_quotes(r.value));
            return refusal
                .detail(r.status == xptable::PointsStatus::OutOfRange ? KEY(kMigracjaSumaZakres)
                        : r.value.empty()                             ? KEY(kMigracjaSumaPusta)
                                                                      : KEY(kMigracjaSumaNieLiczba))
                .done();
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        o.set("total", val(out));
        return o.done();
    }
    if (want == "sql") {
        const std::string dialect_name = field(args, "dialect");
        const std::optional<xptable::SqlDialect> dialect = xptable::sql_dialect_from_name(dialect_name);
        if (!dialect) {
            Outcome refusal;
            refusal.message(KEY(kSqlZlyDialekt)).field("sql-dialect").param("name", in_quotes(dialect_name));
            return refusal.detail(KEY(kSqlDialekty)).done();
        }
        for (const auto& [id, example] : {std::pair{"sql-table", "players"}, std::pair{"sql-column", "xp"}}) {
            const std::string name = field(args, id == std::string("sql-table") ? "table" : "column");
            const xptable::SqlNameStatus status = xptable::check_sql_name(name);
            if (status != xptable::SqlNameStatus::Ok) {
                Outcome refusal;
                refusal.message(KEY(kSqlZlaNazwa)).field(id).param("name", in_quotes(name));
                refusal.param("example", std::string(example)).param("max", static_cast<int>(xptable::kSqlNameMax));
                return refusal.detail(sql_name_detail(status)).done();
            }
        }
        g_text = xptable::migration_sql(old.rows, rows, *dialect, field(args, "table"),
                                        field(args, "column"), XP_VERSION);
        return o.done();
    }
    // The include of the table on screen with the old table's lookups, as
    // exptable --format inc --migrate-from writes it.
    const std::string name = field(args, "name");
    xptable::TextRequest request;
    request.table = g_shown.request;
    request.table.work = std::make_shared<xptable::formula::Budget>();
    request.format = xptable::Format::Include;
    request.name = name;
    request.version = XP_VERSION;
    const xptable::TableResult r = xptable::build_text(request, g_text);
    if (r.status != xptable::TableStatus::Built) {
        std::string().swap(g_text);
        return table_failure(request, r);
    }
    g_text += xptable::pawn_migration_functions(name, old.rows);
    return o.done();
}

// A view of the text (`what` "text") or picture ("svg") just built; valid
// until the next call into the module, so the page decodes it at once.
val built(const std::string& what)
{
    const std::string& s = what == "svg" ? g_svg : g_text;
    return val(emscripten::typed_memory_view(s.size(),
                                             reinterpret_cast<const unsigned char*>(s.data())));
}

// A design file read into the form's fields, as the form holds them: what
// the file leaves out is what the core's request for it (and so exptable
// --design) takes.
val open_design(const std::string& text)
{
    const xptable::DesignResult r = xptable::read_design(text);
    if (r.status != xptable::DesignStatus::Ok) {
        Outcome o;
        return o.message(KEY(kZlyProjekt)).field("design-file").said(r).done();
    }
    const xptable::Design& d = r.design;
    const xptable::TableRequest request = xptable::design_request(d);
    const xptable::Between* ends = xptable::between(request);
    // Under chosen ends the speed and multiplier are not read: they hold what
    // the design makes without its ends, for when an end is cleared.
    xptable::Design without_ends = d;
    without_ends.first.reset();
    without_ends.last.reset();
    const xptable::TableRequest scaled = ends ? xptable::design_request(without_ends) : request;
    const xptable::Scaled& scale = std::get<xptable::Scaled>(scaled.source);
    val f = val::object();
    const auto number = [](auto v) { return v ? std::to_string(*v) : std::string(); };
    f.set("speed", std::to_string(scale.speed));
    f.set("levels", number(d.levels));
    f.set("count", std::string("levels"));
    f.set("multiplier", std::to_string(scale.multiplier));
    f.set("target", std::string());
    f.set("first", ends ? std::to_string(ends->first) : std::string());
    f.set("last", ends ? std::to_string(ends->last) : std::string());
    f.set("curve", std::string(xptable::curve_name(xptable::curve_of(*xptable::shape_of(request)))));
    if (d.exponent)
        f.set("exponent", xptable::decimal_text(*d.exponent));
    if (d.growth)
        f.set("growth", xptable::decimal_text(*d.growth));
    if (d.formula)
        f.set("formula", d.formula->text);
    f.set("round", number(d.round));
    f.set("earn", d.earn ? d.earn->text : std::string());
    f.set("name", d.name.value_or(std::string("LevelXP")));
    f.set("semicolon", std::string(d.semicolon ? "1" : ""));
    Outcome o;
    return o.set("built", val(true)).set("fields", f).done();
}

// The speed and multiplier a link gives the form where it names neither, as
// exptable takes the same options: `link` holds the fields the link names
// (curve, speed, multiplier, target, first, last), as named there. A field
// named counts as given whatever its text: generate reads and checks the
// text, and the page shows it as named.
val link_scale(const val& link)
{
    const auto named = [&](const char* name) { return link[name].isString(); };
    const auto number = [&](const char* name) {
        return xptable::read_field_number(field(link, name)).value;  // 0 when it does not read
    };
    xptable::ScaleGiven given;
    if (named("speed"))
        given.speed = xptable::speed_from_name(field(link, "speed"));
    if (named("multiplier"))
        given.multiplier = number("multiplier");
    if (named("target"))
        given.target = static_cast<std::uint64_t>(number("target"));
    if (named("first"))
        given.first = static_cast<std::uint32_t>(number("first"));
    if (named("last"))
        given.last = static_cast<std::uint32_t>(number("last"));
    const xptable::Scale scale = xptable::scale_of(
        xptable::curve_from_name(field(link, "curve")).value_or(xptable::Curve::Quadratic), given);
    val s = val::object();
    s.set("speed", std::to_string(scale.speed));
    s.set("multiplier", scale.multiplier ? std::to_string(*scale.multiplier) : std::string());
    return s;
}

// The refusal of a design file over the reader's cap, said before it is read.
val design_too_large()
{
    Outcome o;
    return o.message(KEY(kZlyProjekt))
        .field("design-file")
        .said(xptable::DesignResult{.status = xptable::DesignStatus::TooLarge})
        .done();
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
    const xptable::Language in = language(lang);
#define XP_SET(nazwa, polski, angielski) all.set(#nazwa, std::string(XP_PICK(in, nazwa)));
    XP_PAGE_TEXTS(XP_SET)
#undef XP_SET
    return all;
}

// The core's caps on a text read in, in bytes, so the page refuses a longer
// paste or file before reading it: the importer's and the design reader's.
val caps()
{
    val c = val::object();
    c.set("paste", static_cast<double>(xptable::kImportTextMax));
    c.set("design", static_cast<double>(xptable::kDesignTextMax));
    return c;
}

}  // namespace

EMSCRIPTEN_BINDINGS(exptable)
{
    emscripten::function("generate", &generate);
    emscripten::function("load", &load);
    emscripten::function("plot", &plot);
    emscripten::function("row", &row);
    emscripten::function("pinnedRow", &pinned_row);
    emscripten::function("hours", &hours);
    emscripten::function("title", &title);
    emscripten::function("pinnedTitle", &pinned_title);
    emscripten::function("pin", &pin);
    emscripten::function("unpin", &unpin);
    emscripten::function("built", &built);
    emscripten::function("release", &release);
    emscripten::function("texts", &texts);
    emscripten::function("migrate", &migrate);
    emscripten::function("keepOld", &keep_old);
    emscripten::function("openDesign", &open_design);
    emscripten::function("designTooLarge", &design_too_large);
    emscripten::function("linkScale", &link_scale);
    emscripten::function("caps", &caps);
}
