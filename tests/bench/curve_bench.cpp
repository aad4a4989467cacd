// What each curve costs per row, beside the closed forms (linear, quadratic),
// and the slowest tables the curves allow. Run:
//   build/native/bin/table_bench --benchmark_filter=Curve
// Targets: no curve above 10x linear's cost per row for the same rows; the
// slowest request within the text budget well under 100 ms; choosing the
// multiplier for a target no dearer than building the table twice.
#include "table/exp_table.h"
#include "writers/formats.h"
#include "writers/target.h"

#include "requests.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

namespace shape = xptable::shape;

xptable::TableRequest shaped(std::int32_t levels, std::int32_t multiplier, xptable::Shape curve,
                             int round = 0)
{
    xptable::TableRequest r = scaled_table(xptable::kFast, levels, multiplier, std::move(curve));
    r.round = round;
    return r;
}

void build(benchmark::State& state, const xptable::TableRequest& request)
{
    std::string out;
    for (auto _ : state) {
        if (xptable::build_text({request}, out).status != xptable::TableStatus::Built)
            state.SkipWithError("the table does not pass");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * request.levels);
    state.counters["text_bytes"] = static_cast<double>(out.size());
}

// Whole tables of 4000 levels, a formula beside the built-in curve it
// spells out: compare items_per_second (or instructions per row under
// callgrind: tests/bench/per_row_instructions.sh runs `exptable --levels 4000
// --speed fast --multiplier 1 ...` with the 2-level run's count
// subtracted). Targets: level^2.5 within 2x of the
// power curve, level^2 within 2x of quadratic; the published table of 99
// levels under 3000 instructions a row.
void BM_FormulaBesideCurve(benchmark::State& state)
{
    struct Pair {
        const char* label;
        xptable::TableRequest request;
    };
    static const Pair kPairs[] = {
        {"curve power 2.5", shaped(4000, 1, shape::Power{250})},
        {"formula level^2.5", shaped(4000, 1, formula_shape("level^2.5"))},
        {"curve quadratic", shaped(4000, 1, shape::Quadratic{})},
        {"formula level^2", shaped(4000, 1, formula_shape("level^2"))},
        {"formula published, 99 levels",
         shaped(99, 1, formula_shape("floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4)"))},
    };
    const Pair& pair = kPairs[state.range(0)];
    state.SetLabel(pair.label);
    build(state, pair.request);
}
BENCHMARK(BM_FormulaBesideCurve)->DenseRange(0, 4);

// The same 1500 rows for every curve (1 % growth passes up to level 1630):
// compare items_per_second.
constexpr std::int32_t kRows = 1500;

void BM_CurvePerRow(benchmark::State& state)
{
    struct Shape {
        const char* label;
        xptable::TableRequest request;
    };
    static const Shape kShapes[] = {
        {"linear", shaped(kRows, 1, shape::Linear{})},
        {"quadratic", shaped(kRows, 1, shape::Quadratic{})},
        // Four digits keep these rows as they are, and still walk them in order.
        {"linear round 4", shaped(kRows, 1, shape::Linear{}, 4)},
        {"power 1.1", shaped(kRows, 1, shape::Power{110})},
        {"power 2.5", shaped(kRows, 1, shape::Power{250})},
        {"exponential 1.0%", shaped(kRows, 1, shape::Exponential{100})},
    };
    const Shape& shape = kShapes[state.range(0)];
    state.SetLabel(shape.label);
    build(state, shape.request);
}
BENCHMARK(BM_CurvePerRow)->DenseRange(0, 5);

// The slowest tables within the 32 MiB budget: the computed curves at their
// most levels (power 1.0 gives linear's 4 million rows the long way round).
void BM_CurveSlowestTable(benchmark::State& state)
{
    static const xptable::TableRequest kSlowest[] = {
        shaped(3998826, 1, shape::Linear{}),
        shaped(3998826, 1, shape::Power{100}),
        shaped(3900000, 1, shape::Power{110}),
        shaped(1600, 1, shape::Exponential{100}),
    };
    const xptable::TableRequest& r = kSlowest[state.range(0)];
    const xptable::Curve curve = xptable::curve_of(*xptable::shape_of(r));
    state.SetLabel(std::string(xptable::curve_name(curve)) + " " + std::to_string(r.levels));
    build(state, r);
}
BENCHMARK(BM_CurveSlowestTable)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Choosing the multiplier for a target, beside building that table once.
void BM_CurveTarget(benchmark::State& state)
{
    const xptable::TableRequest r = shaped(1000, 1, shape::Power{250}, 3);
    for (auto _ : state) {
        const xptable::TargetResult t = xptable::multiplier_for_target(r, 500000000);
        benchmark::DoNotOptimize(t.multiplier);
    }
}
BENCHMARK(BM_CurveTarget)->Unit(benchmark::kMicrosecond);

void BM_CurveTargetsTable(benchmark::State& state)
{
    build(state, shaped(1000, 1, shape::Power{250}, 3));
}
BENCHMARK(BM_CurveTargetsTable)->Unit(benchmark::kMicrosecond);

}  // namespace
