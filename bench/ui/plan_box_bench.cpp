// The window thread's work for one new draw into a plan box that already
// shows many lines: the plan manager applies the draw and gives the box what
// it shows (show_ms, the thread's time for that alone), and the event loop
// lays the box out and paints it, as it does when the window is on the
// screen. The real main window on Qt's offscreen platform; its web pane
// starts after the first paint as in the program, with no page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>

#include <malloc.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/plan_board.h"
#include "board/plan_manager.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/message_sink.h"
#include "engine/plan_catalogue.h"
#include "shell/ui/window/main_window.h"
#include "shell/ui/window/main_window_view.h"
#include "shell/ui/window/web_engine_setup.h"

namespace {

using namespace velmora;

class SilentSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

// Consecutive draws from a period on, oldest first, from a fixed generator.
std::vector<DrawRecord> makeDraws(std::int64_t first, int count)
{
    std::mt19937 generator(42);
    std::vector<DrawRecord> draws;
    draws.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int cars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int k = 9; k > 0; --k) {
            std::swap(cars[k], cars[generator() % static_cast<unsigned>(k + 1)]);
        }
        draws.push_back(DrawRecord{"PK10", std::to_string(first + i), "2026-12-01 09:00:00", drawNumbersText(cars),
                                   static_cast<std::int32_t>(generator() % 2000000000u) + 1});
    }
    return draws;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The window with the 冠军单双 plan of one-period windows in its first tab
// (every draw closes a line), holding `lines` lines and shown whole; with
// `hidden`, a second plan's tab is the one shown.
class PlanWindow {
public:
    PlanWindow(int lines, bool hidden)
        : m_window(new ui::MainWindow())
        , m_view(m_window)
        , m_catalogue(m_sink)
        , m_board(m_catalogue)
        , m_manager(m_board, m_history)
        , m_draws(makeDraws(1130001, lines + 20000))
    {
        m_board.addPlanByName("冠军单双", "冠军单双", 1);
        for (int i = 0; i + 1 < lines; ++i) {
            const DrawRecord& draw = m_draws[m_next++];
            m_board.processDraw(draw.period, draw.numbers, draw.seedBase);
        }
        m_manager.bind(m_view.addPlanTab("冠军单双"), "冠军单双");
        if (hidden) {
            m_board.addPlanByName("冠军大小", "冠军大小", 1);
            m_manager.bind(m_view.addPlanTab("冠军大小"), "冠军大小");
            m_view.showPlanTab(1);
        }
        m_view.showAndActivate();
        m_manager.show();
        settle();
    }
    ~PlanWindow()
    {
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns the thread's time in the plan manager and the boxes; the rest
    // goes to the event loop's layout and painting.
    double nextDraw()
    {
        const double start = threadSeconds();
        m_manager.onNewDraw(m_draws.at(m_next++));
        const double shown = threadSeconds() - start;
        QCoreApplication::processEvents();
        return shown;
    }
    int lineCount() const { return m_board.plan(1).lineCount(); }
    // The bytes of every plan's text, as copying would give it.
    std::size_t textBytes() const
    {
        std::size_t bytes = 0;
        for (const char* name : {"冠军单双", "冠军大小"}) {
            bytes += m_board.renderPlanByName(name).size();
        }
        return bytes;
    }

private:
    QPointer<ui::MainWindow> m_window;
    ui::MainWindowView m_view;
    SilentSink m_sink;
    PlanCatalogue m_catalogue;
    PlanBoard m_board;
    std::vector<DrawRecord> m_history;
    PlanManager m_manager;
    std::vector<DrawRecord> m_draws;
    std::size_t m_next = 0;
};

void runDraws(benchmark::State& state, bool hidden)
{
    PlanWindow window(static_cast<int>(state.range(0)), hidden);
    const int linesBefore = window.lineCount();
    const std::size_t heapBefore = mallinfo2().uordblks;
    double showing = 0.0;
    for (auto _ : state) {
        showing += window.nextDraw();
    }
    const double draws = static_cast<double>(state.iterations());
    state.counters["lines"] = linesBefore;
    state.counters["show_ms"] = showing * 1e3 / draws;
    state.counters["heap_per_draw"] = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / draws;
}

// The plan in the tab shown.
void BM_NewDraw(benchmark::State& state)
{
    runDraws(state, false);
}
BENCHMARK(BM_NewDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMillisecond);

// The plan in a tab not shown: only its kept text changes.
void BM_NewDrawTabNotShown(benchmark::State& state)
{
    runDraws(state, true);
}
BENCHMARK(BM_NewDrawTabNotShown)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMillisecond);

std::size_t residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Five days of draws, one a minute, into the window with two plans that
// already hold 10,000 lines each: what the heap and the resident memory grew
// by each day (free heap pages handed back before each reading), beside what
// the two plans' texts grew by. Strings that double their room make single
// days uneven; the days together show the steady cost.
void BM_SimulatedDay(benchmark::State& state)
{
    constexpr int drawsPerDay = 1440;
    for (auto _ : state) {
        state.PauseTiming();
        PlanWindow window(10000, true);
        for (const char* day : {"day1_", "day2_", "day3_", "day4_", "day5_"}) {
            const std::size_t textBefore = window.textBytes();
            malloc_trim(0);
            const std::size_t heapBefore = mallinfo2().uordblks;
            const std::size_t residentBefore = residentBytes();
            state.ResumeTiming();
            for (int i = 0; i < drawsPerDay; ++i) {
                window.nextDraw();
            }
            state.PauseTiming();
            malloc_trim(0);
            const std::string prefix = day;
            state.counters[prefix + "text_kB"] =
                (static_cast<double>(window.textBytes()) - static_cast<double>(textBefore)) / 1e3;
            state.counters[prefix + "heap_kB"] =
                (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / 1e3;
            state.counters[prefix + "resident_kB"] =
                (static_cast<double>(residentBytes()) - static_cast<double>(residentBefore)) / 1e3;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SimulatedDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velmora::ui::prepareWebEngine(false);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
