// How fast tables are built. Run: build/native/bin/table_bench
#include "exp_table.h"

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
    build(state, {xptable::kFast, 32768, 1});
}
BENCHMARK(BM_LargestPassingTable);

// Multiplier 0 never hits the limit: the cost must stay linear in the levels.
void BM_MultiplierZero(benchmark::State& state)
{
    build(state, {xptable::kFast, static_cast<std::int32_t>(state.range(0)), 0});
}
BENCHMARK(BM_MultiplierZero)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
