#include "design_file.h"

#include "input.h"
#include "design/design.h"

#include <string>

namespace exptable {
namespace {

// The design's fields the command line left out, in `o`. Options that
// replace a group replace all of it: ends given drop the design's speed and
// multiplier, a multiplier or target drops its ends, another curve drops its
// parameter.
void fill_in(const xptable::Design& d, Options& o)
{
    const bool ends_given = o.first || o.last;
    const bool scale_given = o.speed || o.multiplier || o.target;
    if (!ends_given) {
        if (!o.speed && d.speed && !(d.first && scale_given))
            o.speed = std::string(xptable::speed_name(*d.speed));
        if (!o.multiplier && !o.target && d.multiplier)
            o.multiplier = d.multiplier;
    }
    if (!scale_given) {
        if (!o.first && d.first)
            o.first = static_cast<std::int32_t>(*d.first);
        if (!o.last && d.last)
            o.last = static_cast<std::int32_t>(*d.last);
    }
    if (!o.levels && !o.max_level && d.levels)
        o.levels = d.levels;
    const xptable::Curve curve = d.curve.value_or(xptable::Curve::Quadratic);
    if (!o.curve)
        o.curve = std::string(xptable::curve_name(curve));
    if (chosen_curve(o) == curve) {
        if (!o.exponent && d.exponent)
            o.exponent = d.exponent;
        if (!o.growth && d.growth)
            o.growth = d.growth;
        if (!o.formula_text && d.formula) {
            o.formula_text = d.formula->text;
            o.formula = d.formula->parsed;
        }
    }
    if (!o.round && d.round)
        o.round = d.round;
    if (!o.earn_text && d.earn) {
        o.earn_text = d.earn->text;
        o.earn = d.earn->parsed;
    }
    if (!o.name && d.name)
        o.name = d.name;
    // The design's semicolon goes where a semicolon can go; given on the
    // command line it is checked as ever.
    if (!o.semicolon && d.semicolon)
        o.semicolon_from_design = true;
}

}  // namespace

int apply_design(Options& o)
{
    const std::string where = *o.design == "-" ? "standard input" : shown(*o.design);
    if (o.from) {
        say("--design does not go with --from: the one makes a table, the other reads one");
        return kUsage;
    }
    std::string text;
    const ReadResult read = read_input(*o.design, xptable::kDesignTextMax, "--design", text);
    if (!read.ok) {
        say(read.message);
        return kUsage;
    }
    const xptable::DesignResult r = xptable::read_design(text);
    if (r.status != xptable::DesignStatus::Ok) {
        say("--design " + where + ": " + xptable::describe(r, xptable::Language::English));
        return kUsage;
    }
    fill_in(r.design, o);
    return kWritten;
}

}  // namespace exptable
