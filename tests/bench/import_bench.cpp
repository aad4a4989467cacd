// What reading a table back costs against writing it: the largest table of
// rising rows the 32 MiB budget allows in each form (linear, multiplier 1:
// about 4.3 million levels as a Pawn array, fewer as CSV or JSON), written
// by build_text and read by import_table. Target: reading at most 3 times
// the writer's time. Run: table_bench --benchmark_filter=Import
#include "table/field_number.h"
#include "writers/formats.h"
#include "import/table_import.h"

#include "requests.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace xptable;

// The most levels whose text in `format` fits the budget.
TableRequest largest_table(Format format)
{
    TableRequest t = scaled_table(kFast, kFieldMax, 1, shape::Linear{});
    t.levels = max_fitting_text_levels({t});
    t.levels = max_fitting_text_levels({t, format, "LevelXP"});
    return t;
}

void count_bytes(benchmark::State& state, const std::string& text, const TableRequest& table)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["levels"] = static_cast<double>(table.levels);
}

void BM_ImportWrite(benchmark::State& state, Format format)
{
    const TableRequest table = largest_table(format);
    std::string text;
    for (auto _ : state) {
        if (build_text({table, format, "LevelXP"}, text).status != TableStatus::Built) {
            state.SkipWithError("the table was not built");
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
    count_bytes(state, text, table);
}

void BM_ImportRead(benchmark::State& state, Format format)
{
    const TableRequest table = largest_table(format);
    std::string text;
    if (build_text({table, format, "LevelXP"}, text).status != TableStatus::Built) {
        state.SkipWithError("the table was not built");
        return;
    }
    for (auto _ : state) {
        const ImportResult r = import_table(text);
        if (r.status != ImportStatus::Ok ||
            r.rows.size() != static_cast<std::size_t>(table.levels)) {
            state.SkipWithError(("the table was not read: " + describe(r, Language::English)).c_str());
            break;
        }
        benchmark::DoNotOptimize(r.rows.data());
    }
    count_bytes(state, text, table);
}

BENCHMARK_CAPTURE(BM_ImportWrite, pawn, Format::Pawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportRead, pawn, Format::Pawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportWrite, csv, Format::Csv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportRead, csv, Format::Csv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportWrite, json, Format::Json)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportRead, json, Format::Json)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
