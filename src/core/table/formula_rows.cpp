// Rows from a formula, and rows between chosen ends: exact values from the
// formula language, asked for in order so its sums carry from row to row.
#include "table/table_rows.h"

#include "table/field_number.h"
#include "formula/formula.h"

#include <string>

namespace xptable::rows {
namespace {

using formula::Int;
using formula::Real;

// The curve's own shape as a formula, at MF = 1: between chosen ends only
// its shape matters, so exponential's constant factor and offset are left out.
std::shared_ptr<const formula::Formula> shape_of(const TableRequest& request)
{
    std::string text;
    switch (request.curve) {
    case Curve::Quadratic: text = "level^2"; break;
    case Curve::Linear: text = "level"; break;
    case Curve::Power: text = "level^" + tenths_text(request.exponent); break;
    case Curve::Exponential: text = "(1 + " + tenths_text(request.growth) + "/100)^level"; break;
    case Curve::Formula: return request.formula;
    case Curve::Imported: return nullptr;
    }
    formula::ReadError error;
    return formula::read(text, error);
}

std::uint64_t capped(const Int& v)
{
    return v > Int(kValueCap) ? kHuge : static_cast<std::uint64_t>(v);
}

void refuse(RowRefusal& refusal, const formula::Refusal& why)
{
    refusal.kind = RowRefusal::Formula;
    refusal.level = why.level;
    refusal.detail_en = formula::describe(why, false);
    refusal.detail_pl = formula::describe(why, true);
}

// Entry i, 1 <= i <= levels (the closing one last), from exact values; row 0
// is 0. Negative rows and rows no larger than the one before are refused:
// a player would skip a level.
class FormulaSource final : public OrderedSource {
public:
    explicit FormulaSource(const TableRequest& request)
        : shape_(shape_of(request)),
          levels_(static_cast<std::uint64_t>(request.levels)),
          first_(request.first),
          last_(request.last),
          mf_(static_cast<std::int64_t>(request.multiplier) * speed_factor(request.speed))
    {
    }

    std::uint64_t next(std::uint64_t level, RowRefusal& refusal) override
    {
        const bool ends = first_ != 0;
        if (level == 0 || (!ends && mf_ == 0))
            return 0;
        Int row;
        try {
            if (!evaluator_)
                evaluator_ = std::make_unique<formula::Evaluator>(shape_, budget_);
            row = ends ? between_ends(level) : formula::round_half_up(level, [&](int bits) {
                return Real(mf_) * evaluator_->value(level, bits);
            });
        } catch (const formula::Refusal& why) {
            refuse(refusal, why);
            return 0;
        }
        if (row < 0) {
            refusal.kind = RowRefusal::Negative;
            refusal.level = level;
            refusal.value = row.str();
            return 0;
        }
        if (row <= before_ && level < levels_) {
            refusal.kind = RowRefusal::NotRising;
            refusal.level = level;
            refusal.value = row.str();
            refusal.previous = before_.str();
            return 0;
        }
        before_ = row;
        return capped(row);
    }

private:
    // A + (B - A) (f(i) - f(1)) / (f(levels - 1) - f(1)), half up.
    Int between_ends(std::uint64_t level)
    {
        return formula::round_half_up(level, [&](int bits) {
            if (bits != ends_bits_) {
                // Their own evaluator: sums carry only in rising order.
                formula::Evaluator ends(shape_, budget_);
                f_first_ = ends.value(1, bits);
                f_last_ = ends.value(levels_ - 1, bits);
                ends_bits_ = bits;
            }
            const Real a(static_cast<std::int64_t>(first_));
            const Real span(static_cast<std::int64_t>(last_) - static_cast<std::int64_t>(first_));
            if (level == 1)
                return a;
            if (level == levels_ - 1)
                return Real(static_cast<std::int64_t>(last_));
            return a + span * (evaluator_->value(level, bits) - f_first_) / (f_last_ - f_first_);
        });
    }

    std::shared_ptr<const formula::Formula> shape_;
    std::uint64_t levels_;
    std::uint32_t first_, last_;
    std::int64_t mf_;
    formula::Budget budget_;
    std::unique_ptr<formula::Evaluator> evaluator_;
    Int before_ = 0;
    int ends_bits_ = 0;
    Real f_first_, f_last_;
};

}  // namespace

std::unique_ptr<OrderedSource> formula_source(const TableRequest& request)
{
    return std::make_unique<FormulaSource>(request);
}

}  // namespace xptable::rows
