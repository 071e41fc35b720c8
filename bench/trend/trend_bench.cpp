#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_grid.h"

namespace {

using namespace velmora;

constexpr std::size_t kViewDraws = 500;

// Consecutive draws, oldest first, from a fixed generator.
std::vector<DrawRecord> makeDraws(int count)
{
    std::mt19937 generator(42);
    std::vector<DrawRecord> draws;
    for (int i = 0; i < count; ++i) {
        int cars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int k = 9; k > 0; --k) {
            std::swap(cars[k], cars[generator() % static_cast<unsigned>(k + 1)]);
        }
        draws.push_back(DrawRecord {"PK10", std::to_string(1130001 + i), "2026-12-01 09:00:00", drawNumbersText(cars),
            static_cast<std::int32_t>(generator() % 2000000000u) + 1});
    }
    return draws;
}

// What the trend view does when a draw arrives: the 500-draw statistics and
// the 500-row grid of the position shown each take the new draw, and the
// oldest drops out of both.
void BM_NewDrawAtFiveHundred(benchmark::State& state)
{
    const std::vector<DrawRecord> draws = makeDraws(4096);
    const std::vector<DrawRecord> first(draws.rend() - kViewDraws, draws.rend());
    DrawStatistics statistics(kViewDraws);
    TrendGrid grid(1, kViewDraws);
    statistics.addHistory(first);
    grid.addHistory(first);
    std::size_t next = kViewDraws;
    for (auto _ : state) {
        const DrawRecord& draw = draws[next];
        next = next + 1 == draws.size() ? 0 : next + 1;
        statistics.addDraw(draw);
        grid.addDraw(draw);
        benchmark::DoNotOptimize(statistics.car(1, 1).longestMiss);
        benchmark::DoNotOptimize(grid.row(0).misses[0]);
    }
}
BENCHMARK(BM_NewDrawAtFiveHundred)->Unit(benchmark::kMicrosecond);

// The same for models with room left: no draw drops out.
void BM_NewDrawWithRoom(benchmark::State& state)
{
    const std::vector<DrawRecord> draws = makeDraws(4096);
    DrawStatistics statistics;
    TrendGrid grid(1);
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == draws.size()) {
            state.PauseTiming();
            statistics.clear();
            grid.clear();
            next = 0;
            state.ResumeTiming();
        }
        statistics.addDraw(draws[next]);
        grid.addDraw(draws[next]);
        ++next;
        benchmark::DoNotOptimize(grid.row(0).misses[0]);
    }
}
BENCHMARK(BM_NewDrawWithRoom)->Unit(benchmark::kMicrosecond);

// Opening the view, or choosing another position: both models built from a
// 500-draw history.
void BM_BuildFiveHundred(benchmark::State& state)
{
    const std::vector<DrawRecord> draws = makeDraws(static_cast<int>(kViewDraws));
    const std::vector<DrawRecord> newestFirst(draws.rbegin(), draws.rend());
    for (auto _ : state) {
        DrawStatistics statistics(kViewDraws);
        TrendGrid grid(1, kViewDraws);
        statistics.addHistory(newestFirst);
        grid.addHistory(newestFirst);
        benchmark::DoNotOptimize(grid.row(0).misses[0]);
        benchmark::DoNotOptimize(statistics.car(1, 1).longestMiss);
    }
}
BENCHMARK(BM_BuildFiveHundred)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
