// Hours of play from exact values: each level's time and the running total,
// rounded half up to hundredths of an hour. Exact rational sums over many
// levels grow huge denominators, so the totals are summed as bounds at a
// fixed precision (exactly, while their denominator stays short), and the
// whole walk is redone at twice the precision when a rounding is not certain.
#include "table/hours.h"

#include "formula/fast_eval.h"
#include "formula/formula.h"
#include "formula/whole_text.h"
#include "table/table_rows.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace xptable {
namespace {

using formula::Int;
using formula::Rational;
using formula::Real;

// An exact running total is kept while its denominator has at most this many
// bits; past that only its bounds are, and an exact half-hundredth there
// would need more precision than there is (a coincidence nobody meets).
constexpr unsigned kExactTotalBits = 256;

// A rounding the bounds at this precision do not settle.
struct Unsettled {};

// Up to six decimals; "..." when digits are left out or the value is known
// only within bounds.
std::string decimal(const Rational& v, bool approximate)
{
    Int n = numerator(v);
    const Int d = denominator(v);
    const bool negative = n < 0;
    if (negative)
        n = -n;
    Int rest = n % d;
    std::string out = (negative ? "-" : "") + formula::whole_text(Int(n / d));
    if (rest == 0 && !approximate)
        return out;
    out += '.';
    for (int k = 0; k < 6 && (rest != 0 || approximate); ++k) {
        rest *= 10;
        out += static_cast<char>('0' + static_cast<int>(rest / d));
        rest %= d;
    }
    if (rest != 0 || approximate)
        out += "...";
    return out;
}

// floor((v + 1/2)) for v = x / 2^bits.
Int half_up(const Int& x, int bits)
{
    return ((x << 1) + (Int(1) << bits)) >> (bits + 1);
}

// Half up from bounds lo <= v * 2^bits <= hi.
std::uint64_t settled(const Int& lo, const Int& hi, int bits)
{
    const Int r = half_up(lo, bits);
    if (lo != hi && half_up(hi, bits) != r)
        throw Unsettled{};
    return static_cast<std::uint64_t>(r);
}

// A bound at 64 bits after the point in two words: high + low / 2^64. With
// short earns (the usual whole numbers) the first walk needs nothing wider.
struct Wide {
    std::uint64_t high = 0, low = 0;

    void add(const Wide& t)
    {
        low += t.low;
        high += t.high + (low < t.low ? 1 : 0);
    }
    std::uint64_t half_up() const { return high + (low >> 63); }
    Int value() const { return (Int(high) << 64) + low; }
};

// floor(n * 2^64 / p) for p < 2^32, 32 bits at a time; `exact` says whether
// nothing was left over.
Wide quotient(std::uint64_t n, std::uint64_t p, bool& exact)
{
    Wide w;
    w.high = n / p;
    std::uint64_t rest = n % p;
    for (int k = 0; k < 2; ++k) {
        const std::uint64_t r = rest << 32;
        w.low = (w.low << 32) | (r / p);
        rest = r % p;
    }
    exact = rest == 0;
    return w;
}

// Work for one row's exact division of `step` by the earn `e` at `bits`
// bits: the quotient's length times the divisor's, in 64-bit words, as the
// evaluator counts a long division (by the sizes of its operands).
std::uint64_t division_units(const Real& e, const Int& step, int bits)
{
    const auto words = [](const Int& x) {
        return static_cast<std::uint64_t>(x == 0 ? 0 : msb(abs(x))) / 64 + 1;
    };
    const Int& top = e.is_exact() ? e.fraction().denominator : e.interval().upper;
    const Int& bottom = e.is_exact() ? e.fraction().numerator : e.interval().lower;
    const std::uint64_t n = words(top) + words(step) + static_cast<std::uint64_t>(bits) / 64 +
                            (e.is_exact() ? 0 : static_cast<std::uint64_t>(e.interval().shift) / 64);
    const std::uint64_t d = words(bottom);
    const std::uint64_t quotient = n > d ? n - d + 1 : 1;
    return 1 + quotient * d * (e.is_exact() ? 1 : 2) / 10;
}

class Walk {
public:
    Walk(const TableRequest& request, const rows::Rows& rows, const HoursSink& sink)
        : earn_(request.earn->parsed),
          varies_(formula::uses_level(*request.earn->parsed)),
          rows_(rows),
          sink_(sink),
          most_(Int(kMostHours) * 100),
          own_budget_(request.work ? nullptr : std::make_shared<formula::Budget>()),
          budget_(request.work ? *request.work : *own_budget_)
    {
    }

