// The window's side of the record view: what the window's thread does with a
// year's record when it comes back from the worker, on Qt's offscreen
// platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "bench/record/year_of_draws.h"
#include "shell/ui/record/record_window.h"

namespace {

using namespace velmora;
using namespace velmora::bench;

const LongTermRecord& yearRecord()
{
    static const LongTermRecord record = [] {
        RecordReplay replay(ninePlans());
        YearSource source(kYearOfDraws);
        (void)source.readDraws({}, 0, [&](const DrawRecord& draw) { replay.take(draw); });
        return replay.record(RecordSpan::all);
    }();
    return record;
}

// The record handed to the shown window (every plan's figures, the plots and
// the 365 days of the plan chosen), laid out and painted.
void BM_ShowYearRecord(benchmark::State& state)
{
    const LongTermRecord& record = yearRecord();
    ui::RecordWindow window;
    window.show();
    for (auto _ : state) {
        window.showRecord(record);
        benchmark::DoNotOptimize(window.grab().width());
    }
}
BENCHMARK(BM_ShowYearRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
