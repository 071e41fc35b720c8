/*
 * Tests RecordReplay, which takes draws one at a time and builds a LongTermRecord for a span.
 * Every plan's figures must match the backtest over the same draws. The tests cover draws given in
 * pieces with repeats, a board that drops old lines, days counted by the draw that closed a line,
 * undated draws and the rate curve. They also cover the date parsing behind day numbers, the
 * chance band around the chance rate and the report text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "record/long_term_record.h"
#include "record/record_replay.h"
#include "support/record_fixtures.h"

namespace velmora::testing {
namespace {

// Each call builds a fresh replay, feeds every draw in order and takes one record.
LongTermRecord replayed(const std::vector<DrawRecord>& draws, const RecordPlans& plans,
                        RecordSpan span = RecordSpan::all)
{
    RecordReplay replay(plans);
    for (const DrawRecord& draw : draws) {
        replay.take(draw);
    }
    return replay.record(span);
}

TEST(RecordReplayTest, EveryPlanIsTheBacktestsReplayOfTheDrawsGapsIncluded)
{
    const std::vector<DrawRecord> draws = drawsWithGaps();
    for (int periods : {1, 3}) {
        SCOPED_TRACE(periods);
        const RecordPlans plans = ninePlans(periods);
        const LongTermRecord record = replayed(draws, plans);
        expectBacktestRecord(record, draws, plans);
        EXPECT_EQ(record.periods, periods);
        EXPECT_EQ(record.firstTime, "2026-12-01 09:00:00");
        EXPECT_EQ(record.lastTime, draws.back().drawTime);
    }
}

TEST(RecordReplayTest, DrawsTakenLaterExtendTheRecordAsOneReplayOfThemAll)
{
    const std::vector<DrawRecord> draws = drawsWithGaps();
    const RecordPlans plans = ninePlans(3);
    RecordReplay replay(plans);
    std::vector<DrawRecord> taken;
    // A record at every step, and draws the replay holds already given again.
    for (std::size_t piece : {std::size_t(1000), std::size_t(1), std::size_t(700), draws.size()}) {
        // std::min keeps end within the draws, so the last piece takes whatever remains.
        const std::size_t end = std::min(piece + taken.size(), draws.size());
        // Each piece starts three draws back, giving the replay draws it already holds; the check
        // shows that they are not counted twice.
        for (std::size_t i = taken.size() > 3 ? taken.size() - 3 : 0; i < end; ++i) {
            replay.take(draws[i]);
        }
        taken.assign(draws.begin(), draws.begin() + static_cast<std::ptrdiff_t>(end));
        SCOPED_TRACE(taken.size());
        expectBacktestRecord(replay.record(RecordSpan::all), taken, plans);
        EXPECT_EQ(replay.lastPeriod(), integerValue(taken.back().period));
    }
}

// The replay's board keeps a plan's newest lines only; every line that goes
// was counted first, also when one day (here: no day at all) brings more
// draws than the board keeps lines.
TEST(RecordReplayTest, ALongRecordCountsEveryLineTheBoardNoLongerKeeps)
{
    // 12000 draws, more than the board keeps lines.
    std::vector<DrawRecord> draws = simulatedDraws(12000, 1130001, 0);
    for (DrawRecord& draw : draws) {
        draw.drawTime.clear();
    }
    RecordPlans plans;
    plans.periods = 1;
    plans.plans = {{"冠军单双", "冠军单双"}, {"前2名5*5注", "前2名5*5注"}};
    const LongTermRecord record = replayed(draws, plans);
    expectBacktestRecord(record, draws, plans);
    // With one period every draw closes a line, so 12000 closed lines all land in the single
    // unknown-day entry.
    EXPECT_EQ(record.plans[0].figures.closed, 12000);
    ASSERT_EQ(record.plans[0].days.size(), 1u);
    EXPECT_EQ(record.plans[0].days[0].day, kUnknownDay);
    EXPECT_EQ(record.plans[0].days[0].lines, 12000);
}

TEST(RecordReplayTest, PlansOfTheirOwnNameSeedTheirPredictionsWithIt)
{
    // The built-in plan is registered under another name than its kind; the
    // name seeds its lines, as on the program's board.
    const std::vector<DrawRecord> draws = simulatedDraws(400, 1130001, 0);
    RecordPlans plans;
    // Both plans are of the same kind; the second differs only by its name, which seeds its lines.
    plans.plans = {{"冠军单双", "冠军单双"}, {"冠军单双", "长期计划"}};
    const LongTermRecord record = replayed(draws, plans);
    expectBacktestRecord(record, draws, plans);
    ASSERT_EQ(record.plans.size(), 2u);
    EXPECT_EQ(record.plans[1].name, "长期计划");
}

// A day's lines are those the day's draws closed: the record of the draws
// up to the end of that day has them closed, the one up to the day before
// not. The line whose window the midnight hole crosses closes on the day of
// the draw after the hole.
TEST(RecordReplayTest, LinesCountOnTheDayOfTheDrawThatClosedThem)
{
    const std::vector<DrawRecord> draws = drawsWithGaps();
    const RecordPlans plans = ninePlans(3);
    const LongTermRecord record = replayed(draws, plans);
    std::vector<ChanceFigures> before(record.plans.size());
    // next[p] walks each plan's day entries in order; a day without an entry is expected to have
    // closed no line.
    std::vector<std::size_t> next(record.plans.size(), 0);  // each plan's next day entry
    for (std::int64_t day = drawDay(draws.front().drawTime); day <= drawDay(draws.back().drawTime); ++day) {
        SCOPED_TRACE(dayText(day));
        // Times of the form "YYYY-MM-DD hh:mm:ss" compare as strings in time order, so this keeps
        // the draws up to the end of the day.
        const std::string nextDay = dayText(day + 1) + " 00:00:00";
        std::vector<DrawRecord> upToDay;
        std::copy_if(draws.begin(), draws.end(), std::back_inserter(upToDay),
                     [&](const DrawRecord& draw) { return draw.drawTime < nextDay; });
        const std::vector<ChanceFigures> upTo = backtestFigures(upToDay, plans);
        for (std::size_t p = 0; p < record.plans.size(); ++p) {
            const PlanRecord& plan = record.plans[p];
            SCOPED_TRACE(plan.name);
            RecordDay shown{day};
            if (next[p] < plan.days.size() && plan.days[next[p]].day == day) {
                shown = plan.days[next[p]++];
            }
            // A day's lines and hits are the growth of the backtest's closed and hit counts over
            // that day.
            EXPECT_EQ(shown.lines, upTo[p].closed - before[p].closed);
            EXPECT_EQ(shown.hits, upTo[p].hits - before[p].hits);
            // chanceRate times closed is the sum of the lines' chances, so the day's chanceSum is
            // that sum's growth, within rounding.
            EXPECT_NEAR(shown.chanceSum,
                        upTo[p].chanceRate * upTo[p].closed - before[p].chanceRate * before[p].closed, 1e-6);
        }
        before = upTo;
    }
    // Every day entry must have been matched: none outside the range and none out of order.
    for (std::size_t p = 0; p < record.plans.size(); ++p) {
        EXPECT_EQ(next[p], record.plans[p].days.size()) << record.plans[p].name;
    }
}

TEST(RecordReplayTest, ADrawWithoutADateCountsOnTheDayOfTheDrawBeforeIt)
{
    std::vector<DrawRecord> draws = simulatedDraws(600, 1130001, 0);
    for (std::size_t i = 280; i < 300; ++i) {
        draws[i].drawTime = "不明";
    }
    RecordPlans plans;
    plans.periods = 1;
    plans.plans = {{"冠军单双", "冠军单双"}};
    std::vector<DrawRecord> dated = draws;
    for (std::size_t i = 280; i < 300; ++i) {
        dated[i].drawTime = "2026-12-01 23:55:00";
    }
    const LongTermRecord record = replayed(draws, plans);
    const LongTermRecord expected = replayed(dated, plans);
    ASSERT_EQ(record.plans[0].days.size(), 3u);
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(record.plans[0].days[d].day, expected.plans[0].days[d].day);
        EXPECT_EQ(record.plans[0].days[d].lines, expected.plans[0].days[d].lines);
    }
}

TEST(RecordReplayTest, TheCurveFollowsTheRateLineByLineAndEndsOnTheFigures)
{
    const RecordPlans plans = ninePlans(3);
    // Few lines: a point after every one; many: at most the cap, evenly.
    for (int count : {40, 3000}) {
        const LongTermRecord record = replayed(simulatedDraws(count, 1130001, 0), plans);
        for (const PlanRecord& plan : record.plans) {
            SCOPED_TRACE(plan.name + " " + std::to_string(count));
            ASSERT_FALSE(plan.curve.empty());
            // One point beyond the cap is allowed, the one ending on the final figures.
            EXPECT_LE(static_cast<int>(plan.curve.size()), kMaxCurvePoints + 1);
            if (plan.figures.closed <= kMaxCurvePoints) {
                // Up to the cap there is exactly one point for each closed line.
                EXPECT_EQ(static_cast<int>(plan.curve.size()), plan.figures.closed);
            }
            const RatePoint& last = plan.curve.back();
            EXPECT_EQ(last.lines, plan.figures.closed);
            EXPECT_EQ(last.rate, plan.figures.hitRate);
            EXPECT_EQ(last.chanceRate, plan.figures.chanceRate);
            for (std::size_t i = 0; i < plan.curve.size(); ++i) {
                const RatePoint& point = plan.curve[i];
                if (i > 0) {
                    EXPECT_GT(point.lines, plan.curve[i - 1].lines);
                }
                // The band is built around the chance rate, so it always contains it.
                EXPECT_LE(point.band.low, point.chanceRate);
                EXPECT_GE(point.band.high, point.chanceRate);
            }
            // The record leaves lineChances empty.
            EXPECT_TRUE(plan.figures.lineChances.empty());
        }
    }
}

TEST(RecordDayTextTest, DatesReadAndWriteBack)
{
    struct Case {
        const char* time;
        const char* day;
    };
    const Case cases[] = {
        {"2026-12-01 09:00:00", "2026-12-01"}, {"2027-01-01", "2027-01-01"}, {"2024-02-29 23:59:59", "2024-02-29"},
        {"2026-02-29 09:00:00", "日期不明"},   {"2026-13-01 09:00:00", "日期不明"}, {"2026/12/01 09:00", "日期不明"},
        {"", "日期不明"},                     {"2026-12-01T09:00:00", "日期不明"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayText(drawDay(c.time)), c.day) << c.time;
    }
    // Consecutive dates give consecutive day numbers across midnight.
    EXPECT_EQ(drawDay("2026-12-02 00:00:00") - drawDay("2026-12-01 23:59:59"), 1);
}

// The band is where the observed rate keeps the verdict 与随机无显著差异:
// a rate outside it has a Wilson interval without the chance rate.
TEST(ChanceBandTest, TheObservedRateLeavesTheBandWhenTheVerdictSaysItDiffers)
{
    const RateBand half = chanceBand(0.5, 100);
    // At a chance of 0.5 over 100 lines, sqrt(0.5 × 0.5 / 100) = 0.05, so the band is the chance ±
    // kWilsonZ × 0.05.
    EXPECT_NEAR(half.low, 0.5 - kWilsonZ * 0.05, 1e-12);
    EXPECT_NEAR(half.high, 0.5 + kWilsonZ * 0.05, 1e-12);
    // The band is clamped to [0, 1]; with zero lines its low edge stays at the chance rate.
    EXPECT_EQ(chanceBand(0.875, 1).high, 1.0);
    EXPECT_EQ(chanceBand(0.1, 2).low, 0.0);
    EXPECT_EQ(chanceBand(0.3, 0).low, 0.3);

    for (double chance : {0.1, 0.5, 0.875, 0.97}) {
        for (int lines : {5, 17, 120, 3000}) {
            const RateBand band = chanceBand(chance, lines);
            // Every possible hit count is checked, so the band's edges must agree with the Wilson
            // verdict at every rate.
            for (int hits = 0; hits <= lines; ++hits) {
                const double rate = static_cast<double>(hits) / lines;
                // Rates on the band's edge are left to rounding.
                if (std::abs(rate - band.low) < 1e-9 || std::abs(rate - band.high) < 1e-9) {
                    continue;
                }
                const RateInterval interval = wilsonInterval(hits, lines);
                // Inside means the Wilson interval of the observed hits still contains the chance
                // rate.
                const bool inside = chance >= interval.low && chance <= interval.high;
                EXPECT_EQ(inside, rate >= band.low && rate <= band.high) << chance << " " << lines << " " << hits;
            }
        }
    }
}

TEST(LongTermRecordTextTest, TheRangeAndEveryPlansFiguresAsTheBacktestReportsThem)
{
    const std::vector<DrawRecord> draws = simulatedDraws(300, 1130001, 9 * 60);
    RecordPlans plans;
    plans.plans = {{"冠军单双", "冠军单双"}, {"冠军3胆", "冠军3胆"}};
    const LongTermRecord record = replayed(draws, plans, RecordSpan::lastWeek);
    const std::string text = longTermRecordText(record);
    // The first line, up to CRLF, gives the span, the range of periods and times, and the formula
    // periods.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "长期战绩 近7天：共300期，1130001 至 1130300（2026-12-01 09:00 至 2026-12-02 09:55），公式期数 3");
    const std::string first = "\r\n\r\n【冠军单双】\r\n" + chanceFiguresText(record.plans[0].figures);
    const std::string second = "\r\n\r\n【冠军3胆】\r\n" + chanceFiguresText(record.plans[1].figures);
    // The plan blocks follow each other in plan order, each one a blank line, its name in brackets
    // and its figures.
    EXPECT_NE(text.find(first + second), std::string::npos);
    // The text ends with the last plan's figures and no trailing line break.
    EXPECT_TRUE(text.ends_with(second));

    // A default record reads as the full span with an empty archive.
    EXPECT_EQ(recordRangeText(LongTermRecord{}), "全部：开奖存档中还没有开奖");
}

}  // namespace
}  // namespace velmora::testing
