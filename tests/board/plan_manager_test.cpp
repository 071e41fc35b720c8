/*
 * PlanManager binds plan names to PlanBox outputs and keeps them in step with a PlanBoard and a
 * draw history held newest first. rebuild replays the newest part of the history at the given
 * periods and writes each box whole. onNewDraw applies one live draw and then updates each bound
 * box, and catchUp brings later-bound plans up to date. The tests compare boxes with
 * planDisplayText and chanceFiguresText, and require live updates, rebuilds and random mixes of
 * board edits to end at the same text.
 */
#include "board/plan_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_box.h"
#include "board/plan_statistics.h"
#include "board_fixtures.h"
#include "engine/plan_catalogue.h"
#include "support/recording_message_sink.h"
#include "support/recording_plan_box.h"

namespace velmora {
namespace {

// PlanManagerChangeTest binds boxes in this order and relies on boxes[i] showing kAllKinds[i].
const char* const kAllKinds[] = {"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小", "冠军3胆",
    "3号车位置", "前2名5*5注", "前5独胆"};

// A box that keeps its text and applies each change to it, as the window's
// and the console's do.
class EditingPlanBox : public PlanBox {
public:
    // Whole rewrites are counted separately from edits, so tests can tell which path the manager
    // took.
    void setText(const std::string& value) override
    {
        text = value;
        ++wholeTexts;
    }
    // The edit is applied with the function the box test covers, so a wrong edit surfaces as text
    // that differs from planDisplayText. The largest edit is kept to show that edits stay small.
    bool changeText(const PlanTextChange& change) override
    {
        ++changes;
        largestChange = std::max(largestChange, change.text.size());
        return applyPlanTextChange(text, change);
    }
    void moveCaretToEnd() override {}
    void setFiguresText(const std::string& value) override { figures = value; }

    std::string text;
    std::string figures;
    int wholeTexts = 0;
    int changes = 0;
    std::size_t largestChange = 0;
};

// history is declared before the manager that is given it. Tests assign history after construction
// and expect the next rebuild to read the new contents.
class PlanManagerTest : public ::testing::Test {
protected:
    void addEveryKind()
    {
        for (const char* name : kAllKinds) {
            // An ASSERT inside a void helper returns from the helper only, not from the calling
            // test.
            ASSERT_TRUE(board.addPlanByName(name, name, 3)) << name;
        }
    }

    // The text each plan would show.
    std::vector<std::string> everyPlanText() const
    {
        std::vector<std::string> texts;
        for (const char* name : kAllKinds) {
            texts.push_back(planDisplayText(board, name));
        }
        return texts;
    }

    testing::RecordingMessageSink sink;
    PlanCatalogue catalogue {sink};
    PlanBoard board {catalogue};
    std::vector<DrawRecord> history;
    PlanManager manager {board, history};
    testing::RecordingPlanBox box;
};

TEST_F(PlanManagerTest, ShowWritesTheBoxAndMovesTheCaret)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    // Calling show before any bind writes nothing. After bind, show writes the full text and moves
    // the caret to the end.
    manager.show();  // not bound yet: nothing to write
    manager.bind(box, "冠军单双");
    EXPECT_EQ(manager.shownPlans(), std::vector<std::string>{"冠军单双"});
    manager.show();
    EXPECT_EQ(box.text, planDisplayText(board, "冠军单双"));
    EXPECT_TRUE(box.caretAtEnd);
}

TEST_F(PlanManagerTest, EachBoundPlanGoesToItsOwnBox)
{
    addEveryKind();
    testing::RecordingPlanBox sums;
    testing::RecordingPlanBox moved;
    manager.bind(box, "冠军单双");
    manager.bind(sums, "冠亚和值大小");
    history = testing::makeHistory(20, 300);
    // The history assigned after binding is what rebuild replays at two periods, and it writes
    // both boxes.
    manager.rebuild(2);
    EXPECT_EQ(box.text, planDisplayText(board, "冠军单双"));
    EXPECT_EQ(sums.text, planDisplayText(board, "冠亚和值大小"));
    EXPECT_TRUE(sums.caretAtEnd);
    // The figures stand beside the text, never inside it.
    EXPECT_EQ(sums.figures, chanceFiguresText(chanceFigures(*board.planByName("冠亚和值大小"))));
    EXPECT_NE(box.figures, sums.figures);
    EXPECT_EQ(box.text.find("随机中奖率"), std::string::npos);

    // Binding a plan again moves it; an unbound plan's box is left alone.
    manager.bind(moved, "冠亚和值大小");
    manager.unbind("冠军单双");
    EXPECT_EQ(manager.shownPlans(), std::vector<std::string>{"冠亚和值大小"});
    manager.show();
    // Each of the old boxes holds one write, the rebuild's, so neither received anything from the
    // later show.
    EXPECT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(sums.texts.size(), 1u);
    EXPECT_EQ(moved.text, planDisplayText(board, "冠亚和值大小"));
}

TEST_F(PlanManagerTest, APlanAddedLaterCatchesUpWithoutTouchingTheOthers)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    manager.bind(box, "冠军单双");
    // Of seventy draws, the 40 oldest are replayed and the other 30 arrive live.
    const auto draws = testing::makeHistory(70, 4000, 5);  // newest first
    history.assign(draws.end() - 40, draws.end());
    manager.rebuild(3);
    // Live draws beyond the replay window: the record now reaches further
    // back than a replay would.
    for (auto draw = draws.end() - 41;; --draw) {
        manager.onNewDraw(*draw);
        history.insert(history.begin(), *draw);
        if (draw == draws.begin()) {
            break;
        }
    }
    const std::string before = box.text;
    const int linesBefore = board.plan(1).lineCount();

