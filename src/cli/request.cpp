/*
 * Builds the core's requests from options already read. The table's source is one of three: rows
 * brought in, a shape between two chosen ends, or a shape scaled by speed and multiplier. Nothing
 * is checked here: the level count and the last end are taken straight from their optionals, so
 * the caller must have made sure they are set.
 */
#include "request.h"

#include "checks.h"

#include <memory>
#include <utility>

namespace exptable {
namespace {

// The parsed formula alone decides whether there is an expression; its text just goes along, empty
// if unset.
std::optional<xptable::Expression> earn_of(const Options& o)
{
    if (!o.earn)
        return std::nullopt;
    return xptable::Expression{.parsed = o.earn, .text = o.earn_text.value_or("")};
}

xptable::Shape shape_of(const Options& o)
{
    // Quadratic leaves the switch for the final return, which also gives a value outside the
    // enumeration a shape.
    switch (chosen_curve(o)) {
    case xptable::Curve::Quadratic: break;
    case xptable::Curve::Linear: return xptable::shape::Linear{};
    case xptable::Curve::Power: return xptable::shape::Power{.exponent = o.exponent.value_or(0)};
    case xptable::Curve::Exponential:
        return xptable::shape::Exponential{.growth = o.growth.value_or(0)};
    case xptable::Curve::Formula:
        return xptable::shape::Formula{{.parsed = o.formula, .text = o.formula_text.value_or("")}};
    }
    return xptable::shape::Quadratic{};
}

xptable::TableRequest imported_request(std::vector<std::uint32_t> rows,
                                       std::optional<xptable::Expression> earn)
{
    // Counted before the rows are moved away; taken from `rows` inside the braces after the move,
    // the count would be lost. The rows sit behind a shared pointer to const, so copies of the
    // request share them.
    const auto levels = static_cast<std::int32_t>(rows.size());
    return {.source = xptable::Imported{.rows = std::make_shared<const std::vector<std::uint32_t>>(
                                            std::move(rows))},
            .levels = levels,
            .earn = std::move(earn)};
}

}  // namespace

xptable::TableRequest make_request(const Options& o, std::vector<std::uint32_t>* from)
{
    if (from) {
        // Empties the caller's vector. The level count comes from the rows, and the options for
        // levels, rounding and shape play no part.
        xptable::TableRequest request = imported_request(std::move(*from), earn_of(o));
        request.semicolon = o.semicolon;
        return request;
    }
    xptable::Source source;
    // `first` alone selects this source, so `last` must be set whenever `first` is.
    if (o.first) {
        source = xptable::Between{.shape = shape_of(o),
                                  .first = static_cast<std::uint32_t>(*o.first),
                                  .last = static_cast<std::uint32_t>(*o.last)};
    } else {
        // A multiplier left out here is one --target chooses later.
        const xptable::Scale scale = chosen_scale(o);
        source = xptable::Scaled{.shape = shape_of(o),
                                 .speed = scale.speed,
                                 .multiplier = scale.multiplier.value_or(1)};
    }
    return {.source = std::move(source),
            .levels = *o.levels,
            .round = o.round.value_or(0),
            .earn = earn_of(o),
            .semicolon = o.semicolon || o.semicolon_from_design};
}

// The level count is that of the compared rows and may differ from the request's; the earn
// expression is copied from it.
xptable::TableRequest compared_request(std::vector<std::uint32_t> rows,
                                       const xptable::TableRequest& request)
{
    xptable::TableRequest compared = imported_request(std::move(rows), request.earn);
    compared.work = request.work;  // one command, one budget
    return compared;
}

xptable::TextRequest text_request(const xptable::TableRequest& request, xptable::Format format,
                                  std::string_view name)
{
    return {.table = request, .format = format, .name = name, .version = EXPTABLE_VERSION};
}

// Format, name and version stay at TextRequest's own defaults.
xptable::TextRequest pawn_request(const xptable::TableRequest& request)
{
    return {.table = request};
}

}  // namespace exptable