    TableResult run()
    {
        TableResult result{TableStatus::Built};
        result.rows_checked = rows_.levels + 1;
        if (rows_.levels < 2)
            return result;
        for (int bits = formula::kFirstPrecision;; bits *= 2) {
            try {
                if (bits == formula::kFirstPrecision && !varies_ && quick())
                    return result;
                walk(bits);
                return result;
            } catch (const Unsettled&) {
                if (bits >= formula::kMaxPrecision) {
                    refuse(result, RowRefusal::Earn, next_, "");
                    result.refusal.bits = bits;
                    return result;
                }
            } catch (const formula::NeedPrecision& need) {
                if (bits >= formula::kMaxPrecision) {
                    refuse_formula(result, formula::Refusal(formula::Refusal::Reason::NotDecided,
                                                            need.level, need.decision, bits));
                    return result;
                }
            } catch (const formula::Refusal& why) {
                refuse_formula(result, why);
                return result;
            } catch (const Refused& refused) {
                result = refused.result;
                return result;
            }
        }
    }

private:
    struct Refused {
        TableResult result;
    };

    static void refuse(TableResult& result, RowRefusal::Kind kind, std::uint64_t level,
                       std::string value)
    {
        result.status = TableStatus::Refused;
        result.rows_checked = level + 1;
        result.refusal = RowRefusal{};
        result.refusal.kind = kind;
        result.refusal.level = level;
        result.refusal.value = std::move(value);
    }

    static void refuse_formula(TableResult& result, const formula::Refusal& why)
    {
        refuse(result, RowRefusal::Earn, why.level, "");
        result.refusal.formula_refusal = why;
    }

    [[noreturn]] static void not_positive(std::uint64_t level, const std::string& value)
    {
        Refused r{TableResult{TableStatus::Refused}};
        refuse(r.result, RowRefusal::EarnNotPositive, level, value);
        throw r;
    }

    [[noreturn]] static void too_many(std::uint64_t level)
    {
        Refused r{TableResult{TableStatus::Refused}};
        refuse(r.result, RowRefusal::TooManyHours, level, "");
        throw r;
    }

    // Where one walk's earns come from: the fast filter while it gives each
    // one as an exact short fraction (the exact evaluator's own, in lowest
    // terms), else the exact evaluator.
    class Earns {
    public:
        Earns(const std::shared_ptr<const formula::Formula>& earn, formula::Budget& budget, bool filtered)
            : exact_(earn, budget)
        {
            if (filtered)
                fast_.emplace(earn, budget);
        }

        Real value(std::uint64_t level, int bits)
        {
            if (fast_) {
                const formula::Estimate* v = fast_->estimated(level);
                if (v != nullptr && v->exact())
                    return v->den == 1 ? Real(v->num) : Real(Rational(v->num, v->den));
                // An earn the filter does not hold exactly at one level
                // seldom does at the next: after the first miss, only the
                // exact side.
                fast_.reset();
            }
            return exact_.value(level, bits);
        }

    private:
        formula::Evaluator exact_;
        std::optional<formula::FastEvaluator> fast_;
    };

    // The earn at `level`, checked to be above 0.
    static Real earn(Earns& earns, std::uint64_t level, int bits)
    {
        const Real e = earns.value(level, bits);
        if (e.is_exact()) {
            if (e.fraction().numerator <= 0)
                not_positive(level, decimal(e.fraction().value(), false));
            return e;
        }
        if (e.interval().lower > 0)
            return e;
        if (e.interval().upper <= 0)
            not_positive(level, decimal(e.upper(), true));
        formula::NeedPrecision need(formula::Decision::Divisor);
        need.level = level;
        throw need;
    }

