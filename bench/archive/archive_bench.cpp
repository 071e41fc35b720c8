// The draw archive: what a batch costs the feed's worker, and what reading a
// year of draws costs whoever reads it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/draw_archive.h"
#include "base/clock.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"

namespace {

using namespace velmora;

// About a year of draws at one every five minutes.
constexpr int kYear = 100000;
constexpr std::int32_t kFirst = 1130001;

DrawRecord drawOf(std::int32_t period, std::mt19937& generator)
{
    int cars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int k = 9; k > 0; --k) {
        std::swap(cars[k], cars[generator() % static_cast<unsigned>(k + 1)]);
    }
    return DrawRecord{"PK10", std::to_string(period), "2026-12-01 09:00:00", drawNumbersText(cars),
        static_cast<std::int32_t>(generator() % 2000000000u) + 1};
}

// A fresh archive in the temporary folder holding `count` draws from kFirst.
class BenchArchive {
public:
    explicit BenchArchive(int count)
        : m_folder(std::filesystem::temp_directory_path() / ("velmora-archive-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_folder);
        m_file = m_folder / kArchiveFileName;
        archive = std::move(DrawArchive::open(m_file, ArchiveAccess::write).value());
        std::vector<DrawRecord> draws;
        for (int i = 0; i < count; ++i) {
            draws.push_back(drawOf(kFirst + i, generator));
        }
        archive->store(draws).value();
        next = kFirst + count;
    }
    ~BenchArchive()
    {
        archive.reset();
        std::filesystem::remove_all(m_folder);
    }
    const std::filesystem::path& file() const { return m_file; }

    std::mt19937 generator{42};
    std::unique_ptr<DrawArchive> archive;
    std::int32_t next = kFirst;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

// A poll's batch (one new draw) or the start-up's 50, each in its own
// synced transaction, into an archive that already holds a year.
void BM_StoreBatch(benchmark::State& state)
{
    BenchArchive bench(kYear);
    const int size = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DrawRecord> batch;
        for (int i = 0; i < size; ++i) {
            batch.push_back(drawOf(bench.next++, bench.generator));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.archive->store(batch).value().added);
    }
}
BENCHMARK(BM_StoreBatch)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A batch of draws that are all there already: a second copy of the program
// keeping what the first kept.
void BM_StoreBatchAlreadyThere(benchmark::State& state)
{
    BenchArchive bench(kYear);
    std::mt19937 generator{42};
    std::vector<DrawRecord> batch;
    for (int i = 0; i < 50; ++i) {
        batch.push_back(drawOf(kFirst + i, generator));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.archive->store(batch).value().alreadyThere);
    }
}
BENCHMARK(BM_StoreBatchAlreadyThere)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every draw of a year, in period order, streamed or in pieces of 10,000, by
// a reader of its own.
void BM_ReadYear(benchmark::State& state)
{
    BenchArchive bench(kYear);
    auto reader = std::move(DrawArchive::open(bench.file(), ArchiveAccess::read).value());
    const bool pieces = state.range(0) == 1;
    for (auto _ : state) {
        std::size_t read = 0;
        if (pieces) {
            PeriodRange range;
            for (;;) {
                const std::vector<ArchivedDraw> piece = reader->draws(range, 10000).value();
                read += piece.size();
                if (piece.size() < 10000) {
                    break;
                }
                range.first = piece.back().period + 1;
            }
        } else {
            reader->forEachDraw({}, [&](const ArchivedDraw& draw) {
                read += draw.draw.numbers.size() != 0;
                return true;
            }).value();
        }
        if (read != std::size_t(kYear)) {
            state.SkipWithError("not every draw was read");
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kYear);
}
BENCHMARK(BM_ReadYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The summary of a year: the count, the ends and the gaps.
void BM_InfoOfAYear(benchmark::State& state)
{
    BenchArchive bench(kYear);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.archive->info().value().draws);
    }
}
BENCHMARK(BM_InfoOfAYear)->Unit(benchmark::kMillisecond);

// The program's opening of a year's archive, the page-by-page check included.
void BM_OpenAYear(benchmark::State& state)
{
    BenchArchive bench(kYear);
    bench.archive.reset();
    for (auto _ : state) {
        auto opened = DrawArchive::openSettingAside(bench.file(), systemClock()).value();
        benchmark::DoNotOptimize(opened.archive.get());
    }
}
BENCHMARK(BM_OpenAYear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
