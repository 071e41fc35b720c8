/*
 * Drives PlanBoard::processDraw with period text, draw numbers and a seed base, then reads each
 * plan's lines to pin down how windows open, are checked and close. A line covers `periods`
 * consecutive periods from the draw that opens it. A draw inside the window records itself as
 * checked. A hit closes the line at once, and reaching the last period without a hit closes it
 * missed; either way the next waiting line opens. The scripted predictor lets the tests know in
 * advance that kChampionOne hits, kChampionTwo misses, and each prediction follows
 * expectedPrediction.
 */
#include <gtest/gtest.h>

#include "base/text_value.h"
#include "board_fixtures.h"
#include "board/plan_board.h"
#include "engine/plan_catalogue.h"
#include "support/recording_message_sink.h"

namespace velmora {
namespace {

using testing::kChampionOne;
using testing::kChampionTwo;

class PlanBoardDrawsTest : public ::testing::Test {
protected:
    // Plans are numbered from 1, so plan(planCount()) is the plan just added. The tests keep this
    // reference while later draws append lines to it.
    const Plan& addScripted(int periods, const std::string& name = "S")
    {
        testing::ScriptedPredictor prototype(catalogue.randomSource(), sink);
        prototype.setName(name);
        prototype.setPeriods(periods);
        board.addPlan(prototype);
        return board.plan(board.planCount());
    }

    // The prediction every line opened at a draw must carry.
    static std::string expectedPrediction(const Plan& plan, std::int64_t period, std::int32_t seedBase)
    {
        // The period plus the seed base is folded by low32 before the plan's nameHash is added,
        // and the sum is folded again. Two plans judging the same draw therefore differ only
        // through nameHash. Example: period 42 with seed base 1000 gives low32(1042), and nameHash
        // is added to that.
        return std::to_string(low32(low32(period + seedBase) + std::int64_t(plan.nameHash)));
    }

