// What a table is asked to be: where its rows come from, and what stays
// beside them whatever the source (levels, rounding, the earn formula, the
// semicolon). Every front end builds one and checks it with check_request.
#pragma once

#include "limits/limits.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace xptable {

namespace formula {
class Formula;  // a formula read by formula::read (formula/formula.h)
struct Budget;  // the work evaluations may spend (formula/formula.h)
}

// Speeds as the window's list numbers them (its `tryb`).
enum Speed : int { kFast = 1, kNormal = 2, kSlow = 3 };

// A formula as read, and its text as given: the JSON form, the include's
// first line and the plot's title show the text.
struct Expression {
    std::shared_ptr<const formula::Formula> parsed;
    std::string text;
};

// The shape of the curve. MF is the multiplier times the speed's factor;
// row i needs, before rounding to significant digits:
namespace shape {
struct Quadratic {};    // i * i * MF (the window's table)
struct Linear {};       // i * MF
struct Power {          // MF * i^P, rounded half up
    int exponent = 200;  // P in hundredths, kExponentMin..kExponentMax
};
struct Exponential {    // MF * ((1 + G/100)^i - 1) / (G/100), rounded half up
    int growth = 1000;   // G in hundredths of a percent, kGrowthMin..kGrowthMax
};
struct Formula {        // MF * the formula at level = i, rounded half up
    Expression expression;
};
}  // namespace shape
using Shape = std::variant<shape::Quadratic, shape::Linear, shape::Power, shape::Exponential,
                           shape::Formula>;

// The shapes by name, in Shape's order.
enum class Curve { Quadratic, Linear, Power, Exponential, Formula };
Curve curve_of(const Shape& shape) noexcept;

// Decimal parameters are held in hundredths: exponent 250 is P = 2.5,
// growth 1050 is G = 10.5 %.
inline constexpr int kExponentMin = 100;
inline constexpr int kExponentMax = 400;
inline constexpr int kGrowthMin = 100;
inline constexpr int kGrowthMax = 10000;
inline constexpr int kRoundMax = 9;

// Where the rows come from: one alternative a kind.
struct Scaled {  // the shape times a speed's factor and a multiplier
    Shape shape;
    int speed = kNormal;
    std::int32_t multiplier = 0;  // 0..kFieldMax
};
struct Between {  // the shape stretched so level 1 needs `first`, the last level `last`
    Shape shape;
    std::uint32_t first = 1;  // 1..kLimit - 1
    std::uint32_t last = 2;   // first + 1..kLimit
};
struct Imported {  // rows brought in: 0..levels-1 as read, entry 0 being 0
    std::shared_ptr<const std::vector<std::uint32_t>> rows;
    std::string name;  // the array's own name, empty when it had none
};
using Source = std::variant<Scaled, Between, Imported>;

// One request flows unchanged to every writer and the plot.
struct TableRequest {
    Source source;
    std::int32_t levels = 0;  // 0..kFieldMax; the table has levels + 1 rows
    int round = 0;            // 1..kRoundMax significant digits; 0 keeps every digit
    // Points a player earns per hour at a level, for the hours it takes.
    std::optional<Expression> earn;
    // The Pawn array's text ends in "};" instead of the window's "}".
    bool semicolon = false;
    // The work one command may spend, shared by every walk, search and piece
    // of advice made for it (a copy of the request shares it too); null: each
    // walk has a budget of its own.
    std::shared_ptr<formula::Budget> work;
};

// The shape, where the rows have one (not for rows brought in).
const Shape* shape_of(const TableRequest& request) noexcept;
// The source when it is of that kind, else null.
inline const Scaled* scaled(const TableRequest& r) noexcept { return std::get_if<Scaled>(&r.source); }
inline const Between* between(const TableRequest& r) noexcept { return std::get_if<Between>(&r.source); }
inline const Imported* imported(const TableRequest& r) noexcept { return std::get_if<Imported>(&r.source); }

// A field of a request, as a front end names it to the user.
enum class Field { Speed, Levels, Multiplier, Exponent, Growth, Formula, First, Last, Round, Rows };

// The first field of a request that is out of range, and its range (for
// Formula and Rows, that it is missing or does not match the levels).
struct FieldProblem {
    Field field;
    std::int64_t min = 0;
    std::int64_t max = 0;
};

// Whether the request's speed, numbers and shape are in range: nullopt when
// they are, else the first field that is not.
std::optional<FieldProblem> check_request(const TableRequest& request) noexcept;

}  // namespace xptable
