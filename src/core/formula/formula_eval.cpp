// Evaluating a read formula at one level and precision. Values that do not
// change from row to row (constants, sums carried on) are kept here.
#include "formula/carry_slot.h"
#include "formula/formula_tree.h"
#include "formula/real_ops.h"

#include <algorithm>
#include <array>
#include <utility>

namespace xptable::formula {

namespace {

// A sum's running total: the terms from..next-1 added up.
struct Carry {
    // With next, this says which terms total holds. After the terms 1 to 3 are added, from is 1
    // and next is 4, and while next equals from nothing has been added yet.
    Int from;
    Int next;
    Real total;
    int precision = 0;       // the least any term was computed at
    std::uint64_t used = 0;  // 0: empty
};

// Enough for rows asked in order while a few fixed levels (the first, the
// last) are asked in between.
constexpr std::size_t kCarries = 4;
// Exact results of the whole formula kept by value(), replaced in turn, so the fifth one
// overwrites the first.
constexpr std::size_t kRemembered = 4;

// A finished row. `set` tells an entry never filled from a result for level 0, since both have
// level 0.
struct Remembered {
    std::uint64_t level = 0;
    bool set = false;
    Real value;
};

}  // namespace

// All that lasts between calls. value() and node_value() set level and precision, then eval()
// walks the tree and fills the caches. These caches outlive a row because what they hold depends
// on neither the level nor an enclosing sum's variable.
struct Evaluator::State {
    // Must stand before f: members are initialised in this order, and f is bound to what keep
    // points at, the parameter having been moved from.
    std::shared_ptr<const Formula> keep;
    const Formula& f;
    Budget& budget;
    Work work;  // done by the current operation, not yet spent
    Int level;
    int precision = kFirstPrecision;
    // By slot. The reader gives each sum a slot of its own, so a nested sum cannot overwrite the
    // variable of the one around it.
    std::vector<Real> vars;
    std::vector<Real> invariant;      // by node: the value, when cached
    std::vector<int> invariant_bits;  // by node: 0 none, -1 exact, else its precision
    std::vector<std::array<Carry, kCarries>> carries;  // by sum
    std::vector<int> carry_index;                      // node -> carries index
    std::uint64_t tick = 0;
    std::array<Remembered, kRemembered> remembered;
    std::size_t next_remembered = 0;

    State(std::shared_ptr<const Formula> formula, Budget& b)
        : keep(std::move(formula)), f(*keep), budget(b)
    {
        vars.resize(static_cast<std::size_t>(f.slots));
        invariant.resize(f.nodes.size());
        invariant_bits.assign(f.nodes.size(), 0);
        carry_index.assign(f.nodes.size(), -1);
        for (std::size_t i = 0; i < f.nodes.size(); ++i) {
            if (f.nodes[i].op == Op::Sum && f.nodes[i].carried) {
                // Only carried sums get an entry, so carried sums at nodes 4 and 9 get 0 and 1.
                // All entries are made here: sum() holds a pointer into one while its body runs
                // other sums, so carries must not grow later.
                carry_index[i] = static_cast<int>(carries.size());
                carries.emplace_back();
            }
        }
    }

    const Node& child(const Node& n, std::uint32_t i) const
    {
        return f.nodes[f.children[n.first + i].node];
    }
    std::uint32_t child_id(const Node& n, std::uint32_t i) const
    {
        return f.children[n.first + i].node;
    }
    std::uint8_t flag(const Node& n, std::uint32_t i) const { return f.children[n.first + i].flag; }

    // Each visit costs one unit, even when the answer comes from the cache. Leaves are answered
    // before the cache is looked at; the rest goes through compute().
    Real eval(std::uint32_t id)
    {
        const Node& n = f.nodes[id];
        budget.spend(1);
        switch (n.op) {
        case Op::Const: return n.value;
        case Op::Level: return Real(level);
        case Op::Var: return vars[static_cast<std::size_t>(n.slot)];
        default: break;
        }
        if (n.invariant) {
            const int bits = invariant_bits[id];
            // An exact value serves any precision, an inexact one only the precision it was
            // computed at: a value cached at 64 bits is computed again for 128, and that result
            // then replaces it.
            if (bits == -1 || bits == precision)
                return invariant[id];
            Real v = compute(id, n);
            invariant_bits[id] = v.is_exact() ? -1 : precision;
            invariant[id] = v;
            return v;
        }
        return compute(id, n);
    }

