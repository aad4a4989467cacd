// How fast exptable puts a big table out: building plus writing, as the
// program does it. Run: build/native/bin/table_bench --benchmark_filter=Cli
#include "table/exp_table.h"
#include "writers/formats.h"
#include "output.h"

#include "requests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// About 20 MB of "0," entries: the size a multiplier of 0 allows cheaply.
const xptable::TableRequest kTenMillionLevels = scaled_table(xptable::kFast, 10000000, 0);

void count_bytes(benchmark::State& state, const std::string& text)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// Standard output sent to /dev/null: the program's own cost, without a disk.
void BM_CliTenMillionLevelsToStream(benchmark::State& state)
{
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    std::string text;
    for (auto _ : state) {
        xptable::build_table(kTenMillionLevels, text);
        const exptable::WriteResult r = exptable::write_stream(sink, text, "/dev/null");
        if (!r.ok) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
    std::fclose(sink);
    count_bytes(state, text);
}
BENCHMARK(BM_CliTenMillionLevelsToStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// --output: temporary file, write, sync to disk, rename over the old table.
void BM_CliTenMillionLevelsToFile(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/exptable-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string path = folder + "/levels.pwn";
    std::string text;
    for (auto _ : state) {
        xptable::build_table(kTenMillionLevels, text);
        const exptable::WriteResult r = exptable::replace_file(path, text);
        if (!r.ok) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    count_bytes(state, text);
}
BENCHMARK(BM_CliTenMillionLevelsToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
