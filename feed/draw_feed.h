#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/draw_record.h"
#include "feed/archive_keeper.h"
#include "protocol/app_info.h"

namespace velmora {

class JobRunner;
class ServerAccess;
class UiThread;

struct StartDrawsOutcome {
    // The newest-draw answer of the first poll; none when it failed.
    std::optional<LatestDraws> newest;
    // The newest draws the server has, newest first; empty when none could
    // be loaded.
    std::vector<DrawRecord> history;
    // What the history load had to tell the user, in order.
    std::vector<std::string> messages;
};

enum class PollResult {
    Failed,     // no usable answer; the poll is tried again later
    NothingNew, // the server has no draw the clock does not hold
    NewDraw,    // `newest` holds a draw the clock has not seen
};

struct PollRequest {
    std::string clockPeriod;    // period of the draw the clock holds
    std::string historyNewest;  // period of the newest draw in the history; empty when none
    int replayWindow = 50;      // draws a rebuild replays
};

struct PollOutcome {
    PollResult result = PollResult::Failed;
    LatestDraws newest;
    // The draws between the history's newest and newest.current, oldest
    // first, when some were skipped and could all be fetched.
    std::vector<DrawRecord> missing;
    // When skipped draws could not all be fetched (too many, or the server
    // lacks some): the server's newest draws, newest first, to rebuild from.
    std::optional<std::vector<DrawRecord>> replacement;
};

// The most draws a select_draw answer holds.
inline constexpr int kMostRecentDraws = 1000;

// Every exchange with the application server, run on a worker: the
// handshake, the queries and the latest-period GET; and the archive of every
// draw the program takes, written on the same worker. Each call returns at
// once; its outcome comes back to the user-interface thread as a value, in
// the order the calls were made. Destroying the feed cancels the exchange
// under way and drops the outcomes still to come.
class DrawFeed {
public:
    // Without an archive the keep calls do nothing.
    DrawFeed(std::unique_ptr<ServerAccess> server, std::unique_ptr<JobRunner> worker, UiThread& ui,
             std::unique_ptr<ArchiveKeeper> archive = nullptr);
    ~DrawFeed();
    DrawFeed(const DrawFeed&) = delete;
    DrawFeed& operator=(const DrawFeed&) = delete;

    // "init" at each address in turn until one answers; the failure is the
    // last address's.
    void connect(std::vector<std::string> urls, std::int32_t softwareNumber,
                 std::function<void(Result<AppInfo>)> done);
    // The first poll of the newest draw, then the count newest draws.
    void loadStartDraws(int count, std::function<void(StartDrawsOutcome)> done);
    // Asks for a draw newer than the clock's, and for the draws skipped
    // since the history's newest.
    void poll(PollRequest request, std::function<void(PollOutcome)> done);
    // Ends the exchange under way at once, drops the outcomes still to come
    // and waits for the worker; later calls do nothing.
    void stop();

    // The count newest draws, newest first, the server answering with what
    // it has.
    void fetchRecentDraws(int count, std::function<void(Result<std::vector<DrawRecord>>)> done);

    // Keeps the start-up's draws (newest first) in the archive, then fills
    // the hole between the archive's newest draw and them with the server's
    // newest draws (select_draw, at most kMostRecentDraws); a larger hole
    // stays a gap.
    void keepStartDraws(std::vector<DrawRecord> newestFirst, std::function<void(ArchiveNews)> done);
    // Keeps draws the session took, in one transaction.
    void keepDraws(std::vector<DrawRecord> draws, std::function<void(ArchiveNews)> done);

private:
    template <typename Outcome>
    void run(std::function<Outcome(ServerAccess&)> work, std::function<void(Outcome)> done);

    std::shared_ptr<ServerAccess> m_server;
    std::shared_ptr<ArchiveKeeper> m_archive;
    std::unique_ptr<JobRunner> m_worker;
    UiThread& m_ui;
    std::shared_ptr<bool> m_alive;
};

// The exchanges themselves, as the worker runs them.
Result<AppInfo> connectToServer(ServerAccess& server, const std::vector<std::string>& urls,
                                std::int32_t softwareNumber);
StartDrawsOutcome loadStartDraws(ServerAccess& server, int count);
PollOutcome pollServer(ServerAccess& server, const PollRequest& request);
ArchiveNews keepStartDraws(ServerAccess& server, ArchiveKeeper& archive, const std::vector<DrawRecord>& newestFirst);

}  // namespace velmora
