// Rows from a formula, and rows between chosen ends: exact values from the
// formula language, asked for in order so its sums carry from row to row.
#include "table/table_rows.h"

#include "table/field_number.h"
#include "formula/fast_eval.h"
#include "formula/formula.h"
#include "formula/whole_text.h"
#include "formula/real_ops.h"

#include <algorithm>
#include <limits>
#include <string>

namespace xptable::rows {
namespace {

using formula::Int;
using formula::Real;

// The curve's own shape as a formula, at MF = 1: between chosen ends only
// its shape matters, so exponential's constant factor and offset are left out.
struct ShapeFormula {
    std::shared_ptr<const formula::Formula> operator()(const shape::Quadratic&) const { return read("level^2"); }
    std::shared_ptr<const formula::Formula> operator()(const shape::Linear&) const { return read("level"); }
    std::shared_ptr<const formula::Formula> operator()(const shape::Power& p) const
    {
        return read("level^" + decimal_text(p.exponent));
    }
    std::shared_ptr<const formula::Formula> operator()(const shape::Exponential& e) const
    {
        return read("(1 + " + decimal_text(e.growth) + "/100)^level");
    }
    std::shared_ptr<const formula::Formula> operator()(const shape::Formula& f) const
    {
        return f.expression.parsed;
    }

    static std::shared_ptr<const formula::Formula> read(const std::string& text)
    {
        formula::ReadError error;
        return formula::read(text, error);
    }
};

std::shared_ptr<const formula::Formula> shape_formula(const TableRequest& request)
{
    const Shape* shape = shape_of(request);
    return shape ? std::visit(ShapeFormula{}, *shape) : nullptr;
}

// MF of a scaled shape; 0 between chosen ends, which have none.
std::int64_t scale_of(const TableRequest& request)
{
    const Scaled* s = scaled(request);
    return s ? static_cast<std::int64_t>(s->multiplier) * speed_factor(s->speed) : 0;
}

std::uint64_t capped(const Int& v)
{
    return v > Int(kValueCap) ? kHuge : static_cast<std::uint64_t>(v);
}

void refuse(RowRefusal& refusal, const formula::Refusal& why)
{
    refusal.kind = RowRefusal::Formula;
    refusal.level = why.level;
    refusal.formula_refusal = why;
}

// Entry i, 1 <= i <= levels (the closing one last), from exact values; row 0
// is 0. Negative rows and rows no larger than the one before are refused:
// a player would skip a level.
class FormulaSource final : public OrderedSource {
public:
    explicit FormulaSource(const TableRequest& request)
        : shape_(shape_formula(request)),
          levels_(static_cast<std::uint64_t>(request.levels)),
          ends_(between(request) != nullptr),
          first_(ends_ ? between(request)->first : 0),
          last_(between(request) ? between(request)->last : 0),
          mf_(scale_of(request)),
          own_budget_(request.work ? nullptr : std::make_shared<formula::Budget>()),
          budget_(request.work ? *request.work : *own_budget_)
    {
    }

    std::uint64_t next(std::uint64_t level, RowRefusal& refusal) override
    {
        if (level == 0 || (!ends_ && mf_ == 0))
            return 0;
        std::int64_t quick = 0;
        const Quick q = quick_row(level, quick);
        // The usual row: settled, and rising from a short one before it.
        if (q == Quick::Settled && before_short_ && quick > before64_) {
            before64_ = quick;
            return static_cast<std::uint64_t>(quick) > kValueCap ? kHuge
                                                                 : static_cast<std::uint64_t>(quick);
        }
        return checked_row(level, q, quick, refusal);
    }

