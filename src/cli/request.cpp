#include "request.h"

#include <memory>
#include <utility>

namespace exptable {
namespace {

xptable::TableRequest imported_request(std::vector<std::uint32_t> rows)
{
    xptable::TableRequest request{0, static_cast<std::int32_t>(rows.size()), 0};
    request.curve = xptable::Curve::Imported;
    request.imported = std::make_shared<const std::vector<std::uint32_t>>(std::move(rows));
    return request;
}

}  // namespace

xptable::TableRequest make_request(const Options& o, std::vector<std::uint32_t>* from)
{
    if (from) {
        xptable::TableRequest request = imported_request(std::move(*from));
        request.earn = o.earn;
        request.earn_text = o.earn_text.value_or("");
        request.semicolon = o.semicolon;
        return request;
    }
    const int speed = o.speed ? xptable::speed_from_name(*o.speed) : int{xptable::kNormal};
    xptable::TableRequest request{speed, *o.levels, o.multiplier.value_or(1)};
    request.curve = chosen_curve(o);
    request.formula = o.formula;
    request.formula_text = o.formula_text.value_or("");
    request.earn = o.earn;
    request.earn_text = o.earn_text.value_or("");
    if (o.first) {
        request.speed = 0;
        request.multiplier = 0;
        request.first = static_cast<std::uint32_t>(*o.first);
        request.last = static_cast<std::uint32_t>(*o.last);
    }
    if (o.exponent)
        request.exponent = *o.exponent;
    if (o.growth)
        request.growth = *o.growth;
    request.round = o.round.value_or(0);
    request.semicolon = o.semicolon;
    return request;
}

xptable::TableRequest compared_request(std::vector<std::uint32_t> rows,
                                       const xptable::TableRequest& request)
{
    xptable::TableRequest compared = imported_request(std::move(rows));
    compared.earn = request.earn;
    compared.earn_text = request.earn_text;
    return compared;
}

xptable::TableRequest with_multiplier(const xptable::TableRequest& request, std::int32_t multiplier)
{
    xptable::TableRequest changed = request;
    changed.multiplier = multiplier;
    return changed;
}

xptable::TextRequest text_request(const xptable::TableRequest& request, xptable::Format format,
                                  std::string_view name)
{
    return {request, format, name, EXPTABLE_VERSION};
}

xptable::TextRequest pawn_request(const xptable::TableRequest& request)
{
    return {request};
}

}  // namespace exptable