    void report(std::uint64_t level, std::uint64_t each, std::uint64_t total)
    {
        if (level >= next_) {
            if (sink_)
                sink_(level, each, total);
            next_ = level + 1;
        }
    }

    // A constant exact earn p/q with short numbers: every value in 64 bits,
    // the window's tables stay fast.
    bool quick()
    {
        Earns earns(earn_, budget_, false);
        const Real e = earn(earns, 0, formula::kFirstPrecision);
        if (!e.is_exact())
            return false;
        const formula::Fraction& earned = e.fraction();
        if (earned.numerator >= (Int(1) << 40) || earned.denominator >= (Int(1) << 20))
            return false;
        // Rows are at most 2^30: 200 * step * q and 2 * 100 * row * q stay under 2^58.
        const auto p = static_cast<std::uint64_t>(earned.numerator);
        const auto q = static_cast<std::uint64_t>(earned.denominator);
        const std::uint64_t most = 100 * kMostHours;
        std::uint64_t before = rows_.at(0);
        std::uint64_t sum = 0;  // 100 * total * p
        for (std::uint64_t i = 1; i < rows_.levels; ++i) {
            const std::uint64_t row = rows_.at(i);
            const std::uint64_t step = 100 * (row - before) * q;
            sum += step;
            const std::uint64_t total = (2 * sum + p) / (2 * p);
            if (total > most)
                too_many(i);
            report(i, (2 * step + p) / (2 * p), total);
            before = row;
        }
        return true;
    }

    // One walk with bounds at `bits` bits after the point; throws Unsettled
    // when a rounding needs more.
    void walk(int bits)
    {
        Earns earns(earn_, budget_, varies_);
        Int lo_sum = 0, hi_sum = 0;  // 100 * total * 2^bits, below and above
        Rational exact_sum = 0;
        bool exact = true;
        Real constant;
        std::uint64_t before = rows_.at(0);
        const Int most = most_ << bits;
        // The same bounds in two words while every earn is short.
        bool wide = bits == 64;
        Wide wide_lo, wide_hi;
        const Int short_p = Int(1) << 32, short_q = Int(1) << 20;
        for (std::uint64_t i = 1; i < rows_.levels; ++i) {
            const std::uint64_t row = rows_.at(i);
            const std::uint64_t gained = row - before;
            before = row;
            if (varies_ || i == 1)
                constant = earn(earns, i - 1, bits);
            const Real& e = constant;

            if (wide && e.is_exact() && e.fraction().numerator < short_p &&
                e.fraction().denominator < short_q) {
                // 100 * gained * q < 2^57: the term is n / p hundredths.
                const auto p = static_cast<std::uint64_t>(e.fraction().numerator);
                const std::uint64_t n =
                    100 * gained * static_cast<std::uint64_t>(e.fraction().denominator);
                bool whole = false;
                const Wide term = quotient(n, p, whole);
                wide_lo.add(term);
                wide_hi.add(term);
                if (!whole)
                    wide_hi.add(Wide{0, 1});
                if (exact) {
                    exact_sum += Rational(n, p);
                    exact = msb(denominator(exact_sum)) < kExactTotalBits;
                }
                if (wide_lo.high > 100 * kMostHours)
                    too_many(i);
                if (i < next_)
                    continue;
                std::uint64_t total = 0;
                if (exact) {
                    total = static_cast<std::uint64_t>(
                        (2 * numerator(exact_sum) + denominator(exact_sum)) / (2 * denominator(exact_sum)));
                } else {
                    total = wide_lo.half_up();
                    if (wide_hi.half_up() != total)
                        throw Unsettled{};
                }
                if (total > 100 * kMostHours)
                    too_many(i);
                report(i, (2 * n + p) / (2 * p), total);
                continue;
            }
            if (wide) {
                lo_sum = wide_lo.value();
                hi_sum = wide_hi.value();
                wide = false;
            }
            const Int step = Int(100) * gained;
            // A row with long numbers: charged by the lengths it divides.
            try {
                budget_.spend(division_units(e, step, bits));
            } catch (formula::Refusal& out) {
                out.level = i;
                throw;
            }

            Int lo, hi;
            Int n, p;  // exact: the term is n / p hundredths
            if (e.is_exact()) {
                n = step * e.fraction().denominator;
                p = e.fraction().numerator;
                Int rest;
                divide_qr(Int(n << bits), p, lo, rest);
                hi = rest == 0 ? lo : lo + 1;
                if (exact) {
                    exact_sum += Rational(n, p);
                    exact = msb(denominator(exact_sum)) < kExactTotalBits;
                }
            } else {
                // step / [a, b] 2^-s lies in [step 2^s / b, step 2^s / a].
                const formula::Interval& range = e.interval();
                const Int scaled = step << (range.shift + bits);
                Int rest;
                divide_qr(scaled, range.upper, lo, rest);
                divide_qr(scaled, range.lower, hi, rest);
                if (rest != 0)
                    ++hi;
                exact = false;
            }
            lo_sum += lo;
            hi_sum += hi;
            if (lo_sum > most)
                too_many(i);
            if (i < next_)
                continue;  // settled at a lower precision
            const std::uint64_t each = e.is_exact() ? static_cast<std::uint64_t>((2 * n + p) / (2 * p))
                                                    : settled(lo, hi, bits);
            const std::uint64_t total =
                exact ? static_cast<std::uint64_t>(
                            (2 * numerator(exact_sum) + denominator(exact_sum)) /
                            (2 * denominator(exact_sum)))
                      : settled(lo_sum, hi_sum, bits);
            if (total > 100 * kMostHours)
                too_many(i);
            report(i, each, total);
        }
    }

