// How fast tables are built. Run: build/native/bin/table_bench
#include "table/exp_table.h"
#include "writers/formats.h"
#include "writers/plot.h"

#include "requests.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void build(benchmark::State& state, xptable::TableRequest request)
{
    std::string out;
    for (auto _ : state) {
        xptable::build_table(request, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(out.size()));
    state.counters["text_bytes"] = static_cast<double>(out.size());
}

// The largest table that passes the limit (about 316 KB).
void BM_LargestPassingTable(benchmark::State& state)
{
    build(state, scaled_table(xptable::kFast, 32768, 1));
}
BENCHMARK(BM_LargestPassingTable);

// Multiplier 0 never hits the limit: the cost must stay linear in the levels.
void BM_MultiplierZero(benchmark::State& state)
{
    build(state, scaled_table(xptable::kFast, static_cast<std::int32_t>(state.range(0)), 0));
}
BENCHMARK(BM_MultiplierZero)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every form of the largest passing table; each should stay within twice the
// Pawn text's time (BM_LargestPassingTable).
void BM_LargestTableAs(benchmark::State& state)
{
    const auto format = static_cast<xptable::Format>(state.range(0));
    state.SetLabel(xptable::format_name(format));
    const xptable::TableRequest largest = scaled_table(xptable::kFast, 32768, 1);
    std::string out;
    for (auto _ : state) {
        xptable::build_text({largest, format, "LevelXP", "1.0"}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_LargestTableAs)
    ->Arg(static_cast<int>(xptable::Format::Pawn))
    ->Arg(static_cast<int>(xptable::Format::Include))
    ->Arg(static_cast<int>(xptable::Format::Json))
    ->Arg(static_cast<int>(xptable::Format::Csv));

// The plot of the largest table the budget allows (about 16 million levels):
// target under 50 ms, and at most 200 KB.
void BM_PlotLargest(benchmark::State& state)
{
    std::string out;
    for (auto _ : state) {
        xptable::build_plot(scaled_table(xptable::kFast, 16367998, 0), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["svg_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PlotLargest)->Unit(benchmark::kMillisecond);

}  // namespace