    testing::RecordingPlanBox added;
    ASSERT_TRUE(board.addPlanByName("前2名5*5注", "前2名5*5注", 3));
    manager.bind(added, "前2名5*5注");
    // catchUp must neither rewrite nor extend the plan already shown. The new plan must match what
    // a rebuild over the same history gives on a separate board.
    manager.catchUp();

    EXPECT_EQ(box.text, before);
    EXPECT_EQ(board.plan(1).lineCount(), linesBefore);
    // The new plan has the record a rebuild gives it.
    PlanBoard fresh(catalogue);
    ASSERT_TRUE(fresh.addPlanByName("前2名5*5注", "前2名5*5注", 3));
    PlanManager(fresh, history).rebuild(3);
    EXPECT_EQ(added.text, planDisplayText(fresh, "前2名5*5注"));
    EXPECT_NE(added.text.find("等开"), std::string::npos);
}

TEST_F(PlanManagerTest, RebuildWithOnePeriodGivesALinePerDrawPlusTheOpenOne)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    manager.bind(box, "冠军单双");
    history = testing::makeHistory(60, 1000);
    // The default replay window is 50. Of draws 1000..1059, the 50 newest each judge one
    // single-period line, plus the open line for 1060, making 51. rebuild(1) also moves the plan's
    // periods from 3 to 1.
    manager.rebuild(1);

    ASSERT_EQ(box.texts.size(), 1u);  // shown once
    const Plan& plan = board.plan(1);
    EXPECT_EQ(plan.periods, 1);
    ASSERT_EQ(plan.lineCount(), 51);
    // The 50 newest draws: periods 1010 to 1059.
    EXPECT_EQ(plan.lines.front().startPeriod, 1010);
    EXPECT_EQ(plan.lines.back().startPeriod, 1060);
    EXPECT_EQ(plan.lines.back().state, LineState::waiting);
    EXPECT_NE(box.text.find("当前计划统计：总计51期"), std::string::npos);
}

TEST_F(PlanManagerTest, ShortHistoryReplaysWhatThereIs)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    manager.bind(box, "冠军单双");
    // An empty history still writes the box once, with no lines. Seven draws replay entirely,
    // giving 7 lines plus the open one.
    manager.rebuild(1);
    EXPECT_EQ(board.plan(1).lineCount(), 0);
    EXPECT_EQ(box.texts.size(), 1u);

    history = testing::makeHistory(7, 1);
    manager.rebuild(1);
    EXPECT_EQ(board.plan(1).lineCount(), 8);
    EXPECT_EQ(board.plan(1).lines.front().startPeriod, 1);
}

TEST_F(PlanManagerTest, ChangingPeriodsDiscardsLinesOfTheOldWidth)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    manager.bind(box, "冠军单双");
    history = testing::makeHistory(50, 2000);
    manager.rebuild(3);
    // The second rebuild discards the three-period lines before replaying at one period.
    manager.rebuild(1);
    for (const PlanLine& line : board.plan(1).lines) {
        EXPECT_EQ(line.startPeriod, line.endPeriod);
    }
    EXPECT_EQ(box.text.find("→2"), std::string::npos);  // no multi-period window left
}

