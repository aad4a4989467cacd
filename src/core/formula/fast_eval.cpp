// The fast filter: enclosures in doubles, exact fractions while they fit 64
// bits, and the exact evaluator asked only for what they cannot settle.
// No try block sits on the common path (WebAssembly's exceptions make every
// call inside one slow); the exact side is asked in functions of their own.
#include "formula/fast_eval.h"

#include "formula/carry_slot.h"
#include "formula/estimate.h"
#include "formula/formula_tree.h"
#include "formula/real_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace xptable::formula {

namespace {

// Estimates stay within 2^-900 .. 2^900 in size (or hold 0): far inside
// what doubles hold, and where the exact side's numbers stay short.
constexpr double kLargest = 0x1p900;
constexpr double kSmallest = 0x1p-900;
constexpr double kExactDoubles = 0x1p53;  // whole numbers doubles hold exactly
// The exact side's fractions the filter follows as enclosures: up to this
// many bits, where its work is a unit an operation.
constexpr int kMaxFractionBits = 256;

double step_down(double x)
{
    if (x == 0)
        return -std::numeric_limits<double>::denorm_min();
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    b = x > 0 ? b - 1 : b + 1;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

double step_up(double x) { return -step_down(-x); }

// floor(x) for |x| < 2^62, exact, without a call into the C library
// (which is where std::floor goes on a plain x86-64 build).
double floor_small(double x)
{
    const auto t = static_cast<double>(static_cast<std::int64_t>(x));  // toward 0, exact
    return t > x ? t - 1 : t;
}

int bit_length64(std::uint64_t x)
{
    return x == 0 ? 0 : 64 - __builtin_clzll(x);
}

std::uint64_t magnitude(std::int64_t x)
{
    return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

std::uint64_t gcd64(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

int fraction_bits(const Estimate& x)
{
    return x.exact() ? bit_length64(magnitude(x.num)) + bit_length64(static_cast<std::uint64_t>(x.den))
                     : x.bits;
}

bool in_range(double lo, double hi)
{
    if (!(lo >= -kLargest && hi <= kLargest))
        return false;  // NaN too
    return lo <= 0 && hi >= 0 ? true : std::min(std::fabs(lo), std::fabs(hi)) >= kSmallest;
}

bool small_fraction(std::int64_t n, std::int64_t d, Estimate& out);

// n/d exactly, n and d from 64-bit arithmetic; false for the one number
// whose negation overflows. Whole numbers doubles hold go straight through.
inline bool small(std::int64_t n, std::int64_t d, Estimate& out)
{
    if (d == 1 && n >= -(std::int64_t{1} << 53) && n <= (std::int64_t{1} << 53)) {
        out.lower = out.upper = static_cast<double>(n);
        out.num = n;
        out.den = 1;
        out.bits = 0;
        return true;
    }
    return small_fraction(n, d, out);
}

bool small_fraction(std::int64_t n, std::int64_t d, Estimate& out)
{
    if (d == 0 || n == std::numeric_limits<std::int64_t>::min() ||
        d == std::numeric_limits<std::int64_t>::min())
        return false;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    if (d != 1) {
        const std::uint64_t g = gcd64(magnitude(n), static_cast<std::uint64_t>(d));
        if (g > 1) {
            n /= static_cast<std::int64_t>(g);
            d /= static_cast<std::int64_t>(g);
        }
    }
    out.num = n;
    out.den = d;
    out.bits = 0;
    const double q = static_cast<double>(n) / static_cast<double>(d);
    if (d == 1 && magnitude(n) <= static_cast<std::uint64_t>(kExactDoubles)) {
        out.lower = out.upper = q;
    } else {
        // n, d and the quotient each rounded once: two steps cover them.
        out.lower = step_down(step_down(q));
        out.upper = step_up(step_up(q));
    }
    return true;
}

// An enclosure the exact side holds as a fraction of up to `bits` bits
// (0: as an interval).
bool inexact(double lo, double hi, int bits, Estimate& out)
{
    if (bits > kMaxFractionBits || !in_range(lo, hi))
        return false;
    out.lower = lo;
    out.upper = hi;
    out.num = 0;
    out.den = 0;
    out.bits = bits;
    return true;
}

// The bits of an inexact result from x and y: 0 when either is irrational.
int joined_bits(const Estimate& x, const Estimate& y)
{
    if ((!x.exact() && x.bits == 0) || (!y.exact() && y.bits == 0))
        return 0;
    return fraction_bits(x) + fraction_bits(y) + 1;
}

void enclose_product(double a, double b, double c, double d, double& lo, double& hi)
{
    const double p1 = a * c, p2 = a * d, p3 = b * c, p4 = b * d;
    lo = step_down(std::min(std::min(p1, p2), std::min(p3, p4)));
    hi = step_up(std::max(std::max(p1, p2), std::max(p3, p4)));
}

// x^e for whole e >= 1 by squaring, each product widened.
void enclose_power(double lo, double hi, std::uint64_t e, double& out_lo, double& out_hi)
{
    double r_lo = 1, r_hi = 1;
    double s_lo = lo, s_hi = hi;
    bool first = true;
    while (e != 0) {
        if (e & 1) {
            if (first) {
                r_lo = s_lo;
                r_hi = s_hi;
                first = false;
            } else {
                enclose_product(r_lo, r_hi, s_lo, s_hi, r_lo, r_hi);
            }
        }
        e >>= 1;
        if (e != 0) {
            if (s_lo >= 0) {
                enclose_product(s_lo, s_hi, s_lo, s_hi, s_lo, s_hi);
            } else {
                double a, b;
                enclose_product(s_lo, s_hi, s_lo, s_hi, a, b);
                s_lo = s_hi >= 0 ? 0 : a;  // a square is never below 0
                s_hi = b;
            }
            if (!(s_hi <= kLargest && s_lo >= -kLargest))
                break;  // left to the range check
        }
    }
    out_lo = r_lo;
    out_hi = r_hi;
}

// ln x for a double x > 0 in range, within `error` of the truth.
double ln_enclosed(double x, double& error)
{
    // x is normal: its binary exponent straight from the bits.
    const int e = static_cast<int>((estimate::bits_of(x) >> 52) & 0x7ff) - 1023;
    // ln's estimate is within (|e| + 8) units of 2^-52; twice that.
    error = (std::fabs(static_cast<double>(e)) + 8) * 0x1p-51;
    return x >= 1 ? estimate::fast_log(x) : -estimate::fast_log(1 / x);
}

// e^y with its relative error bound, |y| <= 620.
double exp_enclosed(double y, double& relative)
{
    // Within (|y| + 2) * 8 units of 2^-52 (as the power curve's bound),
    // plus the reciprocal's rounding.
    relative = (std::fabs(y) + 4) * 0x1p-48;
    return y >= 0 ? estimate::fast_exp(y) : 1 / estimate::fast_exp(-y);
}

// [lo, hi]^P for 0 < lo <= hi and a fractional P, widened 32 times past
// the estimates' bounds.
bool enclose_root_power(double lo, double hi, double p, Estimate& out)
{
    double ends[2];
    const double at[2] = {lo, hi};
    double widest = 0;
    for (int i = 0; i < 2; ++i) {
        double ln_error = 0;
        const double l = ln_enclosed(at[i], ln_error);
        const double y = p * l;
        if (!(std::fabs(y) <= 620))
            return false;
        double relative = 0;
        ends[i] = exp_enclosed(y, relative);
        // ln's error times |P|, y's own rounding, then exp's.
        widest = std::max(widest, std::fabs(p) * ln_error + std::fabs(y) * 0x1p-52 + relative);
        if (lo == hi) {
            ends[1] = ends[0];
            break;
        }
    }
    const double margin = 32 * widest;
    double a = std::min(ends[0], ends[1]), b = std::max(ends[0], ends[1]);
    a = step_down(a - a * margin);
    b = step_up(b + b * margin);
    return inexact(std::max(a, 0.0), b, 0, out);
}

std::int64_t floor_div(std::int64_t n, std::int64_t d)  // d > 0
{
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// x^e exactly in 64 bits, e >= 0.
bool power64(std::int64_t x, std::uint64_t e, std::int64_t& out)
{
    std::int64_t r = 1;
    for (std::uint64_t i = 0; i < e; ++i)
        if (__builtin_mul_overflow(r, x, &r))
            return false;
    out = r;
    return true;
}

// Whether x > 0 is a perfect q-th power, q >= 2, and its root.
bool perfect_root(std::int64_t x, std::uint64_t q, std::int64_t& root)
{
    const auto u = static_cast<std::uint64_t>(x);
    if (static_cast<std::uint64_t>(bit_length64(u)) <= q) {  // below 2^q: a root below 2
        root = 1;
        return u == 1;
    }
    if (q == 2 && u < (std::uint64_t{1} << 52)) {
        // sqrt is correctly rounded: exact for a perfect square.
        root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(u)));
        return root * root == x;
    }
    root = static_cast<std::int64_t>(iroot64(u, static_cast<unsigned>(q)));
    std::int64_t back;
    return power64(root, q, back) && back == x;
}

// -1, 0, 1, or 2 when the enclosures overlap.
int compare_estimates(const Estimate& x, const Estimate& y)
{
    if (x.exact() && y.exact()) {
        std::int64_t a, b;
        if (!__builtin_mul_overflow(x.num, y.den, &a) && !__builtin_mul_overflow(y.num, x.den, &b))
            return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (x.upper < y.lower)
        return -1;
    if (x.lower > y.upper)
        return 1;
    return 2;
}

// 1, 0, or 2 when the enclosure holds 0 and more.
int truth_of(const Estimate& x)
{
    if (x.exact())
        return x.num != 0 ? 1 : 0;
    return (x.lower > 0 || x.upper < 0) ? 1 : 2;
}

}  // namespace

Estimate Estimate::whole(std::int64_t n)
{
    Estimate e;
    small(n, 1, e);
    return e;
}

namespace fast {

bool add(const Estimate& x, const Estimate& y, Estimate& out)
{
    if (x.exact() && y.exact()) {
        std::int64_t a, b, d, n;
        if (x.den == 1 && y.den == 1) {
            if (!__builtin_add_overflow(x.num, y.num, &n))
                return small(n, 1, out);
        } else if (!__builtin_mul_overflow(x.num, y.den, &a) &&
                   !__builtin_mul_overflow(y.num, x.den, &b) &&
                   !__builtin_mul_overflow(x.den, y.den, &d) && !__builtin_add_overflow(a, b, &n)) {
            return small(n, d, out);
        }
    }
    return inexact(step_down(x.lower + y.lower), step_up(x.upper + y.upper), joined_bits(x, y), out);
}

bool subtract(const Estimate& x, const Estimate& y, Estimate& out)
{
    Estimate minus_y = y;
    if (y.exact()) {
        if (y.num == std::numeric_limits<std::int64_t>::min())
            return false;
        minus_y.num = -y.num;
    }
    minus_y.lower = -y.upper;
    minus_y.upper = -y.lower;
    return add(x, minus_y, out);
}

bool multiply(const Estimate& x, const Estimate& y, Estimate& out)
{
    if (x.exact() && y.exact()) {
        std::int64_t n, d;
        if (!__builtin_mul_overflow(x.num, y.num, &n) && !__builtin_mul_overflow(x.den, y.den, &d))
            return small(n, d, out);
    }
    double lo, hi;
    enclose_product(x.lower, x.upper, y.lower, y.upper, lo, hi);
    return inexact(lo, hi, joined_bits(x, y), out);
}

bool divide(const Estimate& x, const Estimate& y, Estimate& out)
{
    if (y.exact() && y.num == 0)
        return false;  // the exact side refuses
    if (x.exact() && y.exact()) {
        std::int64_t n, d;
        if (!__builtin_mul_overflow(x.num, y.den, &n) && !__builtin_mul_overflow(x.den, y.num, &d))
            return small(n, d, out);
    }
    if (y.lower <= 0 && y.upper >= 0)
        return false;
    const double q1 = x.lower / y.lower, q2 = x.lower / y.upper, q3 = x.upper / y.lower,
                 q4 = x.upper / y.upper;
    return inexact(step_down(std::min(std::min(q1, q2), std::min(q3, q4))),
                   step_up(std::max(std::max(q1, q2), std::max(q3, q4))), joined_bits(x, y), out);
}

bool half_up(const Estimate& x, std::int64_t& out)
{
    if (x.den == 1) {
        out = x.num;
        return true;
    }
    if (x.exact()) {
        // floor((2 num + den) / (2 den))
        std::int64_t twice, top, bottom;
        if (__builtin_mul_overflow(x.num, 2, &twice) || __builtin_add_overflow(twice, x.den, &top) ||
            __builtin_mul_overflow(x.den, 2, &bottom))
            return false;
        out = floor_div(top, bottom);
        return true;
    }
    if (!(x.lower > -kExactDoubles && x.upper < kExactDoubles))
        return false;
    // n - 1/2 <= x < n + 1/2, with n +- 1/2 exact doubles.
    const double n = floor_small(x.lower + 0.5);
    if (x.lower >= n - 0.5 && x.upper < n + 0.5) {
        out = static_cast<std::int64_t>(n);
        return true;
    }
    const double m = n + 1;  // x.lower + 0.5 may have rounded down past a whole
    if (x.lower >= m - 0.5 && x.upper < m + 0.5) {
        out = static_cast<std::int64_t>(m);
        return true;
    }
    return false;
}

}  // namespace fast

namespace {

// A sum's running estimate: the terms from..next-1 added up.
struct FastCarry {
    std::int64_t from = 0, next = 0;
    Estimate total;
    std::uint64_t used = 0;  // 0: empty
};

constexpr std::size_t kCarries = 4;

// A formula compiled once into flat runs of steps over registers, one
// register a node: the row runs a loop instead of walking the tree. The
// nodes that choose what to evaluate (comparisons, and, or, not, if, sums)
// are one step each, with their children as runs of their own. Each step
// spends first the units of the nodes the tree walk would have entered
// since the step before (a unit a node), so the budget is spent as the
// walk spent it, in the same order.
enum class Code : std::uint8_t {
    GiveUp,  // a constant no estimate holds
    Copy,
    Add,
    Subtract,
    Multiply,
    Divide,  // by an exact 0: the chain's node decided exactly, the rest skipped
    Min,
    Max,
    Negate,
    Power,
    PowerWhole,  // by a constant whole exponent from 2 to 8, in `b`; `next`: see whole_power_bound
    PowerHalf,   // by a constant p/2, p odd from 1 to 15, p in `b`
    Whole,       // floor, ceil, round
    Abs,
    Invariant,  // its run once, its value kept for every row after
    Choice,     // compare, and, or, not, if, sum
};

struct Step {
    Code code = Code::GiveUp;
    std::uint32_t units = 0;  // spent before the step
    std::uint32_t node = 0;   // the node it belongs to
    std::uint32_t a = 0, b = 0, out = 0;
    // Divide: the step after its chain; Invariant: its run; Choice: where
    // its children's runs are listed.
    std::uint32_t next = 0;
};

// The largest whole x below 2^26 whose k-th power stays within 2^53: up to
// it, PowerWhole multiplies with no check.
std::uint32_t whole_power_bound(std::uint32_t k)
{
    std::uint64_t x = 1;
    for (std::uint64_t up = std::uint64_t{1} << 25; up != 0; up >>= 1) {
        std::uint64_t p = 1;
        bool fits = true;
        for (std::uint32_t i = 0; i < k && fits; ++i)
            fits = !__builtin_mul_overflow(p, x + up, &p) && p <= (std::uint64_t{1} << 53);
        if (fits && x + up < (std::uint64_t{1} << 26))
            x += up;
    }
    return static_cast<std::uint32_t>(x);
}

struct Run {
    std::uint32_t begin = 0, end = 0;  // steps
    std::uint32_t tail = 0;            // units after the last step
    std::uint32_t result = 0;          // the register holding the value
};

constexpr std::uint32_t kLevelRegister = 0;

}  // namespace

struct FastEvaluator::State {
    std::shared_ptr<const Formula> keep;
    const Formula& f;
    Budget& budget;
    std::unique_ptr<Evaluator> exact;  // made when first needed
    std::uint64_t level = 0;
    std::vector<std::int64_t> vars;
    std::vector<char> constant_ok;     // by node: a Const the estimate holds
    std::vector<char> invariant_set;   // by node: an invariant's register is kept
    std::vector<std::array<FastCarry, kCarries>> carries;
    std::vector<int> carry_index;
    std::uint64_t tick = 0;
    int give_ups = 0;
    // The program: level, sum variables, then a register a node.
    std::vector<Estimate> regs;
    std::vector<Step> steps;
    std::vector<Run> runs;
    std::vector<std::uint32_t> child_runs;  // a Choice's children's runs, in order
    std::uint32_t root_run = 0;

    State(std::shared_ptr<const Formula> formula, Budget& b)
        : keep(std::move(formula)), f(*keep), budget(b)
    {
        vars.assign(static_cast<std::size_t>(f.slots), 0);
        const std::size_t n = f.nodes.size();
        constant_ok.assign(n, 0);
        invariant_set.assign(n, 0);
        carry_index.assign(n, -1);
        regs.resize(1 + vars.size() + n);
        for (std::size_t i = 0; i < n; ++i) {
            const Node& node = f.nodes[i];
            if (node.op == Op::Const && node.value.is_exact()) {
                const Fraction& v = node.value.fraction();
                if (bit_length(v.numerator) < 63 && bit_length(v.denominator) < 63)
                    constant_ok[i] = small(v.numerator.convert_to<std::int64_t>(),
                                           v.denominator.convert_to<std::int64_t>(),
                                           regs[node_register(static_cast<std::uint32_t>(i))]);
            }
            if (node.op == Op::Sum && node.carried) {
                carry_index[i] = static_cast<int>(carries.size());
                carries.emplace_back();
            }
        }
        root_run = compile(f.root, false);
    }

    std::uint32_t child_id(const Node& n, std::uint32_t i) const { return f.children[n.first + i].node; }
    std::uint8_t flag(const Node& n, std::uint32_t i) const { return f.children[n.first + i].flag; }
    std::uint32_t var_register(int slot) const { return 1 + static_cast<std::uint32_t>(slot); }
    std::uint32_t node_register(std::uint32_t id) const
    {
        return 1 + static_cast<std::uint32_t>(vars.size()) + id;
    }

    // ---- compiling ----

    // Node `id` as a run of its own (`entered`: its unit is spent by the
    // step that runs it).
    std::uint32_t compile(std::uint32_t id, bool entered)
    {
        std::vector<Step> code;
        std::uint32_t pending = 0;
        Run run;
        run.result = emit(id, entered, code, pending);
        run.tail = pending;
        run.begin = static_cast<std::uint32_t>(steps.size());
        for (Step& step : code)
            if (step.code == Code::Divide)
                step.next += run.begin;
        steps.insert(steps.end(), code.begin(), code.end());
        run.end = static_cast<std::uint32_t>(steps.size());
        runs.push_back(run);
        return static_cast<std::uint32_t>(runs.size() - 1);
    }

    static std::uint32_t take(std::uint32_t& pending) { return std::exchange(pending, 0); }

    void push(std::vector<Step>& code, Code c, std::uint32_t& pending, std::uint32_t node,
              std::uint32_t a, std::uint32_t b, std::uint32_t out, std::uint32_t next = 0)
    {
        code.push_back(Step{c, take(pending), node, a, b, out, next});
    }

    // Steps leaving node `id`'s value in the register returned.
    std::uint32_t emit(std::uint32_t id, bool entered, std::vector<Step>& code, std::uint32_t& pending)
    {
        const Node& n = f.nodes[id];
        if (!entered)
            ++pending;
        const std::uint32_t out = node_register(id);
        switch (n.op) {
        case Op::Const:
            if (!constant_ok[id])
                push(code, Code::GiveUp, pending, id, 0, 0, out);
            return out;
        case Op::Level: return kLevelRegister;
        case Op::Var: return var_register(n.slot);
        default: break;
        }
        if (n.invariant && !entered) {
            const std::uint32_t run = compile(id, true);
            push(code, Code::Invariant, pending, id, 0, 0, out, run);
            return out;
        }
        switch (n.op) {
        case Op::Add:
        case Op::Mul:
        case Op::Min:
        case Op::Max: {
            // A chain: each child in turn folded into the node's register.
            std::uint32_t acc = emit(child_id(n, 0), false, code, pending);
            const std::size_t first = code.size();
            for (std::uint32_t i = 1; i < n.count; ++i) {
                const std::uint32_t b = emit(child_id(n, i), false, code, pending);
                Code c = n.op == Op::Min ? Code::Min : Code::Max;
                if (n.op == Op::Add)
                    c = flag(n, i) == kMinus ? Code::Subtract : Code::Add;
                else if (n.op == Op::Mul)
                    c = flag(n, i) == kDivide ? Code::Divide : Code::Multiply;
                push(code, c, pending, id, acc, b, out);
                acc = out;
            }
            if (acc != out)
                push(code, Code::Copy, pending, id, acc, 0, out);
            for (std::size_t i = first; i < code.size(); ++i)
                if (code[i].code == Code::Divide && code[i].node == id)
                    code[i].next = static_cast<std::uint32_t>(code.size());
            return out;
        }
        case Op::Neg:
        case Op::Floor:
        case Op::Ceil:
        case Op::Round:
        case Op::Abs: {
            const std::uint32_t a = emit(child_id(n, 0), false, code, pending);
            push(code, n.op == Op::Neg ? Code::Negate : n.op == Op::Abs ? Code::Abs : Code::Whole,
                 pending, id, a, 0, out);
            return out;
        }
        case Op::Pow: {
            const std::uint32_t a = emit(child_id(n, 0), false, code, pending);
            const std::uint32_t b = emit(child_id(n, 1), false, code, pending);
            const Estimate& k = regs[b];
            if (f.nodes[child_id(n, 1)].op == Op::Const && constant_ok[child_id(n, 1)] && k.den == 1 &&
                k.num >= 2 && k.num <= 8)
                push(code, Code::PowerWhole, pending, id, a, static_cast<std::uint32_t>(k.num), out,
                     whole_power_bound(static_cast<std::uint32_t>(k.num)));
            else if (f.nodes[child_id(n, 1)].op == Op::Const && constant_ok[child_id(n, 1)] &&
                     k.den == 2 && k.num >= 1 && k.num <= 15)
                push(code, Code::PowerHalf, pending, id, a, static_cast<std::uint32_t>(k.num), out);
            else
                push(code, Code::Power, pending, id, a, b, out);
            return out;
        }
        default: {
            // Its children are evaluated only as it chooses: a run each.
            const auto listed = static_cast<std::uint32_t>(child_runs.size());
            child_runs.resize(child_runs.size() + n.count);
            for (std::uint32_t i = 0; i < n.count; ++i) {
                const std::uint32_t run = compile(child_id(n, i), false);
                child_runs[listed + i] = run;
            }
            push(code, Code::Choice, pending, id, 0, 0, out, listed);
            return out;
        }
        }
    }

    // ---- running ----

    Evaluator& exact_evaluator()
    {
        if (!exact)
            exact = std::make_unique<Evaluator>(keep, budget);
        return *exact;
    }

    // Runs ask(precision) at 64, 128, ... bits until it no longer needs
    // more, as the exact row would; at the most, the exact row's refusal.
    template <class Ask>
    auto decide_exactly(Ask ask) -> decltype(ask(0))
    {
        for (int precision = kFirstPrecision;; precision *= 2) {
            try {
                return ask(precision);
            } catch (const NeedPrecision& need) {
                if (precision >= kMaxPrecision)
                    throw Refusal(Refusal::Reason::NotDecided, level, need.decision, precision);
            }
        }
    }

    // Node `id`'s exact value, as an estimate: false when it is not a short
    // fraction (the row is left to the exact evaluator).
    [[gnu::noinline]] bool exact_node(std::uint32_t id, Estimate& out)
    {
        Evaluator& e = exact_evaluator();
        const Real v = decide_exactly([&](int precision) {
            return e.node_value(id, level, vars.data(), precision);
        });
        if (!v.is_exact())
            return false;
        const Fraction& q = v.fraction();
        if (bit_length(q.numerator) >= 63 || bit_length(q.denominator) >= 63)
            return false;
        return small(q.numerator.convert_to<std::int64_t>(), q.denominator.convert_to<std::int64_t>(),
                     out);
    }

    // Whether node `id` is nonzero, decided exactly.
    [[gnu::noinline]] bool exact_truth(std::uint32_t id)
    {
        Evaluator& e = exact_evaluator();
        return decide_exactly([&](int precision) {
            return truth(e.node_value(id, level, vars.data(), precision));
        });
    }

    // The steps of run `r`; false: the row is given up.
    [[gnu::noinline]] bool run(std::uint32_t r) { return run_here(r); }

    // The same, inlined where the row starts (each call is a good part of
    // a short formula's row).
    [[gnu::always_inline]] inline bool run_here(std::uint32_t r)
    {
        const Run& here = runs[r];
        const Step* const begin = steps.data() + here.begin;
        return run_steps(begin, begin + (here.end - here.begin), here.tail);
    }

    // Steps begin..end, then `tail` units.
    [[gnu::always_inline]] inline bool run_steps(const Step* s, const Step* const end, std::uint32_t tail)
    {
        while (s != end) {
            if (s->units != 0)
                budget.spend(s->units);
            Estimate& out = regs[s->out];
            bool ok = true;
            switch (s->code) {
            case Code::GiveUp: return false;
            case Code::Copy: out = regs[s->a]; break;
            case Code::Add: ok = fast::add(regs[s->a], regs[s->b], out); break;
            case Code::Subtract: ok = fast::subtract(regs[s->a], regs[s->b], out); break;
            case Code::Multiply: ok = fast::multiply(regs[s->a], regs[s->b], out); break;
            case Code::Divide: {
                const Estimate& w = regs[s->b];
                if (w.exact() && w.num == 0) {
                    // Refused there, as the exact row is.
                    if (!exact_node(s->node, out))
                        return false;
                    s = steps.data() + s->next;
                    continue;
                }
                ok = fast::divide(regs[s->a], w, out);
                break;
            }
            case Code::Min:
            case Code::Max: ok = min_max(s->code == Code::Min, regs[s->a], regs[s->b], out); break;
            case Code::Negate: ok = fast::subtract(Estimate::whole(0), regs[s->a], out); break;
            case Code::Power: ok = power(s->node, regs[s->a], regs[s->b], out); break;
            case Code::PowerWhole: {
                // level^2 and the like: whole numbers multiplied while
                // doubles hold them, as power() would.
                const Estimate& x = regs[s->a];
                std::int64_t w = x.num;
                if (x.den == 1 && magnitude(x.num) <= s->next) {
                    for (std::uint32_t i = 1; i < s->b; ++i)
                        w *= x.num;
                    out.lower = out.upper = static_cast<double>(w);
                    out.num = w;
                    out.den = 1;
                    out.bits = 0;
                    break;
                }
                if (x.den == 1 && x.num > -(std::int64_t{1} << 26) && x.num < (std::int64_t{1} << 26)) {
                    bool fits = true;
                    for (std::uint32_t i = 1; i < s->b && fits; ++i)
                        fits = !__builtin_mul_overflow(w, x.num, &w) && w >= -(std::int64_t{1} << 53) &&
                               w <= (std::int64_t{1} << 53);
                    if (fits) {
                        out.lower = out.upper = static_cast<double>(w);
                        out.num = w;
                        out.den = 1;
                        out.bits = 0;
                        break;
                    }
                }
                ok = power(s->node, x, Estimate::whole(s->b), out);
                break;
            }
            case Code::PowerHalf:
                if (!half_power_here(regs[s->a], s->b, out)) {
                    Estimate k;
                    small(static_cast<std::int64_t>(s->b), 2, k);
                    ok = power(s->node, regs[s->a], k, out);
                }
                break;
            case Code::Whole:
                ok = whole_of(f.nodes[s->node].op, regs[s->a], out) || exact_node(s->node, out);
                break;
            case Code::Abs: ok = absolute(regs[s->a], out); break;
            case Code::Invariant:
                if (!invariant_set[s->node]) {
                    if (!run(s->next))
                        return false;
                    invariant_set[s->node] = 1;
                }
                break;
            case Code::Choice: ok = choose(*s, out); break;
            }
            if (!ok)
                return false;
            ++s;
        }
        if (tail != 0)
            budget.spend(tail);
        return true;
    }

    // Child i of a Choice step, evaluated.
    bool child(const Step& s, std::uint32_t i, Estimate& out)
    {
        const std::uint32_t r = child_runs[s.next + i];
        if (!run(r))
            return false;
        out = regs[runs[r].result];
        return true;
    }

    // Child i's truth: 1, 0, or -1 when the row is given up.
    int truth_of_child(const Step& s, std::uint32_t i)
    {
        Estimate v;
        if (!child(s, i, v))
            return -1;
        const int t = truth_of(v);
        if (t != 2)
            return t;
        return exact_truth(f.children[f.nodes[s.node].first + i].node) ? 1 : 0;
    }

    static bool min_max(bool lowest, const Estimate& v, const Estimate& w, Estimate& out)
    {
        const int c = compare_estimates(v, w);
        if (c == 2) {
            // The exact side keeps one of the two; either way the value
            // lies in the hull's end nearer the bound.
            return inexact(lowest ? std::min(v.lower, w.lower) : std::max(v.lower, w.lower),
                           lowest ? std::min(v.upper, w.upper) : std::max(v.upper, w.upper),
                           joined_bits(v, w), out);
        }
        out = lowest == (c > 0) ? w : v;
        return true;
    }

    static bool absolute(const Estimate& v, Estimate& out)
    {
        if (v.exact() ? v.num >= 0 : v.lower >= 0) {
            out = v;
            return true;
        }
        if (v.exact() || v.upper <= 0)
            return fast::subtract(Estimate::whole(0), v, out);
        return inexact(0, std::max(-v.lower, v.upper), v.bits, out);
    }

    [[gnu::noinline]] bool choose(const Step& s, Estimate& out)
    {
        const std::uint32_t id = s.node;
        const Node& n = f.nodes[id];
        switch (n.op) {
        case Op::Compare: {
            Estimate before, next;
            if (!child(s, 0, before))
                return false;
            for (std::uint32_t i = 1; i < n.count; ++i) {
                if (!child(s, i, next))
                    return false;
                const int c = compare_estimates(before, next);
                if (c == 2)
                    return exact_node(id, out);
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
                    return small(0, 1, out);
                before = next;
            }
            return small(1, 1, out);
        }
        case Op::And:
        case Op::Or:
            for (std::uint32_t i = 0; i < n.count; ++i) {
                const int t = truth_of_child(s, i);
                if (t < 0)
                    return false;
                if ((t == 1) == (n.op == Op::Or))
                    return small(n.op == Op::Or ? 1 : 0, 1, out);
            }
            return small(n.op == Op::Or ? 0 : 1, 1, out);
        case Op::Not: {
            const int t = truth_of_child(s, 0);
            return t >= 0 && small(t == 1 ? 0 : 1, 1, out);
        }
        case Op::If: {
            const int t = truth_of_child(s, 0);
            return t >= 0 && child(s, t == 1 ? 1 : 2, out);
        }
        case Op::Sum: return sum(s, n, out);
        default: return false;
        }
    }

    // floor, ceil or round (half up) of v when the estimate settles it.
    static bool whole_of(Op op, const Estimate& v, Estimate& out)
    {
        if (v.exact()) {
            std::int64_t w;
            if (op == Op::Round)
                return fast::half_up(v, w) && small(w, 1, out);
            w = floor_div(v.num, v.den);
            if (op == Op::Ceil && v.num % v.den != 0)
                ++w;
            return small(w, 1, out);
        }
        if (!(v.lower > -kExactDoubles && v.upper < kExactDoubles))
            return false;
        std::int64_t w;
        if (op == Op::Round) {
            if (!fast::half_up(v, w))
                return false;
        } else if (op == Op::Floor) {
            const double lo = floor_small(v.lower);
            if (!(v.upper < lo + 1))
                return false;
            w = static_cast<std::int64_t>(lo);
        } else {
            const double hi = -floor_small(-v.upper);
            if (!(v.lower > hi - 1))
                return false;
            w = static_cast<std::int64_t>(hi);
        }
        return small(w, 1, out);
    }

    bool power(std::uint32_t id, Estimate base, const Estimate& exponent, Estimate& out)
    {
        std::int64_t whole;
        if (base.den == 1 && exponent.den == 1 && exponent.num > 0 && exponent.num <= 8 &&
            power64(base.num, static_cast<std::uint64_t>(exponent.num), whole))
            return small(whole, 1, out);  // the usual level^2
        if (!exponent.exact() || exponent.den > kMaxDenominator)
            return exact_node(id, out);
        const std::int64_t p = exponent.num;
        const auto q = static_cast<std::uint64_t>(exponent.den);
        if (p == 0)
            return small(1, 1, out);
        if (magnitude(p) > (std::uint64_t{1} << 40))
            return exact_node(id, out);
        const std::uint64_t e = magnitude(p);
        if (base.exact()) {
            std::int64_t bn = base.num, bd = base.den;
            if (bn == 0 || (bn < 0 && q > 1))
                return exact_node(id, out);  // 0 or refused there
            if (bd == 1 && (bn == 1 || bn == -1))
                return small(bn == 1 || e % 2 == 0 ? 1 : -1, 1, out);
            if (p < 0) {
                std::swap(bn, bd);
                if (bd < 0) {
                    bn = -bn;
                    bd = -bd;
                }
            }
            if (q == 1)
                return whole_power(bn, bd, e, out);
            // A perfect q-th power stays exact.
            std::int64_t rn, rd;
            if (perfect_root(bn, q, rn) && perfect_root(bd, q, rd))
                return whole_power(rn, rd, e, out);
            // Irrational: the exact side's numbers are those of (n/d)^(e/q)'s
            // whole part, kept short.
            if (static_cast<std::uint64_t>(std::max(bit_length64(magnitude(bn)),
                                                    bit_length64(static_cast<std::uint64_t>(bd)))) *
                    (e / q + 1) > kMaxFractionBits)
                return false;
            budget.spend(20);
            if (q == 2 && bd == 1 && half_power(bn, e, out))
                return true;
            const double x = static_cast<double>(bn) / static_cast<double>(bd);
            // x itself rounded up to twice: as an enclosure of two steps.
            const double lo = (bd == 1 && magnitude(bn) <= static_cast<std::uint64_t>(kExactDoubles))
                                  ? x
                                  : step_down(step_down(x));
            const double hi = lo == x ? x : step_up(step_up(x));
            return enclose_root_power(lo, hi, static_cast<double>(e) / static_cast<double>(q), out);
        }
        // An enclosure for a base.
        const int bits = base.bits;
        if (p < 0) {
            if (base.lower <= 0 && base.upper >= 0)
                return false;
            if (!fast::divide(Estimate::whole(1), base, base))
                return false;
        }
        if (q == 1) {
            if (bits != 0 && static_cast<std::uint64_t>(bits) * e > kMaxFractionBits)
                return false;
            double lo, hi;
            enclose_power(base.lower, base.upper, e, lo, hi);
            return inexact(lo, hi, bits == 0 ? 0 : bits * static_cast<int>(e), out);
        }
        if (bits != 0)
            return false;  // a long fraction's root: the exact side's
        if (base.upper < 0)
            return exact_node(id, out);  // refused there
        if (base.lower <= 0)
            return false;
        budget.spend(20);
        return enclose_root_power(base.lower, base.upper,
                                  static_cast<double>(e) / static_cast<double>(q), out);
    }

    // level^2.5 and the like, p odd: what power() gives for a whole base
    // that is no square, as a square root times a whole power; false, with
    // nothing spent, where power() is to decide.
    bool half_power_here(const Estimate& x, std::uint64_t p, Estimate& out)
    {
        if (x.den != 1 || x.num < 2 || x.num > (std::int64_t{1} << 52))
            return false;
        const double root = std::sqrt(static_cast<double>(x.num));
        const auto whole_root = static_cast<std::int64_t>(root);
        if (whole_root * whole_root == x.num)
            return false;  // a perfect square: exact, as power() makes it
        // power()'s own limit on the exact side's numbers.
        if (static_cast<std::uint64_t>(bit_length64(static_cast<std::uint64_t>(x.num))) * (p / 2 + 1) >
            kMaxFractionBits)
            return false;
        std::int64_t whole = 1;
        for (std::uint64_t i = 0; i < p / 2; ++i)
            if (__builtin_mul_overflow(whole, x.num, &whole) || whole > (std::int64_t{1} << 53))
                return false;
        budget.spend(20);
        // sqrt is correctly rounded: the root lies within a step of it.
        const auto m = static_cast<double>(whole);
        out.lower = step_down(root);
        out.upper = step_up(root);
        if (whole != 1) {
            out.lower = step_down(m * out.lower);
            out.upper = step_up(m * out.upper);
        }
        out.num = 0;
        out.den = 0;
        out.bits = 0;
        return true;
    }

    // n^(e/2) for a whole n >= 2 that is no square, e odd: n^((e-1)/2)
    // times sqrt(n). Square roots are correctly rounded on every build, so
    // sqrt(n) lies within a step of the double; false where n or the whole
    // power is past what doubles hold exactly.
    static bool half_power(std::int64_t n, std::uint64_t e, Estimate& out)
    {
        std::int64_t whole;
        if (n > (std::int64_t{1} << 53) || e / 2 > 64 || !power64(n, e / 2, whole) ||
            whole > (std::int64_t{1} << 53))
            return false;
        const double root = std::sqrt(static_cast<double>(n));
        double lo = step_down(root), hi = step_up(root);
        if (whole != 1)
            enclose_product(static_cast<double>(whole), static_cast<double>(whole), lo, hi, lo, hi);
        return inexact(lo, hi, 0, out);
    }

    // (n/d)^e, exactly when it fits, else enclosed (whole n only: the exact
    // side's fraction is then as long as the value is large).
    bool whole_power(std::int64_t bn, std::int64_t bd, std::uint64_t e, Estimate& out)
    {
        std::int64_t pn, pd;
        if (e <= 64 && power64(bn, e, pn) && power64(bd, e, pd))
            return small(pn, pd, out);
        if (bd != 1)
            return false;
        const std::uint64_t bits = static_cast<std::uint64_t>(bit_length64(magnitude(bn))) * e;
        if (bits > kMaxFractionBits)
            return false;
        Estimate b;
        small(bn, 1, b);
        double lo, hi;
        enclose_power(b.lower, b.upper, e, lo, hi);
        return inexact(lo, hi, static_cast<int>(bits) + 1, out);
    }

    // Refuses, before any term is added, a sum the budget cannot pay for
    // (as the exact evaluator does).
    void afford(std::uint64_t terms, const Node& body)
    {
        std::uint64_t units;
        if (__builtin_mul_overflow(terms, static_cast<std::uint64_t>(body.size), &units) ||
            units > budget.left)
            budget.spend(budget.left + 1);
    }

    // Term k of a sum: its variable set, its body run and added to `total`.
    bool add_term(const Step& s, std::size_t slot, std::int64_t k, Estimate& total)
    {
        vars[slot] = k;
        small(k, 1, regs[var_register(static_cast<int>(slot))]);
        const std::uint32_t body = child_runs[s.next + 2];
        return run(body) && fast::add(total, regs[runs[body].result], total);
    }

    bool sum(const Step& s, const Node& n, Estimate& out)
    {
        const std::uint32_t id = s.node;
        Estimate from_v, to_v;
        if (!child(s, 0, from_v) || !child(s, 1, to_v))
            return false;
        if (!from_v.exact() || !to_v.exact() || from_v.den != 1 || to_v.den != 1 ||
            magnitude(from_v.num) > (std::uint64_t{1} << 53) ||
            magnitude(to_v.num) > (std::uint64_t{1} << 53))
            return exact_node(id, out);  // refused there, or too long to count here
        const std::int64_t from = from_v.num, to = to_v.num;
        if (to < from)
            return small(0, 1, out);
        const Node& body = f.nodes[child_id(n, 2)];
        const auto slot = static_cast<std::size_t>(n.slot);
        if (carry_index[id] < 0) {
            afford(static_cast<std::uint64_t>(to - from) + 1, body);
            Estimate total = Estimate::whole(0);
            for (std::int64_t k = from; k <= to; ++k)
                if (!add_term(s, slot, k, total))
                    return false;
            out = total;
            return true;
        }
        FastCarry& carry = carry_slot(
            carries[static_cast<std::size_t>(carry_index[id])], from, to, tick,
            [](const FastCarry&) { return true; },
            [](FastCarry& c) { c.total = Estimate::whole(0); });
        afford(static_cast<std::uint64_t>(to + 1 - carry.next), body);
        // Each term lands in the total only once added, so a row given up
        // halfway leaves a total that is still right as far as it goes.
        Estimate total = carry.total;
        while (carry.next <= to) {
            if (!add_term(s, slot, carry.next, total))
                return false;
            carry.total = total;
            ++carry.next;
        }
        out = carry.total;
        return true;
    }
};

FastEvaluator::FastEvaluator(std::shared_ptr<const Formula> formula, Budget& budget)
    : state_(std::make_unique<State>(std::move(formula), budget))
{
}

FastEvaluator::~FastEvaluator() = default;

const Estimate* FastEvaluator::estimated(std::uint64_t level)
{
    State& s = *state_;
    if (s.give_ups >= kMaxGiveUps || level > (std::uint64_t{1} << 53))
        return nullptr;
    s.level = level;
    Estimate& at = s.regs[kLevelRegister];  // a whole number doubles hold
    at.lower = at.upper = static_cast<double>(level);
    at.num = static_cast<std::int64_t>(level);
    try {
        if (s.run_here(s.root_run))
            return &s.regs[s.runs[s.root_run].result];
    } catch (Refusal& refusal) {
        refusal.level = level;  // the budget's own refusal names no row
        throw;
    }
    ++s.give_ups;
    return nullptr;
}

FastEvaluator::Row FastEvaluator::row(std::uint64_t level, std::int64_t mf, std::int64_t& out,
                                      Refusal& why)
{
    State& s = *state_;
    if (s.give_ups >= kMaxGiveUps || level > (std::uint64_t{1} << 53))
        return Row::Exact;
    s.level = level;
    Estimate& at = s.regs[kLevelRegister];
    at.lower = at.upper = static_cast<double>(level);
    at.num = static_cast<std::int64_t>(level);
    try {
        if (!s.run_here(s.root_run)) {
            ++s.give_ups;
            return Row::Exact;
        }
    } catch (Refusal& refusal) {
        why = refusal;
        why.level = level;  // the budget's own refusal names no row
        return Row::Refused;
    }
    const Estimate& v = s.regs[s.runs[s.root_run].result];
    if (mf == 1 && v.den == 1) {
        out = v.num;
        return Row::Settled;
    }
    Estimate scaled;
    if (mf == 1)
        return fast::half_up(v, out) ? Row::Settled : Row::Exact;
    return fast::multiply(Estimate::whole(mf), v, scaled) && fast::half_up(scaled, out) ? Row::Settled
                                                                                         : Row::Exact;
}

std::size_t FastEvaluator::rows(std::uint64_t level, std::size_t count, std::int64_t mf,
                                std::int64_t above, std::int64_t most, std::int64_t* out, Row& last,
                                Refusal& why)
{
    State& s = *state_;
    std::size_t k = 0;
    last = Row::Settled;
    // Rows past 2^53 and rows after the filter stood aside are the exact side's.
    constexpr std::uint64_t kHighest = std::uint64_t{1} << 53;
    const std::size_t here = s.give_ups >= kMaxGiveUps || level > kHighest
                                 ? 0
                                 : static_cast<std::size_t>(std::min<std::uint64_t>(count, kHighest - level + 1));
    const Run& root = s.runs[s.root_run];
    const Step* const begin = s.steps.data() + root.begin;
    const Step* const end = begin + (root.end - root.begin);
    Estimate& at = s.regs[kLevelRegister];
    const Estimate& v = s.regs[root.result];
    for (; k < here; ++k) {
        const std::uint64_t at_level = level + k;
        s.level = at_level;
        at.lower = at.upper = static_cast<double>(at_level);
        at.num = static_cast<std::int64_t>(at_level);
        // Only the steps inside the try block, as in row(): the page's
        // exceptions make every call inside one slow.
        bool ran = false;
        try {
            ran = s.run_steps(begin, end, root.tail);
        } catch (Refusal& refusal) {
            why = refusal;
            why.level = at_level;  // the budget's own refusal names no row
            last = Row::Refused;
            return k + 1;
        }
        if (!ran) {
            ++s.give_ups;
            last = Row::Exact;
            return k + 1;
        }
        std::int64_t row;
        if (mf == 1 && v.den == 1) {
            row = v.num;
        } else {
            Estimate scaled;
            const bool settled = mf == 1 ? fast::half_up(v, row)
                                         : fast::multiply(Estimate::whole(mf), v, scaled) &&
                                               fast::half_up(scaled, row);
            if (!settled) {
                last = Row::Exact;
                return k + 1;
            }
        }
        out[k] = row;
        if (row <= above || row > most)
            return k + 1;
        above = row;
    }
    if (k < count) {
        last = Row::Exact;
        return k + 1;
    }
    return k;
}

bool FastEvaluator::estimate(std::uint64_t level, Estimate& out)
{
    const Estimate* v = estimated(level);
    if (v == nullptr)
        return false;
    out = *v;
    return true;
}

}  // namespace xptable::formula