    std::shared_ptr<const formula::Formula> earn_;
    bool varies_;
    const rows::Rows& rows_;
    const HoursSink& sink_;
    const Int most_;  // in hundredths
    // The command's budget, or one of this walk's own.
    std::shared_ptr<formula::Budget> own_budget_;
    formula::Budget& budget_;
    std::uint64_t next_ = 1;  // the first level not yet reported
};

}  // namespace

std::string hundredths_text(std::uint64_t hundredths)
{
    const std::uint64_t cents = hundredths % 100;
    return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

TableResult walk_hours(const TableRequest& request, const rows::Rows& rows, const HoursSink& sink)
{
    if (!request.earn)
        return TableResult{TableStatus::BadRequest};
    return Walk(request, rows, sink).run();
}

Hours hours_for(const TableRequest& request, std::uint64_t budget)
{
    Hours hours{TableResult{TableStatus::BadRequest}, {}, {}};
    if (!request.earn)
        return hours;
    rows::Rows rows(request);
    hours.result = rows::check_rows(request, rows, budget);
    if (hours.result.status != TableStatus::Built)
        return hours;
    try {
        // Levels fit a 32-bit size: they are at most kFieldMax.
        hours.each.assign(static_cast<std::size_t>(rows.levels), 0);
        hours.total.assign(static_cast<std::size_t>(rows.levels), 0);
        const TableResult walked =
            walk_hours(request, rows, [&](std::uint64_t level, std::uint64_t each, std::uint64_t total) {
                hours.each[static_cast<std::size_t>(level)] = each;
                hours.total[static_cast<std::size_t>(level)] = total;
            });
        if (walked.status != TableStatus::Built) {
            hours.result = walked;
            hours.each.clear();
            hours.total.clear();
        }
    } catch (const std::bad_alloc&) {
        hours.result = TableResult{TableStatus::TooLarge};
        hours.result.text_size = 16 * static_cast<std::uint64_t>(rows.levels);
        hours.each.clear();
        hours.total.clear();
    }
    return hours;
}

}  // namespace xptable
