// Requests as the tests write them: most are a shape scaled by a speed and a
// multiplier, and formulas come as their text.
#pragma once

#include "formula/formula.h"
#include "table/request.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

// The formula read from `text`, with the text; null when it does not read,
// so a test can ask for a bad one too.
inline xptable::Expression read_expression(const std::string& text)
{
    xptable::formula::ReadError error;
    return {xptable::formula::read(text, error), text};
}

inline xptable::Shape formula_shape(const std::string& text)
{
    return xptable::shape::Formula{read_expression(text)};
}

// The window's table when no shape is given: quadratic.
inline xptable::TableRequest scaled_table(int speed, std::int32_t levels, std::int32_t multiplier,
                                          xptable::Shape shape = {})
{
    return {.source = xptable::Scaled{.shape = std::move(shape), .speed = speed,
                                      .multiplier = multiplier},
            .levels = levels};
}

// The multiplier of a scaled table, to change in place.
inline std::int32_t& multiplier_of(xptable::TableRequest& request)
{
    return std::get<xptable::Scaled>(request.source).multiplier;
}
