/*
 * Tests RecordController, which replays the kept draws of a chosen span on a job runner and shows
 * the result on the UI thread. The fixture gives the controller factories for a source and for
 * plans. They read the fixture's fields at call time, so a test can change kept, plans or failing
 * after make. The tests cover the order of calls: open before or after choosing a span, draws kept
 * as additions or afresh, changed plans, holding until the first draws are kept, and closing. A
 * QueuedJobRunner lets a test delay jobs to check that only the latest result is shown, and a real
 * WorkerThread shows that the read happens off the test thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "feed/worker_thread.h"
#include "record/record_controller.h"
#include "support/record_fixtures.h"
#include "support/queued_ui_thread.h"
#include "support/recording_record_view.h"

namespace velmora::testing {
namespace {

// Jobs wait until the test runs them, as on a worker that is busy.
class QueuedJobRunner : public JobRunner {
public:
    // submit only queues; nothing runs until runAll.
    void submit(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    void runAll()
    {
        // The empty check runs before every job, so jobs submitted while running are run in the
        // same call.
        while (!jobs.empty()) {
            // The job is moved out and popped before it runs, so a job that submits another does
            // not disturb the one running.
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
    }
    std::deque<std::function<void()>> jobs;
};

// Forty days of draws an hour apart, from 2026-12-01 09:00.
constexpr int kFortyDays = 40 * 24;

class FailingSource : public RecordSource {
public:
    Result<std::optional<std::string>> newestDrawTime() override { return Failure{"文件已损坏", "SQLITE_CORRUPT"}; }
    Status readDraws(const std::string&, std::int64_t, const std::function<void(const DrawRecord&)>&) override
    {
        return Done{};
    }
};

class RecordControllerTest : public ::testing::Test {
protected:
    // 960 simulated draws with periods from 1130001; the newest is 1130960.
    RecordControllerTest() { kept->add(simulatedDraws(kFortyDays, 1130001, 9 * 60, 60)); }

    void make(std::unique_ptr<JobRunner> worker = std::make_unique<InlineJobRunner>())
    {
        // The factories capture this, so later changes to plans, failing or kept reach the
        // controller the next time it calls them.
        controller = std::make_unique<RecordController>(
            view, std::move(worker), ui, [this] { return makeSource(); }, [this] { return plans; });
    }

    std::unique_ptr<RecordSource> makeSource()
    {
        ++sourcesMade;
        if (failing) {
            return std::make_unique<FailingSource>();
        }
        return std::make_unique<MemoryRecordSource>(kept);
    }

    // The draws of the last `days` days up to the newest kept.
    std::vector<DrawRecord> lastDays(int days) const
    {
        const std::vector<DrawRecord> all = kept->all();
        return drawsFrom(all, dayText(drawDay(all.back().drawTime) - (days - 1)) + " 00:00:00");
    }

    RecordingRecordView view;
    QueuedUiThread ui;
    std::shared_ptr<KeptDraws> kept = std::make_shared<KeptDraws>();
    RecordPlans plans{3, {{"冠军单双", "冠军单双"}, {"冠军3胆", "冠军3胆"}}};
    int sourcesMade = 0;
    bool failing = false;
    std::unique_ptr<RecordController> controller;
};

TEST_F(RecordControllerTest, OpeningReplaysTheLastThirtyDaysOfTheKeptDraws)
{
    make();
    // Constructing the controller registers it as the view's event handler.
    ASSERT_EQ(view.events, controller.get());
    view.events->onRecordOpened();
    EXPECT_EQ(view.shows, 0);  // the record comes back as a task
    ui.runPending();
    ASSERT_TRUE(view.record);
    EXPECT_EQ(view.record->span, RecordSpan::lastMonth);
    const std::vector<DrawRecord> month = lastDays(30);
    expectBacktestRecord(*view.record, month, plans);
    EXPECT_EQ(view.record->firstTime, "2026-12-12 00:00:00");
    // A full replay posts one status line before it runs.
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{"正在重放近30天的开奖……"});
    EXPECT_EQ(recordRangeText(*view.record),
              "近30天：共705期，1130256 至 1130960（2026-12-12 00:00 至 2027-01-10 08:00）");
    EXPECT_EQ(sourcesMade, 1);
}

TEST_F(RecordControllerTest, TheSpanChosenIsReplayedOnItsOwnDraws)
{
    make();
    view.events->onRecordSpanChosen(RecordSpan::lastWeek);  // closed: remembered only
    ui.runPending();
    EXPECT_EQ(view.shows, 0);
    EXPECT_EQ(controller->span(), RecordSpan::lastWeek);

    view.events->onRecordOpened();
    ui.runPending();
    // Opening replays the span remembered while closed.
    expectBacktestRecord(*view.record, lastDays(7), plans);
    EXPECT_EQ(view.record->firstTime, "2027-01-04 00:00:00");

    view.events->onRecordSpanChosen(RecordSpan::all);
    ui.runPending();
    EXPECT_EQ(view.record->span, RecordSpan::all);
    expectBacktestRecord(*view.record, kept->all(), plans);

    // The 30 days start afresh at their own first draw: not the tail of the
    // record over every draw.
    view.events->onRecordSpanChosen(RecordSpan::lastMonth);
    ui.runPending();
    expectBacktestRecord(*view.record, lastDays(30), plans);

    const int shows = view.shows;
    // Choosing the span already shown starts no replay and shows nothing new.
    view.events->onRecordSpanChosen(RecordSpan::lastMonth);
    ui.runPending();
    EXPECT_EQ(view.shows, shows);
}

TEST_F(RecordControllerTest, ANewDrawIsAddedToTheReplayHeld)
{
    make();
    view.events->onRecordSpanChosen(RecordSpan::all);
    view.events->onRecordOpened();
    ui.runPending();
    const std::size_t statusCount = view.statusTexts.size();

    const std::vector<DrawRecord> more = simulatedDraws(kFortyDays + 3, 1130001, 9 * 60, 60, 11);
    // Only the last three draws of a longer simulation are added, continuing the periods after
    // those kept.
    kept->add({more.end() - 3, more.end()});
    // With false the controller reads only the draws after the newest one it holds.
    controller->drawsKept(false);
    ui.runPending();
    expectBacktestRecord(*view.record, kept->all(), plans);
    EXPECT_EQ(view.record->lastPeriod, "1130963");
    // Only the draws after those held were read; no "replaying" line.
    EXPECT_EQ(kept->reads().back(), 1130960);
    EXPECT_EQ(view.statusTexts.size(), statusCount);
    EXPECT_EQ(sourcesMade, 1);

    // With afresh (a hole was filled behind) the span is read again whole.
    controller->drawsKept(true);
    ui.runPending();
    // A read after 0 means the span was read from its start.
    EXPECT_EQ(kept->reads().back(), 0);
    expectBacktestRecord(*view.record, kept->all(), plans);
}

TEST_F(RecordControllerTest, AWeekMovesOnWithTheNewestDrawsDay)
{
    make();
    view.events->onRecordSpanChosen(RecordSpan::lastWeek);
    view.events->onRecordOpened();
    ui.runPending();
    // The week starts six days before the newest draw's day, at midnight.
    EXPECT_EQ(view.record->firstTime, "2027-01-04 00:00:00");

    // The newest draw was 2027-01-10 08:00; the next day's first draw moves
    // the week's first day on, and the week is replayed from there.
    kept->add({DrawRecord{"PK10", "1130970", "2027-01-11 00:05:00", "03,01,02,04,05,06,07,08,09,10", 77}});
    controller->drawsKept(false);
    ui.runPending();
    EXPECT_EQ(view.record->firstTime, "2027-01-05 00:00:00");
    // When the week's first day moves, the replay starts again from the new first day and does not
    // add on.
    EXPECT_EQ(kept->reads().back(), 0);
    expectBacktestRecord(*view.record, lastDays(7), plans);
}

TEST_F(RecordControllerTest, NewPlansOrPeriodsAreReplayedAfresh)
{
    make();
    view.events->onRecordOpened();
    ui.runPending();
    // plans is changed in place; the controller sees it through the plans factory when
    // plansChanged triggers a fresh replay, which posts the second status line.
    plans.periods = 1;
    plans.plans.push_back({"冠军单双", "长期计划"});
    controller->plansChanged();
    ui.runPending();
    EXPECT_EQ(view.statusTexts.size(), 2u);
    ASSERT_EQ(view.record->plans.size(), 3u);
    EXPECT_EQ(view.record->periods, 1);
    expectBacktestRecord(*view.record, lastDays(30), plans);
}

TEST_F(RecordControllerTest, OnlyTheRecordOfTheLatestChoiceIsShownAndNoneAfterClosing)
{
    auto queued = std::make_unique<QueuedJobRunner>();
    // The reference is taken before ownership moves into the controller, so the test can still run
    // the queued jobs.
    QueuedJobRunner& worker = *queued;
    make(std::move(queued));
    view.events->onRecordOpened();
    view.events->onRecordSpanChosen(RecordSpan::lastWeek);
    view.events->onRecordSpanChosen(RecordSpan::all);
    // Three replays are queued; the results of the first two are dropped, so one show follows.
    worker.runAll();
    ui.runPending();
    EXPECT_EQ(view.shows, 1);
    EXPECT_EQ(view.record->span, RecordSpan::all);

    controller->drawsKept(false);
    // The update job is still queued when the record closes; its result is discarded and the
    // controller holds no record.
    view.events->onRecordClosed();
    worker.runAll();
    ui.runPending();
    EXPECT_EQ(view.shows, 1);
    EXPECT_FALSE(controller->record());
    EXPECT_FALSE(controller->isOpen());

    // Closed, new draws cost nothing; the next opening reads its source anew.
    controller->drawsKept(false);
    // A closed controller submits no job for new draws.
    EXPECT_TRUE(worker.jobs.empty());
    view.events->onRecordOpened();
    worker.runAll();
    ui.runPending();
    EXPECT_EQ(view.shows, 2);
    // Reopening makes a new source instead of reusing the old one.
    EXPECT_EQ(sourcesMade, 2);
}

TEST_F(RecordControllerTest, HeldUntilTheFirstDrawsAreKeptItReadsNothing)
{
    auto queued = std::make_unique<QueuedJobRunner>();
    QueuedJobRunner& worker = *queued;
    make(std::move(queued));
    // While held, opening, choosing a span and changing plans queue nothing and make no source;
    // only the waiting status is shown.
    controller->holdUntilDrawsKept();
    view.events->onRecordOpened();
    view.events->onRecordSpanChosen(RecordSpan::all);
    controller->plansChanged();
    EXPECT_TRUE(worker.jobs.empty());
    EXPECT_EQ(view.statusTexts.front(), "正在等待开奖存档……");
    EXPECT_EQ(sourcesMade, 0);

    controller->drawsKept(false);
    worker.runAll();
    ui.runPending();
    // The first drawsKept releases the hold and replays the span chosen meanwhile.
    EXPECT_EQ(view.statusTexts.back(), "正在重放全部的开奖……");
    ASSERT_EQ(view.shows, 1);
    expectBacktestRecord(*view.record, kept->all(), plans);
}

TEST_F(RecordControllerTest, AnArchiveThatCannotBeReadIsSaid)
{
    failing = true;
    make();
    view.events->onRecordOpened();
    ui.runPending();
    // The failure is shown as text joined from the source's message and code, and nothing is shown
    // as a record.
    EXPECT_EQ(view.failures, std::vector<std::string>{"无法读取开奖存档：文件已损坏（SQLITE_CORRUPT）"});
    EXPECT_EQ(view.shows, 0);

    // An empty store: after closing and reopening, the record shows both plans with nothing
    // closed.
    kept = std::make_shared<KeptDraws>();
    failing = false;
    view.events->onRecordClosed();
    view.events->onRecordOpened();
    ui.runPending();
    ASSERT_EQ(view.shows, 1);
    EXPECT_EQ(recordRangeText(*view.record), "近30天：开奖存档中还没有开奖");
    EXPECT_EQ(view.record->plans.size(), 2u);
    EXPECT_EQ(view.record->plans[0].figures.closed, 0);
}

TEST_F(RecordControllerTest, TheReplayRunsOnTheWorkerAndComesBackAsAValue)
{
    std::thread::id readOn;
    // Records the thread on which the source's readDraws runs.
    class ThreadNotingSource : public MemoryRecordSource {
    public:
        ThreadNotingSource(std::shared_ptr<KeptDraws> draws, std::thread::id& on)
            : MemoryRecordSource(std::move(draws)), m_on(on)
        {
        }
        Status readDraws(const std::string& from, std::int64_t after,
                         const std::function<void(const DrawRecord&)>& take) override
        {
            m_on = std::this_thread::get_id();
            return MemoryRecordSource::readDraws(from, after, take);
        }

    private:
        std::thread::id& m_on;
    };
    controller = std::make_unique<RecordController>(
        view, std::make_unique<WorkerThread>(), ui,
        [this, &readOn] { return std::make_unique<ThreadNotingSource>(kept, readOn); }, [this] { return plans; });
    view.events->onRecordOpened();
    // Waits for the worker to post the result; the record is shown only once runPending runs it on
    // the test thread.
    ASSERT_TRUE(ui.waitForTask(std::chrono::seconds(30)));
    EXPECT_EQ(view.shows, 0);
    ui.runPending();
    EXPECT_EQ(view.shows, 1);
    EXPECT_NE(readOn, std::thread::id());
    EXPECT_NE(readOn, std::this_thread::get_id());
    controller.reset();
    // Destroying the controller unregisters it from the view.
    EXPECT_EQ(view.events, nullptr);
}

}  // namespace
}  // namespace velmora::testing
