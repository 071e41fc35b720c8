#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "board/plan_board.h"
#include "board/plan_box.h"
#include "board/plan_manager.h"
#include "board/plan_statistics.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"

namespace {

using namespace velmora;

const char* const kPlanKinds[] = {"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小", "冠军3胆",
    "3号车位置", "前2名5*5注", "前5独胆"};

class SilentSink : public MessageSink {
public:
    void showMessage(const std::string&) override { }
};

class DiscardingPlanBox : public PlanBox {
public:
    void setText(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void moveCaretToEnd() override { }
};

// A box that keeps its text and applies each change to it, as the window's
// tabs not shown and the console's box do.
class TextPlanBox : public PlanBox {
public:
    void setText(const std::string& text) override { m_text = text; }
    bool changeText(const PlanTextChange& change) override { return applyPlanTextChange(m_text, change); }
    void moveCaretToEnd() override { }

private:
    std::string m_text;
};

// Consecutive draws, newest first, from a fixed generator.
std::vector<DrawRecord> makeHistory(int count)
{
    std::mt19937 generator(42);
    std::vector<DrawRecord> history;
    for (int i = 0; i < count; ++i) {
        int cars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int k = 9; k > 0; --k) {
            std::swap(cars[k], cars[generator() % static_cast<unsigned>(k + 1)]);
        }
        const std::string numbers = drawNumbersText(cars);
        history.push_back(DrawRecord {"PK10", std::to_string(1130001 + i), "2026-12-01 09:00:00", numbers,
            static_cast<std::int32_t>(generator() % 2000000000u) + 1});
    }
    std::reverse(history.begin(), history.end());
    return history;
}

// A board with plans of one-period windows (every draw closes a line and
// opens one) that hold `lines` lines each, and the draws after them.
class LongPlans {
public:
    LongPlans(std::initializer_list<const char*> names, int lines, int drawsAfter)
        : m_catalogue(m_sink)
        , m_board(m_catalogue)
        , m_draws(makeHistory(lines - 1 + drawsAfter))  // newest first
        , m_next(m_draws.rbegin())
    {
        for (const char* name : names) {
            m_board.addPlanByName(name, name, 1);
        }
        for (int i = 0; i + 1 < lines; ++i, ++m_next) {
            m_board.processDraw(m_next->period, m_next->numbers, m_next->seedBase);
        }
    }

    PlanBoard& board() { return m_board; }
    const DrawRecord& nextDraw() { return *m_next++; }

private:
    SilentSink m_sink;
    PlanCatalogue m_catalogue;
    PlanBoard m_board;
    std::vector<DrawRecord> m_draws;
    std::vector<DrawRecord>::const_reverse_iterator m_next;
};

// A full rebuild of one plan over 50 draws, its display text included.
void BM_Rebuild(benchmark::State& state)
{
    const std::string plan = kPlanKinds[state.range(0)];
    SilentSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    board.addPlanByName(plan, plan, 3);
    const auto history = makeHistory(static_cast<int>(kReplayWindow));
    PlanManager manager(board, history);
    DiscardingPlanBox box;
    manager.bind(box, plan);
    for (auto _ : state) {
        manager.rebuild(3);
    }
    state.SetLabel(plan);
}
BENCHMARK(BM_Rebuild)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

void BM_PlanDisplayText(benchmark::State& state)
{
    const auto lines = static_cast<int>(state.range(0));
    LongPlans plans({"冠军单双"}, lines, 0);
    for (auto _ : state) {
        const std::string text = planDisplayText(plans.board(), "冠军单双");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_PlanDisplayText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(
    benchmark::oN);

// One new draw into a 冠军单双 plan of one-period windows that holds `lines`
// lines, shown in the box: the board's verification, the change (or the
// whole text) and the figures against chance.
template <typename Box>
void newDraws(benchmark::State& state)
{
    LongPlans plans({"冠军单双"}, static_cast<int>(state.range(0)), 5000);
    const std::vector<DrawRecord> history;
    PlanManager manager(plans.board(), history);
    Box box;
    manager.bind(box, "冠军单双");
    manager.show();
    for (auto _ : state) {
        manager.onNewDraw(plans.nextDraw());
    }
}

// Into a box that takes the change.
void BM_NewDraw(benchmark::State& state)
{
    newDraws<TextPlanBox>(state);
}
BENCHMARK(BM_NewDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Into a box that keeps no text and is given the whole text each time.
void BM_NewDrawWholeText(benchmark::State& state)
{
    newDraws<DiscardingPlanBox>(state);
}
BENCHMARK(BM_NewDrawWholeText)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A day of draws, one a minute, into two plans of one-period windows that
// already hold 10,000 lines each, shown in boxes that keep their text: what
// the heap grew by (free pages handed back at both ends).
void BM_SimulatedDay(benchmark::State& state)
{
    constexpr int drawsPerDay = 1440;
    for (auto _ : state) {
        state.PauseTiming();
        LongPlans plans({"冠军单双", "冠军大小"}, 10000, drawsPerDay);
        const std::vector<DrawRecord> history;
        PlanManager manager(plans.board(), history);
        TextPlanBox first;
        TextPlanBox second;
        manager.bind(first, "冠军单双");
        manager.bind(second, "冠军大小");
        manager.show();
        malloc_trim(0);
        const auto heapBefore = static_cast<double>(mallinfo2().uordblks);
        state.ResumeTiming();
        for (int i = 0; i < drawsPerDay; ++i) {
            manager.onNewDraw(plans.nextDraw());
        }
        state.PauseTiming();
        malloc_trim(0);
        state.counters["heap_growth_kB"] = (static_cast<double>(mallinfo2().uordblks) - heapBefore) / 1e3;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SimulatedDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