    // Members are built in declaration order, so the sink exists before the catalogue that takes
    // it, and the catalogue before the board.
    testing::RecordingMessageSink sink;
    PlanCatalogue catalogue {sink};
    PlanBoard board {catalogue};
};

TEST_F(PlanBoardDrawsTest, OnePeriodPlanClosesALineAtEveryDraw)
{
    const Plan& plan = addScripted(1);
    for (int period = 1; period <= 4; ++period) {
        ASSERT_TRUE(board.processDraw(std::to_string(period), period == 3 ? kChampionOne : kChampionTwo, 11));
    }
    ASSERT_EQ(plan.lineCount(), 5);
    const LineState states[] = {LineState::missed, LineState::missed, LineState::hit, LineState::missed,
        LineState::waiting};
    for (int i = 0; i < 5; ++i) {
        const PlanLine& line = plan.lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.state, states[i]) << i;
        EXPECT_EQ(line.startPeriod, i + 1);
        EXPECT_EQ(line.endPeriod, i + 1);
    }
    // A judged line keeps the period and numbers of the draw that closed it. The line waiting for
    // period 5 has been judged by no draw.
    EXPECT_EQ(plan.lines[2].checkedPeriod, 3);
    EXPECT_EQ(plan.lines[2].checkedNumbers.text(), kChampionOne);
    EXPECT_EQ(plan.lines[4].checkedPeriod, std::nullopt);
}

TEST_F(PlanBoardDrawsTest, ThreePeriodWindowWaitsUntilItsLastPeriod)
{
    const Plan& plan = addScripted(3);
    // The opening draw already checks its own window (checkedPeriod 500) without closing it,
    // because 500 is not the last period. Draw 501 only moves checkedPeriod, and 502 closes the
    // line missed and opens 503..505.
    ASSERT_TRUE(board.processDraw("500", kChampionTwo, 9));
    ASSERT_EQ(plan.lineCount(), 1);
    EXPECT_EQ(plan.lines[0].startPeriod, 500);
    EXPECT_EQ(plan.lines[0].endPeriod, 502);
    EXPECT_EQ(plan.lines[0].state, LineState::waiting);
    EXPECT_EQ(plan.lines[0].checkedPeriod, 500);

    ASSERT_TRUE(board.processDraw("501", kChampionTwo, 9));
    EXPECT_EQ(plan.lineCount(), 1);
    EXPECT_EQ(plan.lines[0].checkedPeriod, 501);

    ASSERT_TRUE(board.processDraw("502", kChampionTwo, 9));
    ASSERT_EQ(plan.lineCount(), 2);
    EXPECT_EQ(plan.lines[0].state, LineState::missed);
    EXPECT_EQ(plan.lines[0].checkedPeriod, 502);
    EXPECT_EQ(plan.lines[1].startPeriod, 503);
    EXPECT_EQ(plan.lines[1].endPeriod, 505);

    // A hit on the first period of a window closes it there.
    ASSERT_TRUE(board.processDraw("503", kChampionOne, 9));
    ASSERT_EQ(plan.lineCount(), 3);
    EXPECT_EQ(plan.lines[1].state, LineState::hit);
    EXPECT_EQ(plan.lines[1].checkedPeriod, 503);
    EXPECT_EQ(plan.lines[2].startPeriod, 504);
}

TEST_F(PlanBoardDrawsTest, FirstDrawThatHitsOpensTheNextWindowAfterIt)
{
    const Plan& plan = addScripted(3);
    // "0500" is read as period 500. A hit on the opening draw closes the line immediately, so the
    // next window starts at 501 and not at 503.
    ASSERT_TRUE(board.processDraw("0500", kChampionOne, 9));
    ASSERT_EQ(plan.lineCount(), 2);
    EXPECT_EQ(plan.lines[0].state, LineState::hit);
    EXPECT_EQ(plan.lines[0].checkedPeriod, 500);
    EXPECT_EQ(plan.lines[1].startPeriod, 501);
    EXPECT_EQ(plan.lines[1].endPeriod, 503);
}

TEST_F(PlanBoardDrawsTest, EverySeedComesFromItsOwnDraw)
{
    addScripted(1, "S");
    addScripted(1, "T");
    const Plan& first = board.plan(1);
    const Plan& second = board.plan(2);
    ASSERT_NE(first.nameHash, second.nameHash);

    // Periods and seed bases beyond 32 bits wrap in the seed.
    ASSERT_TRUE(board.processDraw("4294967295", kChampionTwo, 123456));
    ASSERT_TRUE(board.processDraw("4294967296", kChampionTwo, -98765));
    ASSERT_TRUE(board.processDraw("4294967297", kChampionTwo, 2147483647));

    for (const Plan* plan : {&first, &second}) {
        ASSERT_EQ(plan->lineCount(), 4);
        EXPECT_EQ(plan->lines[0].prediction, expectedPrediction(*plan, 4294967295, 123456));
        EXPECT_EQ(plan->lines[1].prediction, expectedPrediction(*plan, 4294967295, 123456));
        EXPECT_EQ(plan->lines[2].prediction, expectedPrediction(*plan, 4294967296, -98765));
        EXPECT_EQ(plan->lines[3].prediction, expectedPrediction(*plan, 4294967297, 2147483647));
        // The open line sits one past the last draw, so periods are kept wider than 32 bits.
        EXPECT_EQ(plan->lines[3].startPeriod, 4294967298);
    }
}

TEST_F(PlanBoardDrawsTest, RealKindsPredictFromTheSameSeed)
{
    ASSERT_TRUE(board.addPlanByName("冠军3胆", "冠军3胆", 1));
    const Plan& plan = board.plan(1);
    ASSERT_TRUE(board.processDraw("42", "05,02,03,04,01,06,07,08,09,10", 1000));
    // Here 42 plus 1000 gives 1042 before nameHash is added. A catalogue kind must predict through
    // 取下期预测 with exactly the seed the scripted kind receives.
    const auto seed = low32(low32(42 + 1000) + std::int64_t(plan.nameHash));
    EXPECT_EQ(plan.lines.back().prediction, plan.predictor->取下期预测(seed));
}

TEST_F(PlanBoardDrawsTest, MalformedDrawsAndUnseededDrawsChangeNothing)
{
    const Plan& plan = addScripted(1);
    // Numbers with nine entries, eleven entries or none are rejected with false. A seed base of 0
    // is accepted but opens nothing.
    EXPECT_FALSE(board.processDraw("1", "01,02,03,04,05,06,07,08,09", 5));
    EXPECT_FALSE(board.processDraw("1", "01,02,03,04,05,06,07,08,09,10,11", 5));
    EXPECT_FALSE(board.processDraw("1", "", 5));
    EXPECT_EQ(plan.lineCount(), 0);

    EXPECT_TRUE(board.processDraw("1", kChampionOne, 0));
    EXPECT_EQ(plan.lineCount(), 0);

    ASSERT_TRUE(board.processDraw("1", kChampionTwo, 5));
    const auto before = plan.lines;
    EXPECT_FALSE(board.processDraw("2", "01,02", 5));
    // A zero seed base on a hitting draw does not even judge the open line, so the lines stay
    // equal to the snapshot.
    EXPECT_TRUE(board.processDraw("2", kChampionOne, 0));
    EXPECT_EQ(plan.lines, before);
}

TEST_F(PlanBoardDrawsTest, LineLimitDropsTheOldestLine)
{
    const Plan& plan = addScripted(1);
    board.setMaxLines(5);
    // With a limit of 5, nine draws would give ten lines. Each newly opened line pushes out the
    // oldest, which leaves starts 6..10.
    for (int period = 1; period <= 9; ++period) {
        ASSERT_TRUE(board.processDraw(std::to_string(period), kChampionTwo, 3));
    }
    ASSERT_EQ(plan.lineCount(), 5);
    EXPECT_EQ(plan.lines.front().startPeriod, 6);
    EXPECT_EQ(plan.lines.back().startPeriod, 10);
    EXPECT_EQ(plan.lines.back().state, LineState::waiting);

    board.setMaxLines(1);
    ASSERT_TRUE(board.processDraw("10", kChampionOne, 3));
    ASSERT_EQ(plan.lineCount(), 5);  // only one line goes per new line
    EXPECT_EQ(plan.lines.back().startPeriod, 11);
}


TEST_F(PlanBoardDrawsTest, ADrawPastTheWindowClosesItAsMissedAtItsOwnLastPeriod)
{
    const Plan& plan = addScripted(3);
    ASSERT_TRUE(board.processDraw("500", kChampionTwo, 9));  // window 500..502
    ASSERT_TRUE(board.processDraw("501", kChampionTwo, 9));

    // 502 and 503 never arrive; 504 is a hit for the scripted kind, but not
    // for a window that ended at 502.
    ASSERT_TRUE(board.processDraw("504", kChampionOne, 7));
    ASSERT_EQ(plan.lineCount(), 3);
    EXPECT_EQ(plan.lines[0].state, LineState::missed);
    EXPECT_EQ(plan.lines[0].checkedPeriod, 502);
    EXPECT_EQ(plan.lines[0].checkedNumbers.text(), "");
    // The next window begins at the draw itself and is verified by it at once.
    EXPECT_EQ(plan.lines[1].startPeriod, 504);
    EXPECT_EQ(plan.lines[1].endPeriod, 506);
    EXPECT_EQ(plan.lines[1].state, LineState::hit);
    EXPECT_EQ(plan.lines[1].checkedPeriod, 504);
    EXPECT_EQ(plan.lines[1].prediction, expectedPrediction(plan, 504, 7));
    EXPECT_EQ(plan.lines[2].startPeriod, 505);
    EXPECT_EQ(plan.lines[2].state, LineState::waiting);
}

TEST_F(PlanBoardDrawsTest, DrawsBeforeTheWindowOrAlreadySeenLeaveThePlanAlone)
{
    struct Case {
        const char* period;
        const char* why;
    };
    const Case cases[] = {
        {"499", "before the window"},
        {"480", "long before the window"},
        {"501", "the period the line last checked"},
        {"500", "a period the line already checked"},
    };
    for (const Case& c : cases) {
        // Each case builds its own board so lines from earlier cases are not carried over. After
        // 500 and 501, the open line is 500..502, last checked at 501.
        PlanBoard fresh(catalogue);
        testing::ScriptedPredictor prototype(catalogue.randomSource(), sink);
        prototype.setPeriods(3);
        fresh.addPlan(prototype);
        ASSERT_TRUE(fresh.processDraw("500", kChampionTwo, 9));
        ASSERT_TRUE(fresh.processDraw("501", kChampionTwo, 9));
        const auto before = fresh.plan(1).lines;
        // Every case draw is kChampionOne, which would hit. Unchanged lines therefore prove the
        // draw was skipped, even though processDraw still returns true.
        EXPECT_TRUE(fresh.processDraw(c.period, kChampionOne, 9)) << c.why;
        EXPECT_EQ(fresh.plan(1).lines, before) << c.why;
    }
}

TEST_F(PlanBoardDrawsTest, NoLineIsJudgedByADrawOutsideItsWindowAcrossGaps)
{
    const auto history = testing::makeHistory(60, 7000);
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    ASSERT_TRUE(board.addPlanByName("冠军3胆", "冠军3胆", 2));
    // makeHistory returns newest first, so reverse iteration feeds the draws oldest first. The
    // skipped periods leave gaps at 7010..7016, 7030, 7041 and 7042.
    for (auto draw = history.rbegin(); draw != history.rend(); ++draw) {
        const auto period = integerValue(draw->period);
        if ((period >= 7010 && period < 7017) || period == 7030 || period == 7041 || period == 7042) {
            continue;
        }
        ASSERT_TRUE(board.processDraw(draw->period, draw->numbers, draw->seedBase));
    }
    // Every judged line, in both the three-period plan and the two-period plan, must have been
    // checked by a draw inside its own window.
    for (int index = 1; index <= board.planCount(); ++index) {
        for (const PlanLine& line : board.plan(index).lines) {
            if (line.state == LineState::waiting) {
                continue;
            }
            ASSERT_TRUE(line.checkedPeriod) << line.startPeriod;
            EXPECT_GE(*line.checkedPeriod, line.startPeriod) << line.startPeriod;
            EXPECT_LE(*line.checkedPeriod, line.endPeriod) << line.startPeriod;
        }
    }
}

}  // namespace
}  // namespace velmora