    // Spends what the operation recorded in work. Since work is shared, units from a parent's
    // earlier step may be spent by the compute() of its next child; the sum spent is the same.
    Real compute(std::uint32_t id, const Node& n)
    {
        Real v = operate(id, n);
        charge_length(v, work);
        if (const std::uint64_t units = work.take())
            budget.spend(units);
        return v;
    }

    // A child's value; a constant's without copying it.
    const Real& operand(const Node& n, std::uint32_t i, Real& scratch)
    {
        const Node& c = child(n, i);
        if (c.op == Op::Const) {
            // The unit eval() would have spent, so this shortcut does not change a formula's cost.
            budget.spend(1);
            return c.value;
        }
        // The result refers to scratch, so it holds only until the next operand() call with the
        // same scratch.
        scratch = eval(child_id(n, i));
        return scratch;
    }

    Real operate(std::uint32_t id, const Node& n)
    {
        Real scratch;
        switch (n.op) {
        case Op::Add: {
            // The first term's flag is not looked at, as parse_add gives it 0. The rest go left to
            // right: 7 - 2 + 1 is 5, then 6.
            Real v = eval(child_id(n, 0));
            for (std::uint32_t i = 1; i < n.count; ++i) {
                if (flag(n, i) == kMinus)
                    v = subtract(v, operand(n, i, scratch), work);
                else
                    v = add(v, operand(n, i, scratch), work);
            }
            return v;
        }
        case Op::Mul: {
            Real v = eval(child_id(n, 0));
            for (std::uint32_t i = 1; i < n.count; ++i) {
                if (flag(n, i) == kDivide)
                    v = divide(v, operand(n, i, scratch), work);
                else
                    v = multiply(v, operand(n, i, scratch), work);
            }
            return v;
        }
        case Op::Neg: return -eval(child_id(n, 0));
        case Op::Pow: {
            const Real base = eval(child_id(n, 0));
            return power(base, operand(n, 1, scratch), precision, work);
        }
        // A chain compares neighbours and stops at the first pair that fails, leaving later
        // operands unevaluated. 3 > 2 > 2 passes 3 > 2, then fails 2 > 2 and gives 0.
        case Op::Compare: {
            Real before = eval(child_id(n, 0));
            for (std::uint32_t i = 1; i < n.count; ++i) {
                const Real& next = operand(n, i, scratch);
                const int c = compare(before, next, work);
                bool holds = false;
                switch (static_cast<Cmp>(flag(n, i))) {
                case Cmp::Less: holds = c < 0; break;
                case Cmp::LessEqual: holds = c <= 0; break;
                case Cmp::Greater: holds = c > 0; break;
                case Cmp::GreaterEqual: holds = c >= 0; break;
                case Cmp::Equal: holds = c == 0; break;
                case Cmp::NotEqual: holds = c != 0; break;
                }
                if (!holds)
                    return Real();
                // A copy is needed: next may refer to scratch, which the following round
                // overwrites.
                before = next;
            }
            return Real(std::int64_t{1});
        }
        // The result is 1 or 0, not an operand's value. Evaluation stops at the first false
        // operand, so in level > 1 and 1/(level-1) > 0 nothing is divided at level 1.
        case Op::And:
            for (std::uint32_t i = 0; i < n.count; ++i)
                if (!truth(eval(child_id(n, i))))
                    return Real();
            return Real(std::int64_t{1});
        case Op::Or:
            for (std::uint32_t i = 0; i < n.count; ++i)
                if (truth(eval(child_id(n, i))))
                    return Real(std::int64_t{1});
            return Real();
        case Op::Not: return Real(std::int64_t{truth(eval(child_id(n, 0))) ? 0 : 1});
        case Op::Floor: return Real(floor_value(eval(child_id(n, 0)), work));
        case Op::Ceil: return Real(ceil_value(eval(child_id(n, 0)), work));
        case Op::Round: return Real(round_value(eval(child_id(n, 0)), work));
        case Op::Abs: return abs(eval(child_id(n, 0)), work);
        case Op::Min:
        case Op::Max: {
            Real v = eval(child_id(n, 0));
            for (std::uint32_t i = 1; i < n.count; ++i)
                v = n.op == Op::Min ? min(v, eval(child_id(n, i)), work)
                                    : max(v, eval(child_id(n, i)), work);
            return v;
        }
        case Op::If:
            // Only the chosen branch is evaluated, so the other one may be impossible at this
            // level without refusing the row.
            return eval(child_id(n, truth(eval(child_id(n, 0))) ? 1 : 2));
        case Op::Sum: return sum(id, n);
        default: return n.value;
        }
    }