TEST_F(PlanManagerTest, RejectedDrawStillRewritesTheUnchangedText)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    manager.bind(box, "冠军单双");
    history = testing::makeHistory(10, 1);
    manager.rebuild(3);
    const std::string before = box.text;
    // One draw has nine numbers and the other a zero seed base, so both change no lines. Each
    // onNewDraw still writes the box, so texts holds the rebuild's text and two identical
    // rewrites.
    manager.onNewDraw(DrawRecord {"PK10", "11", "", "01,02,03,04,05,06,07,08,09", 77});
    manager.onNewDraw(DrawRecord {"PK10", "11", "", "01,02,03,04,05,06,07,08,09,10", 0});
    ASSERT_EQ(box.texts.size(), 3u);
    EXPECT_EQ(box.texts[1], before);
    EXPECT_EQ(box.texts[2], before);
}

TEST_F(PlanManagerTest, LiveDrawsOutsideTheOpenWindow)
{
    // History 1..10 with three-period windows: the open line's window lies
    // within 9..13.
    struct Case {
        const char* why;
        std::int64_t period;
        bool changes;
    };
    const Case cases[] = {
        {"the newest draw again", 10, false},
        {"an older draw", 4, false},
        {"a draw far past the window", 20, true},
    };
    const auto full = testing::makeHistory(20, 1);  // periods 1..20, newest first
    for (const Case& c : cases) {
        PlanBoard fresh(catalogue);
        ASSERT_TRUE(fresh.addPlanByName("冠军单双", "冠军单双", 3));
        std::vector<DrawRecord> tenDraws(full.end() - 10, full.end());
        PlanManager live(fresh, tenDraws);
        testing::RecordingPlanBox shown;
        live.bind(shown, "冠军单双");
        live.rebuild(3);
        // The open line is copied by value because the lines vector changes with the draw.
        const PlanLine open = fresh.plan(1).lines.back();
        const std::string before = shown.text;

        // full is newest first, so full[20 - period] picks the record: period 20 is index 0 and
        // period 4 is index 16.
        live.onNewDraw(full[std::size_t(20 - c.period)]);
        if (!c.changes) {
            EXPECT_EQ(shown.text, before) << c.why;
            continue;
        }
        // The open line missed at its own last period; the next window starts
        // at the draw and was judged by it.
        const Plan& plan = fresh.plan(1);
        const auto closed = std::find_if(plan.lines.begin(), plan.lines.end(),
                                         [&](const PlanLine& line) { return line.startPeriod == open.startPeriod; });
        ASSERT_NE(closed, plan.lines.end()) << c.why;
        EXPECT_EQ(closed->state, LineState::missed) << c.why;
        EXPECT_EQ(closed->checkedPeriod, open.endPeriod) << c.why;
        ASSERT_NE(closed + 1, plan.lines.end()) << c.why;
        EXPECT_EQ((closed + 1)->startPeriod, 20) << c.why;
        EXPECT_EQ((closed + 1)->checkedPeriod, 20) << c.why;
        EXPECT_NE(shown.text.find(std::to_string(open.endPeriod) + "期→无"), std::string::npos) << c.why;
    }
}

TEST_F(PlanManagerTest, MissingPlanShowsOnlyTheSummary)
{
    // A box bound to a plan that is not on the board gets only the summary with zero counts, and
    // no figures.
    manager.bind(box, "冠军单双");
    history = testing::makeHistory(5, 1);
    manager.rebuild(3);
    EXPECT_EQ(box.text, "\r\n\r\n当前计划统计：总计0期，中0期，挂0期，中奖率为0%\r\n彩票有风险，投注需谨慎！");
    EXPECT_EQ(box.figures, "");
}