    std::size_t next_block(std::uint64_t level, std::size_t count, std::uint64_t most, std::uint64_t* out,
                           RowRefusal& refusal) override
    {
        if (level == 0 || (!ends_ && mf_ == 0)) {
            // Row 0 alone, so that the rows after it come in blocks.
            out[0] = next(level, refusal);
            return 1;
        }
        if (ends_ || !before_short_) {
            // next()'s rows, without a call a row.
            for (std::size_t k = 0; k < count; ++k) {
                std::int64_t quick = 0;
                const Quick q = quick_row(level + k, quick);
                if (q == Quick::Settled && before_short_ && quick > before64_) {
                    before64_ = quick;
                    out[k] = static_cast<std::uint64_t>(quick) > kValueCap ? kHuge
                                                                            : static_cast<std::uint64_t>(quick);
                } else {
                    out[k] = checked_row(level + k, q, quick, refusal);
                    if (refusal.kind != RowRefusal::None)
                        return k + 1;
                }
                if (out[k] > most)
                    return k + 1;
            }
            return count;
        }
        if (!fast_)
            fast_ = std::make_unique<formula::FastEvaluator>(shape_, budget_);
        // Rows the filter settles, each above the one before, as next()
        // takes them; the last one worked out is finished as next() would.
        static_assert(sizeof(std::int64_t) == sizeof(std::uint64_t));
        auto* const rows = reinterpret_cast<std::int64_t*>(out);
        const auto highest = static_cast<std::int64_t>(std::min<std::uint64_t>(most, kValueCap));
        Quick q = Quick::Settled;
        const std::size_t n = fast_->rows(level, count, mf_, before64_, highest, rows, q, quick_refusal_);
        const std::int64_t quick = q == Quick::Settled ? rows[n - 1] : 0;
        if (n > 1)
            before64_ = rows[n - 2];
        if (q == Quick::Settled && quick > before64_) {
            before64_ = quick;
            out[n - 1] = static_cast<std::uint64_t>(quick) > kValueCap ? kHuge : static_cast<std::uint64_t>(quick);
        } else {
            out[n - 1] = checked_row(level + n - 1, q, quick, refusal);
        }
        return n;
    }

private:
    using Quick = formula::FastEvaluator::Row;

    // The row from the fast filter, kept apart from the exact side's work
    // so that the usual row pays for none of it.
    [[gnu::always_inline]] inline Quick quick_row(std::uint64_t level, std::int64_t& out)
    {
        if (!fast_)
            fast_ = std::make_unique<formula::FastEvaluator>(shape_, budget_);
        if (!ends_)
            return fast_->row(level, mf_, out, quick_refusal_);
        try {
            return fast_row(level, out) ? Quick::Settled : Quick::Exact;
        } catch (const formula::Refusal& why) {
            quick_refusal_ = why;
            return Quick::Refused;
        }
    }

    [[gnu::noinline]] std::uint64_t checked_row(std::uint64_t level, Quick q, std::int64_t quick,
                                                RowRefusal& refusal)
    {
        Int row;
        try {
            if (q == Quick::Refused)
                throw quick_refusal_;
            if (q == Quick::Exact) {
                if (!evaluator_)
                    evaluator_ = std::make_unique<formula::Evaluator>(shape_, budget_);
                row = ends_ ? between_ends(level) : formula::round_half_up(level, [&](int bits) {
                    return counted(formula::multiply(Real(mf_), evaluator_->value(level, bits), work_));
                });
            } else {
                row = quick;
            }
        } catch (const formula::Refusal& why) {
            formula::Refusal here = why;
            // The budget ran out in the row's own arithmetic, outside the formula.
            if (here.level == 0 || here.level == formula::kUnknownLevel)
                here.level = level;
            refuse(refusal, here);
            return 0;
        } catch (const FlatShape&) {
            // Not the formula's fault: no rows run from one end to the other.
            refusal.kind = RowRefusal::FlatShape;
            refusal.level = levels_ - 1;
            return 0;
        }
        if (before_short_)
            before_ = before64_;
        if (row < 0) {
            refusal.kind = RowRefusal::Negative;
            refusal.level = level;
            refusal.value = formula::whole_text(row);
            return 0;
        }
        if (row <= before_ && level < levels_) {
            refusal.kind = RowRefusal::NotRising;
            refusal.level = level;
            refusal.value = formula::whole_text(row);
            refusal.previous = formula::whole_text(before_);
            return 0;
        }
        before_ = row;
        before_short_ = row <= Int(std::numeric_limits<std::int64_t>::max());
        if (before_short_)
            before64_ = static_cast<std::int64_t>(row);
        return capped(row);
    }