    // A term's own step (its variable set, the total added to) beside its body.
    static constexpr std::uint64_t kTermUnits = 2;

    // Refuses, before any term is added, a sum the budget cannot pay for.
    void afford(const Int& terms, const Node& body)
    {
        // The estimate takes the body at its full size, whichever branches it may skip: 1000 terms
        // with a body of size 3 need 1000 * (3 + 2) = 5000 units.
        const Int units = terms * (body.size + kTermUnits);
        if (units > budget.left)
            budget.spend(budget.left + 1);
    }

    Real sum(std::uint32_t id, const Node& n)
    {
        const Int from = whole_bound(eval(child_id(n, 0)));
        const Int to = whole_bound(eval(child_id(n, 1)));
        // An empty sum is 0, settled before a carry is touched or the body evaluated.
        if (to < from)
            return Real();
        const std::uint32_t body_id = child_id(n, 2);
        const Node& body = f.nodes[body_id];
        const auto slot = static_cast<std::size_t>(n.slot);
        // The start or the terms of this sum can change with the level or an outer variable, so
        // every term is added anew each time.
        if (carry_index[id] < 0) {
            afford(to - from + 1, body);
            Real total;
            for (Int k = from; k <= to; ++k) {
                budget.spend(kTermUnits);
                vars[slot] = Real(k);
                total = add(total, eval(body_id), work);
            }
            return total;
        }
        // The carried total furthest along that is not past `to` and holds
        // at least this precision.
        Carry* const best = &carry_slot(
            carries[static_cast<std::size_t>(carry_index[id])], from, to, tick,
            [&](const Carry& c) { return c.total.is_exact() || c.precision >= precision; },
            [&](Carry& c) {
                c.total = Real();
                c.precision = precision;
            });
        // Lowered before any term is added, so it stays true if a term throws. A total kept at 256
        // bits and continued at 128 counts as 128 from here on.
        best->precision = std::min(best->precision, precision);
        // Only the terms still missing are paid for: with next at 101 and `to` at 103, that is 3.
        afford(to + 1 - best->next, body);
        while (best->next <= to) {
            budget.spend(kTermUnits);
            vars[slot] = Real(best->next);
            best->total = add(best->total, eval(body_id), work);
            // Moved on only after the term is in the total. If the body throws, the carry still
            // describes exactly the terms it holds and can be continued later.
            ++best->next;
        }
        return best->total;
    }
};

namespace {

// What evaluate() throws names the row it was evaluating.
template <class Evaluate>
Real at_level(std::uint64_t level, Evaluate evaluate)
{
    try {
        return evaluate();
    } catch (NeedPrecision& need) {
        need.level = level;
        // A bare throw passes on the same object, with the level just written into it.
        throw;
    } catch (Refusal& refusal) {
        refusal.level = level;
        throw;
    }
}

}  // namespace

// The budget is held by reference and must outlive the evaluator; the formula is shared and kept
// alive here.
Evaluator::Evaluator(std::shared_ptr<const Formula> formula, Budget& budget)
    : state_(std::make_unique<State>(std::move(formula), budget))
{
}

// Defined here because destroying the unique_ptr needs the complete State.
Evaluator::~Evaluator() = default;

Real Evaluator::value(std::uint64_t level, int precision_bits)
{
    State& s = *state_;
    // Looked up before anything is spent, so a remembered row is free. The precision asked for
    // does not matter, as only exact results are stored.
    for (const Remembered& r : s.remembered)
        if (r.set && r.level == level)
            return r.value;
    s.level = level;
    s.precision = precision_bits;
    s.work.take();  // left by an evaluation cut short, never spent
    Real v = at_level(level, [&] { return s.eval(s.f.root); });
    if (v.is_exact()) {
        Remembered& r = s.remembered[s.next_remembered];
        s.next_remembered = (s.next_remembered + 1) % kRemembered;
        r = {level, true, v};
    }
    return v;
}

// Evaluates one node with the sum variables given by the caller: vars must hold a value for each
// slot of the formula. It shares the caches with value() but remembers no row, since the result
// need not be the root's.
Real Evaluator::node_value(std::uint32_t node, std::uint64_t level, const std::int64_t* vars,
                           int precision_bits)
{
    State& s = *state_;
    s.level = level;
    s.precision = precision_bits;
    s.work.take();
    for (std::size_t i = 0; i < s.vars.size(); ++i)
        s.vars[i] = Real(vars[i]);
    return at_level(level, [&] { return s.eval(node); });
}

}  // namespace xptable::formula
