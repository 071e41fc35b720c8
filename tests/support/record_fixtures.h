#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text_value.h"
#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_replay.h"
#include "engine/draw_record.h"
#include "engine/plan_catalogue.h"
#include "record/record_replay.h"
#include "support/memory_record_source.h"
#include "support/recording_message_sink.h"

namespace velmora::testing {

inline const std::vector<std::string> kNineKinds{"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小",
                                                 "冠军3胆", "3号车位置", "前2名5*5注", "前5独胆"};

inline RecordPlans ninePlans(int periods)
{
    RecordPlans plans;
    plans.periods = periods;
    for (const std::string& kind : kNineKinds) {
        plans.plans.push_back({kind, kind});
    }
    return plans;
}

// Ten days and a half of draws from 2026-12-01 09:00 with what a long record
// meets: a hole of seven draws across midnight, a hole inside a day, a draw
// without a seed base and one whose numbers do not split.
inline std::vector<DrawRecord> drawsWithGaps()
{
    std::vector<DrawRecord> draws = simulatedDraws(3000, 1130001, 9 * 60);
    // 2026-12-02 23:45 to 2026-12-03 00:15, and 2026-12-05 12:00 to 12:10.
    const auto missing = [](const DrawRecord& draw) {
        const std::int64_t period = integerValue(draw.period);
        return (period >= 1130466 && period <= 1130472) || (period >= 1131189 && period <= 1131191);
    };
    std::erase_if(draws, missing);
    draws[700].seedBase = 0;
    draws[1500].numbers = "01,02,03";
    return draws;
}

// The plans as velmora-backtest replays them over the draws: a board of
// their own, cleared and given every draw oldest first.
inline std::vector<ChanceFigures> backtestFigures(const std::vector<DrawRecord>& draws, const RecordPlans& plans)
{
    RecordingMessageSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    for (const RecordPlan& plan : plans.plans) {
        board.addPlanByName(plan.kind, plan.name, plans.periods);
    }
    rebuildPlans(board, plans.periods, draws);
    std::vector<ChanceFigures> figures;
    for (int i = 1; i <= board.planCount(); ++i) {
        figures.push_back(chanceFigures(board.plan(i)));
    }
    return figures;
}

inline void expectSameFigures(const ChanceFigures& shown, const ChanceFigures& expected, const std::string& plan)
{
    SCOPED_TRACE(plan);
    EXPECT_EQ(shown.periods, expected.periods);
    EXPECT_EQ(shown.closed, expected.closed);
    EXPECT_EQ(shown.hits, expected.hits);
    EXPECT_EQ(shown.misses, expected.misses);
    EXPECT_EQ(shown.hitRate, expected.hitRate);
    EXPECT_EQ(shown.wilsonLow, expected.wilsonLow);
    EXPECT_EQ(shown.wilsonHigh, expected.wilsonHigh);
    EXPECT_EQ(shown.chanceRate, expected.chanceRate);
    EXPECT_EQ(shown.verdict, expected.verdict);
    EXPECT_EQ(shown.longestMissRun, expected.longestMissRun);
    EXPECT_EQ(shown.currentMissRun, expected.currentMissRun);
    EXPECT_EQ(shown.chanceMedianLongestMissRun, expected.chanceMedianLongestMissRun);
}

// Every plan of the record against the backtest's replay of the same draws.
inline void expectBacktestRecord(const LongTermRecord& record, const std::vector<DrawRecord>& draws,
                                 const RecordPlans& plans)
{
    const std::vector<ChanceFigures> expected = backtestFigures(draws, plans);
    ASSERT_EQ(record.plans.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expectSameFigures(record.plans[i].figures, expected[i], record.plans[i].name);
    }
    EXPECT_EQ(record.draws, static_cast<int>(draws.size()));
    if (!draws.empty()) {
        EXPECT_EQ(record.firstPeriod, draws.front().period);
        EXPECT_EQ(record.lastPeriod, draws.back().period);
    }
}

// The draws from the first one at or after the time on.
inline std::vector<DrawRecord> drawsFrom(const std::vector<DrawRecord>& draws, const std::string& time)
{
    const auto first = std::find_if(draws.begin(), draws.end(),
                                    [&](const DrawRecord& draw) { return draw.drawTime >= time; });
    return {first, draws.end()};
}

}  // namespace velmora::testing
