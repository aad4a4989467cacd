// What a formula costs per row, beside the power curve's ~20 ns (power 2.5
// in curve_bench.cpp), and how long a hostile formula runs before the
// budget stops it. Run:
//   build/native/bin/table_bench --benchmark_filter=Formula
// Targets: a fractional power within 20x the power curve per row; the
// default budget spent in about a second.
#include "formula/formula.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace xptable::formula;

std::shared_ptr<const Formula> must_read(const char* text)
{
    ReadError error;
    return read(text, error);
}

// Rows 1..rows of one table, as the table asks for them: in order, each
// decided exactly.
void rows(benchmark::State& state, const char* text, std::uint64_t count)
{
    const auto formula = must_read(text);
    if (!formula) {
        state.SkipWithError("not read");
        return;
    }
    for (auto _ : state) {
        Budget budget;
        Evaluator evaluator(formula, budget);
        for (std::uint64_t level = 1; level <= count; ++level) {
            const Int value = round_half_up(level, [&](int precision) {
                return evaluator.value(level, precision) * Real(std::int64_t{3});
            });
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.SetLabel(text);
}

void BM_FormulaPerRow(benchmark::State& state)
{
    struct Shape {
        const char* text;
        std::uint64_t rows;
    };
    static const Shape kShapes[] = {
        {"level^2", 1500},
        {"level^2.5", 1500},
        {"0.5*level^2 + 2.25*level", 1500},
        {"if(level < 50, floor(level^3/5), floor(1.2*level^3 - 3*level^2))", 1500},
        {"floor(sum(k, 1, level-1, floor(k + 300 * 2^(k/7))) / 4)", 99},
        {"sum(k, 1, level, k^0.5)", 1500},
    };
    const Shape& shape = kShapes[state.range(0)];
    rows(state, shape.text, shape.rows);
}
BENCHMARK(BM_FormulaPerRow)->DenseRange(0, 5);

void BM_FormulaRead(benchmark::State& state)
{
    for (auto _ : state) {
        ReadError error;
        auto f = read("floor(sum(k, 1, level-1, floor(k + 300 * 2^(k/7))) / 4)", error);
        benchmark::DoNotOptimize(f.get());
    }
}
BENCHMARK(BM_FormulaRead);

// Hostile formulas, each until the default budget refuses it.
void BM_FormulaBudgetSpent(benchmark::State& state)
{
    static const char* const kHostile[] = {
        "sum(i, 1, 10^4, sum(j, 1, 10^4, i*j))",
        "sum(k, 1, level * 1000, k^0.5)",
        "sum(k, 1, level * 100, 7^5000 * k)",
    };
    const char* text = kHostile[state.range(0)];
    const auto formula = must_read(text);
    if (!formula) {
        state.SkipWithError("not read");
        return;
    }
    for (auto _ : state) {
        Budget budget;
        Evaluator evaluator(formula, budget);
        try {
            for (std::uint64_t level = 1;; ++level)
                round_half_up(level, [&](int p) { return evaluator.value(level, p); });
        } catch (const Refusal& r) {
            if (r.reason != Refusal::Reason::WorkBudget)
                state.SkipWithError(describe(r, xptable::Language::English).c_str());
        }
    }
    state.SetLabel(text);
}
BENCHMARK(BM_FormulaBudgetSpent)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