TEST_F(PlanManagerTest, RebuildsOverTheSameHistoryAgree)
{
    addEveryKind();
    manager.bind(box, "冠军单双");
    history = testing::makeHistory(80, 5000);
    // For each periods value, two rebuilds over the same 80 draws must give equal texts for all
    // nine plans, and the sink must receive no message.
    for (int periods : {1, 2, 3}) {
        manager.rebuild(periods);
        const auto first = everyPlanText();
        const std::string shown = box.text;
        manager.rebuild(periods);
        EXPECT_EQ(everyPlanText(), first) << periods;
        EXPECT_EQ(box.text, shown) << periods;
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PlanManagerTest, RebuildAfterLiveDrawsReproducesTheLiveRecord)
{
    // The whole history stays inside the replay window, so the rebuild starts
    // from the same draw as the live record did.
    addEveryKind();
    manager.bind(box, "冠军单双");
    const auto draws = testing::makeHistory(45, 880000, 11);  // newest first
    // Each pass resets history to the 20 oldest of 45 draws, replays them, takes the other 25
    // live, then rebuilds over all 45. Since 45 fits in the window of 50, the rebuild starts from
    // the same draw.
    for (int periods : {1, 3}) {
        history.assign(draws.end() - 20, draws.end());
        manager.rebuild(periods);
        for (auto it = draws.end() - 21;; --it) {
            manager.onNewDraw(*it);
            history.insert(history.begin(), *it);
            if (it == draws.begin()) {
                break;
            }
        }
        const auto live = everyPlanText();
        const std::string shownLive = box.text;
        manager.rebuild(periods);
        EXPECT_EQ(everyPlanText(), live) << periods;
        EXPECT_EQ(box.text, shownLive) << periods;
        EXPECT_NE(shownLive.find("总计"), std::string::npos);
    }
}

TEST_F(PlanManagerTest, ReplayWindowIsAConstructorSetting)
{
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 1));
    history = testing::makeHistory(30, 1);
    // A replay window of 10 over draws 1..30 replays 21..30. That gives ten judged lines plus the
    // open one for 31.
    PlanManager narrow(board, history, 10);
    narrow.bind(box, "冠军单双");
    narrow.rebuild(1);
    EXPECT_EQ(board.plan(1).lineCount(), 11);
    EXPECT_EQ(board.plan(1).lines.front().startPeriod, 21);
}

class PlanManagerChangeTest : public PlanManagerTest {
protected:
    void bindEveryKind()
    {
        addEveryKind();
        for (const char* name : kAllKinds) {
            // Each box lives in a unique_ptr, so its address stays fixed while the vector grows.
            boxes.push_back(std::make_unique<EditingPlanBox>());
            manager.bind(*boxes.back(), name);
        }
    }

    // Each box shows what the whole text and figures of its plan would be.
    void expectBoxesShowThePlans(const std::string& after)
    {
        for (std::size_t i = 0; i < std::size(kAllKinds); ++i) {
            const Plan& plan = *board.planByName(kAllKinds[i]);
            // ASSERT stops at the first mismatch, and callers check HasFatalFailure.
            // keptStatistics must equal planStatistics recomputed from the lines.
            ASSERT_EQ(boxes[i]->text, planDisplayText(plan)) << kAllKinds[i] << " after " << after;
            ASSERT_EQ(boxes[i]->figures, chanceFiguresText(chanceFigures(plan))) << kAllKinds[i] << " after " << after;
            ASSERT_EQ(keptStatistics(plan), planStatistics(plan)) << kAllKinds[i] << " after " << after;
        }
    }

    // Applies the draw as the session does: into the history when newer,
    // then into the plans.
    void takeDraw(const DrawRecord& draw)
    {
        // Only a draw newer than the history's front is stored, so repeated and older draws add no
        // duplicate. The manager still sees every draw.
        if (history.empty() || std::stoll(draw.period) > std::stoll(history.front().period)) {
            history.insert(history.begin(), draw);
        }
        manager.onNewDraw(draw);
    }

    std::vector<std::unique_ptr<EditingPlanBox>> boxes;
};

TEST_F(PlanManagerChangeTest, LiveDrawsChangeOnlyTheEndOfEachBox)
{
    bindEveryKind();
    // Of 150 draws, 30 are replayed and 120 arrive live. Each box must get the rebuild's single
    // whole text, then exactly one edit per live draw, each under 600 bytes.
    const auto draws = testing::makeHistory(150, 3000, 5);  // newest first
    history.assign(draws.end() - 30, draws.end());
    manager.rebuild(3);
    for (auto draw = draws.end() - 31;; --draw) {
        takeDraw(*draw);
        if (draw == draws.begin()) {
            break;
        }
    }
    expectBoxesShowThePlans("120 live draws");
    for (const auto& box : boxes) {
        EXPECT_EQ(box->wholeTexts, 1);  // the rebuild's
        EXPECT_EQ(box->changes, 120);
        // The open line, the lines opened since and the summary: a few lines,
        // not the plan.
        EXPECT_LT(box->largestChange, 600u);
    }
}

