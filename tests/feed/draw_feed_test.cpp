/*
 * Tests pollServer, newestDrawPair and DrawFeed against FakeServerAccess. pollServer compares the
 * server's latest period with the request, asks for the newest draw when that decides the outcome,
 * and fills skipped draws from select_draw. DrawFeed runs connect, load and poll calls on a
 * WorkerThread and hands their outcomes back through QueuedUiThread, which the tests pump.
 * HangingServer blocks its latest-period query until cancelAll, which shows that destroying a
 * DrawFeed cancels the request, waits for the worker and drops the outcome.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>

#include "support/fake_server_access.h"
#include "feed/draw_feed.h"
#include "feed/worker_thread.h"
#include "support/queued_ui_thread.h"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// A server whose latest-period GET hangs until the request is cancelled.
class HangingServer : public FakeServerAccess {
public:
    // m_hanging is set and announced before the wait, so waitUntilHanging can return. The wait
    // releases the mutex, which lets cancelAll take it, and the call returns a failure once
    // cancelled.
    Result<std::string> queryLatestPeriod() override
    {
        std::unique_lock lock(m_mutex);
        m_hanging = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_cancelled; });
        return Failure{"cancelled", {}};
    }
    void cancelAll() override
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }
    void waitUntilHanging()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_hanging; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hanging = false;
    bool m_cancelled = false;
};

// The latest period's last three characters equal the request's "901", so the poll ends as
// NothingNew without querying the newest draw.
TEST(PollServer, SameLastThreeCharactersSkipTheNewestDrawQuery)
{
    FakeServerAccess server;
    server.latestPeriod = "20240901";  // ends in the period the clock holds
    server.newestDraw = newestDrawFields(makeDraw(902), makeDraw(903));
    EXPECT_EQ(pollServer(server, PollRequest{"901", "901", 50}).result, PollResult::NothingNew);
    EXPECT_EQ(server.newestDrawQueries, 0);
}

// Here the last three characters match too, yet a newest-draw query is made, and its current
// period 1001, equal to the request, means nothing new.
TEST(PollServer, LongPeriodsAlwaysAskForTheNewestDrawWhichDecides)
{
    FakeServerAccess server;
    server.latestPeriod = "1001";
    server.newestDraw = newestDrawFields(makeDraw(1001), makeDraw(1002));
    EXPECT_EQ(pollServer(server, PollRequest{"1001", "1001", 50}).result, PollResult::NothingNew);
    EXPECT_EQ(server.newestDrawQueries, 1);

    // A request at 1000 against a newest of 1001 is one step, so no draws are missing and no
    // replacement is given.
    const PollOutcome outcome = pollServer(server, PollRequest{"1000", "1000", 50});
    EXPECT_EQ(outcome.result, PollResult::NewDraw);
    EXPECT_EQ(outcome.newest.current, makeDraw(1001));
    EXPECT_TRUE(outcome.missing.empty());
    EXPECT_FALSE(outcome.replacement.has_value());
}

TEST(PollServer, NewestDrawAnswersMustHaveEightFields)
{
    auto fields = newestDrawFields(makeDraw(1001), makeDraw(1002));
    // "12x" reads as 12, taking the leading integer.
    fields[4] = "12x";
    const auto pair = newestDrawPair(fields);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->current.seedBase, 12);  // the integer value of the fifth field
    EXPECT_EQ(pair->next.period, "1002");
    EXPECT_EQ(pair->next.numbers, "");

    // Answers of 0, 7 and 9 fields are refused, so only an eight-field answer is read.
    for (std::size_t size : {0u, 7u, 9u}) {
        fields.resize(size, "x");
        EXPECT_FALSE(newestDrawPair(fields).has_value()) << size;
    }
    FakeServerAccess server;
    server.latestPeriod = "1001";
    // A two-field answer makes the whole poll fail.
    server.newestDraw = std::vector<std::string>{"PK10", "1001"};
    EXPECT_EQ(pollServer(server, PollRequest{"1000", "1000", 50}).result, PollResult::Failed);
}

TEST(PollServer, SkippedDrawsComeOldestFirst)
{
    FakeServerAccess server;
    server.latestPeriod = "1004";
    server.newestDraw = newestDrawFields(makeDraw(1004), makeDraw(1005));
    server.recentDraws = makeHistory(1004, 20);
    // Latest 1004 against a request of 1000 leaves 1001 to 1003 missing. They are filled from one
    // select_draw call for 6 draws and come oldest first.
    const PollOutcome outcome = pollServer(server, PollRequest{"1000", "1000", 50});
    ASSERT_EQ(outcome.result, PollResult::NewDraw);
    ASSERT_EQ(outcome.missing.size(), 3u);
    EXPECT_EQ(outcome.missing.front(), makeDraw(1001));
    EXPECT_EQ(outcome.missing.back(), makeDraw(1003));
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(6));
}

TEST(DrawFeed, OutcomesComeBackOnTheUserInterfaceThreadInOrder)
{
    auto server = std::make_unique<FakeServerAccess>();
    server->newestDraw = newestDrawFields(makeDraw(1000), makeDraw(1001));
    server->recentDraws = makeHistory(1000, 3);
    QueuedUiThread ui;
    DrawFeed feed(std::move(server), std::make_unique<WorkerThread>(), ui);

    std::vector<std::string> seen;
    // Outcomes run on the UI thread in call order, and the load reports the 3 draws the server
    // holds.
    feed.connect({"http://a/", "http://b/"}, 1112, [&](Result<AppInfo> outcome) {
        seen.push_back(outcome ? "connected" : "failed");
    });
    feed.loadStartDraws(50, [&](StartDrawsOutcome outcome) {
        seen.push_back("draws " + std::to_string(outcome.history.size()));
    });
    while (seen.size() < 2) {
        ASSERT_TRUE(ui.waitForTask(10s));
        ui.runPending();
    }
    EXPECT_THAT(seen, ElementsAre("connected", "draws 3"));
}

TEST(DrawFeed, GoingAwayCancelsTheHangingRequestAndDropsItsOutcome)
{
    auto owned = std::make_unique<HangingServer>();
    HangingServer& server = *owned;
    QueuedUiThread ui;
    bool reported = false;
    {
        DrawFeed feed(std::move(owned), std::make_unique<WorkerThread>(), ui);
        feed.poll(PollRequest{"1000", "1000", 50}, [&](PollOutcome) { reported = true; });
        // Waiting until the request is in flight makes the destruction hit a running request.
        server.waitUntilHanging();
    }  // returns only once the worker has ended
    // Any outcome queued by the worker would run here; none does.
    ui.runPending();
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace velmora::testing
