#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_grid.h"
#include "feed/draw_feed.h"
#include "server/server_access.h"
#include "feed/threads.h"
#include "trendview/trend_controller.h"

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

// A server whose newest draws are the given ones; exchanges run at once.
class StoredDraws : public ServerAccess {
public:
    explicit StoredDraws(std::vector<DrawRecord> newestFirst) : m_draws(std::move(newestFirst)) {}
    Result<AppInfo> connect(const std::string&, std::int32_t) override { return AppInfo{}; }
    Result<std::string> queryLatestPeriod() override { return std::string(); }
    Result<LatestDraws> queryNewestDraw() override { return Failure{"none", {}}; }
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override
    {
        return std::vector<DrawRecord>(m_draws.begin(),
                                       m_draws.begin() + std::min<std::ptrdiff_t>(count, std::ssize(m_draws)));
    }
    void cancelAll() override {}

private:
    std::vector<DrawRecord> m_draws;
};

class AtOnce : public JobRunner, public UiThread {
public:
    void submit(std::function<void()> job) override { job(); }
    void post(std::function<void()> task) override { task(); }
};

// The view copies what it is shown, as the window does.
class CopyingView : public TrendView {
public:
    void setEvents(TrendViewEvents* events) override { m_events = events; }
    void setStatusText(const std::string& text) override { status = text; }
    void showTrend(const DrawStatistics& statistics, const TrendGrid& grid) override
    {
        rows.clear();
        for (std::size_t i = 0; i < grid.rowCount(); ++i) {
            rows.push_back(grid.row(i));
        }
        benchmark::DoNotOptimize(statistics.largestCarMiss(grid.position()));
    }
    TrendViewEvents* m_events = nullptr;
    std::string status;
    std::vector<TrendRow> rows;
};

// The whole of the program's side when a draw arrives with the trend view
// open at 500 draws: the controller's draw list, both models, the status
// line and the rows handed to the view.
void BM_OpenViewTakesADrawAtFiveHundred(benchmark::State& state)
{
    const std::vector<DrawRecord> draws = makeDraws(4096);
    const std::vector<DrawRecord> first(draws.rend() - kViewDraws, draws.rend());
    AtOnce atOnce;
    std::vector<DrawRecord> history;
    DrawFeed feed(std::make_unique<StoredDraws>(first), std::make_unique<AtOnce>(), atOnce);
    CopyingView view;
    TrendController controller(view, feed, history);
    controller.onTrendDrawCountChosen(static_cast<int>(kViewDraws));
    controller.onTrendOpened();
    std::size_t next = kViewDraws;
    std::int64_t period = std::stoll(first.front().period);
    std::vector<DrawRecord> one(1);
    for (auto _ : state) {
        one[0] = draws[next];
        one[0].period = std::to_string(++period);
        next = next + 1 == draws.size() ? 0 : next + 1;
        controller.takeDraws(one, false);
    }
    if (view.rows.size() != kViewDraws) {
        state.SkipWithError("the view did not hold 500 rows");
    }
}
BENCHMARK(BM_OpenViewTakesADrawAtFiveHundred)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