TEST_F(PlanManagerChangeTest, ChangedBoxesEqualTheWholeTextAfterAnyCourseOfEvents)
{
    bindEveryKind();
    EditingPlanBox unknown;
    manager.bind(unknown, "不在看板上");
    const auto pool = testing::makeHistory(2500, 70000, 3);  // newest first
    // pool is newest first, so period p sits at index pool.size()-1-(p-70000): 70000 at 2499,
    // 70020 at 2479.
    const auto drawAt = [&pool](std::int64_t period) { return pool[std::size_t(pool.size() - 1 - (period - 70000))]; };
    for (std::int64_t period = 70000; period < 70020; ++period) {
        // Inserting each draw at the front leaves history newest first.
        history.insert(history.begin(), drawAt(period));
    }
    manager.rebuild(3);
    expectBoxesShowThePlans("the first rebuild");

    // The fixed seed 23 makes a failing run repeat the same steps.
    std::mt19937 random(23);
    std::int64_t next = 70020;
    int changes = 0;
    bool unshownPeriods = false;
    for (int step = 0; step < 500; ++step) {
        // Out of 100 rolls, 66 take the next draw and 10 first skip 1..6 periods. Then 4 repeat
        // one of the eight newest periods, 3 send a rejected draw and 3 rebuild. Next, 5 change
        // the limit and 3 change one plan's periods. The last 3 catch up and the final 3 move a
        // plan.
        const unsigned roll = random() % 100;
        std::string what;
        bool shows = true;
        if (roll < 66) {
            what = "the next draw";
            takeDraw(drawAt(next++));
        } else if (roll < 76) {
            what = "a draw after a gap";
            next += 1 + random() % 6;
            takeDraw(drawAt(next++));
        } else if (roll < 80) {
            what = "an older draw again";
            takeDraw(drawAt(next - 1 - std::int64_t(random() % 8)));
        } else if (roll < 83) {
            what = "a rejected draw";
            DrawRecord draw = drawAt(next);
            if (random() % 2) {
                draw.numbers = "01,02,03";
            } else {
                draw.seedBase = 0;
            }
            // Rejected draws bypass takeDraw, so history is left unchanged.
            manager.onNewDraw(draw);
        } else if (roll < 86) {
            what = "a rebuild";
            manager.rebuild(1 + int(random() % 3));
        } else if (roll < 91) {
            // 0 is listed twice, so it is picked twice as often as each other limit.
            static const int kLimits[] = {0, 0, 1, 2, 3, 7, 40};
            const int limit = kLimits[random() % std::size(kLimits)];
            what = "at most " + std::to_string(limit) + " lines";
            board.setMaxLines(limit);
            shows = false;
        } else if (roll < 94) {
            // Every line's text depends on the periods; the next showing
            // writes them all anew.
            what = "other periods for one plan";
            board.setPlanPeriods(1 + int(random() % 3), kAllKinds[random() % std::size(kAllKinds)], true);
            shows = false;
            unshownPeriods = true;
        } else if (roll < 97) {
            what = "a catch-up";
            manager.catchUp();
        } else {
            what = "a plan taken off and put back elsewhere";
            const char* name = kAllKinds[random() % std::size(kAllKinds)];
            Plan plan;
            // The copy keeps the lines and a cloned predictor, so after reinsertion the boxes must
            // still match without a showing.
            ASSERT_TRUE(board.copyPlanByName(name, plan));
            ASSERT_TRUE(board.removePlan(name));
            board.insertPlan(std::move(plan), int(random() % std::size(kAllKinds)));
            shows = false;
        }
        // After a periods change, the comparison is skipped until a step that writes the boxes.
        // Limit changes and moved plans do not set the flag and are compared at once.
        unshownPeriods = unshownPeriods && !shows;
        if (!unshownPeriods) {
            expectBoxesShowThePlans(std::to_string(step) + ": " + what);
            if (HasFatalFailure()) {
                return;
            }
        }
        // The box for a name that is not on the board is checked at every step, even when the
        // other boxes are skipped.
        EXPECT_EQ(unknown.text, planDisplayText(board, "不在看板上"));
    }
    for (const auto& box : boxes) {
        changes += box->changes;
    }
    // Over 500 steps the nine boxes must take more than 1500 edits, so the edit path is exercised
    // and not only whole rewrites.
    EXPECT_GT(changes, 1500);
}

}  // namespace
}  // namespace velmora
