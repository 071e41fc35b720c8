/*
 * Tests DrawSession, which holds the draw history newest first and feeds the draws it takes,
 * oldest first, into every registered plan, writing each plan's text to its RecordingPlanBox. Most
 * expected texts come from replayText, which runs a fresh PlanBoard over the same draws, so a
 * session is right when its boxes show what a rebuild from scratch would. take gets the newest
 * draw, the skipped draws oldest first and an optional replacement list newest first, and reports
 * what it added, whether it rebuilt and which plan lines closed. Plans can be added, removed and
 * put back while the session runs.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "board/plan_board.h"
#include "board/plan_statistics.h"
#include "engine/plan_catalogue.h"
#include "session/draw_session.h"
#include "support/fake_server_access.h"
#include "support/recording_message_sink.h"
#include "support/recording_plan_box.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<DrawRecord> newestFirst(std::vector<DrawRecord> oldestFirst)
{
    // makeDraws gives draws oldest first, while start and replacement lists are newest first,
    // hence this reversal.
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    return oldestFirst;
}

std::vector<std::string> periods(const std::vector<DrawRecord>& records)
{
    std::vector<std::string> texts;
    for (const DrawRecord& record : records) {
        texts.push_back(record.period);
    }
    return texts;
}

// The text a fresh board gives after the draws, oldest first: the record a
// rebuild over them shows.
std::string replayText(const std::string& plan, int periods, const std::vector<DrawRecord>& oldestFirst)
{
    RecordingMessageSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    board.addPlanByName(plan, plan, periods);
    for (const DrawRecord& draw : oldestFirst) {
        // Each draw passes its period, numbers and seed, in the order the list holds them.
        board.processDraw(draw.period, draw.numbers, draw.seedBase);
    }
    return planDisplayText(board, plan);
}

class DrawSessionTest : public ::testing::Test {
protected:
    DrawSessionTest()
    {
        // The constructor body runs after every member is built, so the boxes bound here already
        // exist although they are declared after the session.
        session.addPlan("冠军单双", "冠军单双", first);
        session.addPlan("冠军大小", "冠军大小", second);
    }

    RecordingMessageSink messages;
    // 3 is the period count the plans are shown with; setPeriods(3) later reports no change.
    DrawSession session{messages, 3};
    RecordingPlanBox first;
    RecordingPlanBox second;
};

TEST_F(DrawSessionTest, StartReplaysTheHistoryIntoEveryPlan)
{
    EXPECT_THAT(first.texts, IsEmpty()) << "nothing is shown before the draws are in";
    // makeDraws(951, 1000) is 50 draws, reversed so that start gets them newest first.
    session.start(newestFirst(makeDraws(951, 1000)));

    EXPECT_EQ(first.text, replayText("冠军单双", 3, makeDraws(951, 1000)));
    EXPECT_EQ(second.text, replayText("冠军大小", 3, makeDraws(951, 1000)));
    EXPECT_EQ(session.history().front().period, "1000");
    EXPECT_THAT(session.planNames(), ElementsAre("冠军单双", "冠军大小"));
}

TEST_F(DrawSessionTest, TakesSkippedDrawsOldestFirstThenTheNewOneEachOnce)
{
    session.start(newestFirst(makeDraws(951, 1000)));

    // 1001 is already in the history when the batch repeats it.
    ASSERT_EQ(session.take({makeDraw(1001), {}, std::nullopt}).added.size(), 1u);
    // With 1001 already taken, the batch 1001..1003 plus the new 1004 adds only 1002, 1003 and
    // 1004, so history grows from 50 to 54.
    const SessionChange change = session.take({makeDraw(1004), makeDraws(1001, 1003), std::nullopt});

    EXPECT_THAT(periods(change.added), ElementsAre("1002", "1003", "1004"));
    EXPECT_FALSE(change.rebuilt);
    EXPECT_EQ(session.history().front().period, "1004");
    EXPECT_EQ(session.history().size(), 54u);
    EXPECT_EQ(first.text, replayText("冠军单双", 3, makeDraws(951, 1004)));
}

TEST_F(DrawSessionTest, ADrawNotNewerThanTheHistoryChangesNothing)
{
    session.start(newestFirst(makeDraws(951, 1000)));
    const std::string before = first.text;

    // Draw 990 is older than the newest draw, 1000.
    const SessionChange change = session.take({makeDraw(990), {}, std::nullopt});

    EXPECT_THAT(change.added, IsEmpty());
    EXPECT_EQ(first.text, before);
    EXPECT_EQ(session.history().size(), 50u);
}

TEST_F(DrawSessionTest, AReplacementAddsTheNewerDrawsAndRebuilds)
{
    session.start(newestFirst(makeDraws(951, 1000)));

    // The server lacks 1001..1009; its newest 50 end at 1060.
    const SessionChange change = session.take({makeDraw(1060), {}, newestFirst(makeDraws(1011, 1059))});

    // The replacement's 49 draws plus the new one make the 50 added, oldest first; the board
    // matches a replay of those 50 alone, so the older history no longer shows in the plans.
    EXPECT_TRUE(change.rebuilt);
    EXPECT_THAT(change.closedLines, IsEmpty());
    EXPECT_EQ(change.added.size(), 50u);
    EXPECT_EQ(change.added.front().period, "1011");
    EXPECT_EQ(change.added.back().period, "1060");
    EXPECT_EQ(first.text, replayText("冠军单双", 3, makeDraws(1011, 1060)));
}

TEST_F(DrawSessionTest, SaysWhichLinesClosed)
{
    session.start(newestFirst(makeDraws(951, 1000)));
    const Plan before = *session.planByName("冠军单双");

    const SessionChange change = session.take({makeDraw(1003), makeDraws(1001, 1002), std::nullopt});

    // The line open before the batch and every line opened since, once closed.
    ASSERT_EQ(before.lines.back().state, LineState::waiting);
    const Plan& after = *session.planByName("冠军单双");
    std::vector<PlanLine> expected;
    // The walk starts at the line that was last before the batch and keeps each line since then
    // that is no longer waiting; closedLines must list those for this plan in order, each with the
    // period count 3.
    for (std::size_t k = before.lines.size() - 1; k < after.lines.size(); ++k) {
        if (after.lines[k].state != LineState::waiting) {
            expected.push_back(after.lines[k]);
        }
    }
    std::vector<PlanLine> reported;
    for (const ClosedLine& closed : change.closedLines) {
        if (closed.planName == "冠军单双") {
            EXPECT_EQ(closed.periods, 3);
            reported.push_back(closed.line);
        }
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(reported, expected);
}

TEST_F(DrawSessionTest, PeriodsRebuildOnlyOnceStartedAndOnlyWhenChanged)
{
    // setPeriods reports whether the value changed: 3 equals the constructor's value and 2 does
    // not; before start nothing is shown either way.
    EXPECT_FALSE(session.setPeriods(3));
    EXPECT_TRUE(session.setPeriods(2));
    EXPECT_THAT(first.texts, IsEmpty());

    session.start(newestFirst(makeDraws(951, 1000)));
    EXPECT_EQ(first.text, replayText("冠军单双", 2, makeDraws(951, 1000)));
    EXPECT_TRUE(session.setPeriods(1));
    EXPECT_EQ(first.text, replayText("冠军单双", 1, makeDraws(951, 1000)));
}

TEST_F(DrawSessionTest, APlanAddedLaterCatchesUpWithoutChangingTheOthers)
{
    session.start(newestFirst(makeDraws(951, 1000)));
    session.take({makeDraw(1001), {}, std::nullopt});
    const std::string firstBefore = first.text;

    RecordingPlanBox third;
    ASSERT_TRUE(session.addPlan("5号单双", "5号单双", third));

    EXPECT_EQ(first.text, firstBefore);
    // History holds 951 to 1001, yet the new plan's text matches a replay over the newest 50 only,
    // 952 to 1001.
    EXPECT_EQ(third.text, replayText("5号单双", 3, makeDraws(952, 1001)));
}

TEST_F(DrawSessionTest, AnUnknownPlanIsNotRegistered)
{
    RecordingPlanBox box;
    EXPECT_FALSE(session.addPlan("不是计划", "不是计划", box));
    EXPECT_EQ(session.planCount(), 2);
}

// A removed plan put back keeps its record and takes the draws that came
// meanwhile, as if it had never gone: the same text as in a session that
// kept it throughout.
TEST_F(DrawSessionTest, ARestoredPlanIsTheOneThatWasNeverRemoved)
{
    // A second session, on the same message sink, keeps both plans throughout and serves as the
    // reference.
    DrawSession kept(messages, 3);
    RecordingPlanBox keptFirst;
    RecordingPlanBox keptSecond;
    kept.addPlan("冠军单双", "冠军单双", keptFirst);
    kept.addPlan("冠军大小", "冠军大小", keptSecond);
    for (DrawSession* each : {&session, &kept}) {
        each->start(newestFirst(makeDraws(951, 1000)));
        each->take({makeDraw(1001), {}, std::nullopt});
    }

    std::optional<RemovedPlan> removed = session.removePlan("冠军单双");
    ASSERT_TRUE(removed.has_value());
    EXPECT_THAT(session.planNames(), ElementsAre("冠军大小"));
    for (DrawSession* each : {&session, &kept}) {
        // The plan is away from session while 1002 and 1003 arrive.
        each->take({makeDraw(1003), makeDraws(1002, 1002), std::nullopt});
    }
    RecordingPlanBox restored;
    // Position 0 puts the plan back first; plan() counts from one, so plan(1) is the plan
    // restored.
    session.restorePlan(std::move(*removed), 0, restored);

    EXPECT_THAT(session.planNames(), ElementsAre("冠军单双", "冠军大小"));
    EXPECT_EQ(session.plan(1).name, "冠军单双");
    EXPECT_EQ(restored.text, keptFirst.text);
    EXPECT_EQ(second.text, keptSecond.text);
}

TEST_F(DrawSessionTest, APlanRestoredAfterARebuildIsRebuiltWithTheOthers)
{
    session.start(newestFirst(makeDraws(951, 1000)));
    session.take({makeDraw(1001), {}, std::nullopt});
    std::optional<RemovedPlan> removed = session.removePlan("冠军单双");
    ASSERT_TRUE(removed.has_value());
    // Periods change while the plan is removed, and the restored plan comes back with 1 period
    // like the others.
    session.setPeriods(1);

    RecordingPlanBox restored;
    session.restorePlan(std::move(*removed), 0, restored);

    EXPECT_EQ(restored.text, replayText("冠军单双", 1, makeDraws(952, 1001)));
}

}  // namespace
}  // namespace velmora::testing