    static constexpr std::uint64_t kBetweenUnits = 10;

    // The shape has the same value at level 1 and the last level.
    struct FlatShape {};

    // Between chosen ends: the row from the fast filter, when its estimate
    // settles the rounding.
    [[gnu::always_inline]] inline bool fast_row(std::uint64_t level, std::int64_t& out)
    {
        formula::Estimate v, row;
        if (level == 1 || level == levels_ - 1)
            return false;  // the ends themselves, exactly
        if (ends_state_ == 0) {
            // Their own filter: sums carry only in rising order.
            formula::FastEvaluator ends(shape_, budget_);
            ends_state_ = ends.estimate(1, e_first_) && ends.estimate(levels_ - 1, e_last_) &&
                                  formula::fast::subtract(e_last_, e_first_, e_rise_)
                              ? 1
                              : -1;
        }
        const formula::Estimate a = formula::Estimate::whole(first_);
        const formula::Estimate span =
            formula::Estimate::whole(static_cast<std::int64_t>(last_) - static_cast<std::int64_t>(first_));
        formula::Estimate t;
        return ends_state_ == 1 && fast_->estimate(level, v) &&
               formula::fast::subtract(v, e_first_, t) && formula::fast::multiply(span, t, t) &&
               formula::fast::divide(t, e_rise_, t) && formula::fast::add(a, t, row) &&
               formula::fast::half_up(row, out);
    }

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
                const Real rise = f_last_ - f_first_;
                if (rise.is_exact() && rise.fraction().numerator == 0)
                    throw FlatShape{};
            }
            const Real a(static_cast<std::int64_t>(first_));
            const Real span(static_cast<std::int64_t>(last_) - static_cast<std::int64_t>(first_));
            if (level == 1)
                return a;
            if (level == levels_ - 1)
                return Real(static_cast<std::int64_t>(last_));
            // Five exact operations on short fractions, each reduced by a gcd.
            work_.add(kBetweenUnits);
            const Real rise = formula::subtract(evaluator_->value(level, bits), f_first_, work_);
            const Real whole = formula::subtract(f_last_, f_first_, work_);
            return counted(formula::add(
                a, formula::divide(formula::multiply(span, rise, work_), whole, work_), work_));
        });
    }

    // A row's own arithmetic and its rounding (a division as long as the
    // value's numbers), spent from the budget like the formula's.
    Real counted(Real v)
    {
        formula::charge_length(v, work_);
        if (v.is_exact()) {
            const formula::Fraction& f = v.fraction();
            formula::charge_product(static_cast<long long>(formula::bit_length(f.numerator)) +
                                        formula::bit_length(f.denominator),
                                    work_);
        }
        budget_.spend(1 + work_.take());
        return v;
    }

    std::shared_ptr<const formula::Formula> shape_;
    std::uint64_t levels_;
    bool ends_;
    std::uint32_t first_, last_;
    std::int64_t mf_;
    // The command's budget, or one of this walk's own.
    std::shared_ptr<formula::Budget> own_budget_;
    formula::Budget& budget_;
    std::unique_ptr<formula::Evaluator> evaluator_;
    std::unique_ptr<formula::FastEvaluator> fast_;
    int ends_state_ = 0;  // the ends' estimates: 0 not yet, 1 made, -1 not to be had
    formula::Estimate e_first_, e_last_, e_rise_;
    formula::Refusal quick_refusal_{formula::Refusal::Reason::WorkBudget, 0};
    formula::Work work_;
    Int before_ = 0;             // the row before, when it does not fit 64 bits
    std::int64_t before64_ = 0;  // the row before, while it fits
    bool before_short_ = true;
    int ends_bits_ = 0;
    Real f_first_, f_last_;
};

}  // namespace

std::unique_ptr<OrderedSource> formula_source(const TableRequest& request)
{
    return std::make_unique<FormulaSource>(request);
}

}  // namespace xptable::rows
