#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>

#include "archive/draw_archive.h"
#include "bench/record/year_of_draws.h"
#include "record/archive_record_source.h"

namespace {

using namespace velmora;
using namespace velmora::bench;

// What the worker does when the view opens over a year with nine plans:
// every draw read and replayed, and the record of every plan worked out.
void BM_OpenYearNinePlans(benchmark::State& state)
{
    yearOfDraws();
    const RecordPlans plans = ninePlans();
    YearSource source(kYearOfDraws);
    for (auto _ : state) {
        RecordReplay replay(plans);
        const Status read = source.readDraws({}, 0, [&](const DrawRecord& draw) { replay.take(draw); });
        const LongTermRecord record = replay.record(RecordSpan::all);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(record.plans.back().figures.closed);
    }
    state.SetLabel(std::to_string(kYearOfDraws) + " draws");
}
BENCHMARK(BM_OpenYearNinePlans)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same over a draw archive holding the year: the worker reads it
// through the archive's own source, as the program's record does.
void BM_OpenYearFromArchive(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-record-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / kArchiveFileName;
    {
        auto archive = DrawArchive::open(file, ArchiveAccess::write);
        if (!archive || !(*archive)->store(std::span(yearOfDraws()).first(kYearOfDraws))) {
            state.SkipWithError("cannot write the archive");
            return;
        }
    }
    const RecordPlans plans = ninePlans();
    for (auto _ : state) {
        ArchiveRecordSource source(file);
        RecordReplay replay(plans);
        const Status read = source.readDraws({}, 0, [&](const DrawRecord& draw) { replay.take(draw); });
        const LongTermRecord record = replay.record(RecordSpan::all);
        if (!read || record.draws != kYearOfDraws) {
            state.SkipWithError("the archive was not read whole");
            break;
        }
        benchmark::DoNotOptimize(record.plans.back().figures.closed);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenYearFromArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A new draw while the view is open over that year: the draw read and
// replayed, and every plan's record worked out again.
void BM_NewDrawIntoYear(benchmark::State& state)
{
    yearOfDraws();
    const RecordPlans plans = ninePlans();
    RecordReplay replay(plans);
    YearSource year(kYearOfDraws);
    (void)year.readDraws({}, 0, [&](const DrawRecord& draw) { replay.take(draw); });
    benchmark::DoNotOptimize(replay.record(RecordSpan::all).draws);
    std::size_t next = kYearOfDraws;
    for (auto _ : state) {
        if (next == yearOfDraws().size()) {
            state.SkipWithError("out of draws");
            break;
        }
        replay.take(yearOfDraws()[next++]);
        const LongTermRecord record = replay.record(RecordSpan::all);
        benchmark::DoNotOptimize(record.plans.back().figures.closed);
    }
}
BENCHMARK(BM_NewDrawIntoYear)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
