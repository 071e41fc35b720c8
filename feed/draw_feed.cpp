/*
 * Runs every server exchange and archive write on one worker and brings each outcome back to the
 * UI thread. Each public DrawFeed call wraps a free function, or ArchiveKeeper::keep, in run. run
 * submits the work with the shared server access and posts the result through UiThread. A weak
 * pointer to m_alive lets stop drop outcomes that arrive afterwards. pollServer decides whether a
 * newer draw exists, then fetches the skipped draws or, when that cannot be done, a replay window
 * of recent draws.
 */
#include "feed/draw_feed.h"

#include <algorithm>
#include <utility>

#include "base/text_value.h"
#include "engine/draw_csv.h"
#include "server/server_access.h"
#include "feed/threads.h"

namespace velmora {

namespace {

// The last count characters of a UTF-8 text.
std::string_view lastCharacters(std::string_view text, int count)
{
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes and single
        // bytes are counted. The last 3 characters of 2024123 are 123, and asking for more
        // characters than the text has returns all of it.
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
            --count;
        }
    }
    return text.substr(start);
}

// The server's count newest draws, newest first, without the empty records
// a short answer may hold.
Result<std::vector<DrawRecord>> recentDraws(ServerAccess& server, int count)
{
    Result<std::vector<DrawRecord>> draws = server.loadRecentDraws(count);
    if (draws) {
        // Records with an empty period are dropped; a failed load passes through unchanged.
        std::erase_if(*draws, [](const DrawRecord& draw) { return draw.period.empty(); });
    }
    return draws;
}

// Draws skipped between two periods taken from rows, oldest first; none
// unless every one of them is there.
std::optional<std::vector<DrawRecord>> skippedDraws(const std::vector<DrawRecord>& rows, std::int64_t after,
                                                    std::int64_t before)
{
    std::vector<DrawRecord> found;
    for (const DrawRecord& row : rows) {
        const std::int64_t period = integerValue(row.period);
        // Both bounds are excluded.
        if (period > after && period < before) {
            found.push_back(row);
        }
    }
    std::sort(found.begin(), found.end(), [](const DrawRecord& a, const DrawRecord& b) {
        return integerValue(a.period) < integerValue(b.period);
    });
    std::int64_t expected = after + 1;
    for (const DrawRecord& draw : found) {
        // A gap or a duplicate breaks the sequence: between 100 and 104, rows 101, 102, 102, 103
        // fail at the second 102.
        if (integerValue(draw.period) != expected) {
            return std::nullopt;
        }
        ++expected;
    }
    // The run must reach before - 1, so a missing last draw also fails. When before equals after +
    // 1, the result is an empty list, not none.
    if (expected != before) {
        return std::nullopt;
    }
    return found;
}

}  // namespace

DrawFeed::DrawFeed(std::unique_ptr<ServerAccess> server, std::unique_ptr<JobRunner> worker, UiThread& ui,
                   std::unique_ptr<ArchiveKeeper> archive)
    : m_server(std::move(server))
    , m_archive(std::move(archive))
    , m_worker(std::move(worker))
    , m_ui(ui)
    , m_alive(std::make_shared<bool>(true))
{
}

DrawFeed::~DrawFeed()
{
    stop();
}

void DrawFeed::stop()
{
    // A null worker means stop has already run, which makes the destructor's call harmless.
    if (!m_worker) {
        return;
    }
    // Outcomes already posted find the feed gone and are dropped.
    m_alive.reset();
    // The exchange under way is cancelled before the runner is dropped, so a job still waiting on
    // the server ends instead of holding up the wait for the worker.
    m_server->cancelAll();
    m_worker.reset();
}

template <typename Outcome>
void DrawFeed::run(std::function<Outcome(ServerAccess&)> work, std::function<void(Outcome)> done)
{
    if (!m_worker) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    // The job shares the server access, so a runner that outlives the feed
    // never reaches a destroyed one.
    m_worker->submit([server = m_server, &ui = m_ui, alive, work = std::move(work), done = std::move(done)]() mutable {
        // work runs on the worker thread; only done runs on the UI thread.
        Outcome outcome = work(*server);
        ui.post([alive, done = std::move(done), outcome = std::move(outcome)]() mutable {
            // A null lock means the feed was stopped or destroyed after the job was submitted.
            if (alive.lock()) {
                done(std::move(outcome));
            }
        });
    });
}

void DrawFeed::connect(std::vector<std::string> urls, std::int32_t softwareNumber,
                       std::function<void(Result<AppInfo>)> done)
{
    run<Result<AppInfo>>(
        [urls = std::move(urls), softwareNumber](ServerAccess& server) {
            return connectToServer(server, urls, softwareNumber);
        },
        std::move(done));
}

void DrawFeed::loadStartDraws(int count, std::function<void(StartDrawsOutcome)> done)
{
    run<StartDrawsOutcome>([count](ServerAccess& server) { return velmora::loadStartDraws(server, count); },
                           std::move(done));
}

void DrawFeed::poll(PollRequest request, std::function<void(PollOutcome)> done)
{
    run<PollOutcome>([request = std::move(request)](ServerAccess& server) { return pollServer(server, request); },
                     std::move(done));
}

void DrawFeed::fetchRecentDraws(int count, std::function<void(Result<std::vector<DrawRecord>>)> done)
{
    run<Result<std::vector<DrawRecord>>>([count](ServerAccess& server) { return recentDraws(server, count); },
                                         std::move(done));
}

void DrawFeed::keepStartDraws(std::vector<DrawRecord> newestFirst, std::function<void(ArchiveNews)> done)
{
    // With no archive, and in keepDraws also with no draws, nothing is submitted and done is never
    // called.
    if (!m_archive) {
        return;
    }
    run<ArchiveNews>(
        [archive = m_archive, draws = std::move(newestFirst)](ServerAccess& server) {
            return velmora::keepStartDraws(server, *archive, draws);
        },
        std::move(done));
}

void DrawFeed::keepDraws(std::vector<DrawRecord> draws, std::function<void(ArchiveNews)> done)
{
    if (!m_archive || draws.empty()) {
        return;
    }
    run<ArchiveNews>([archive = m_archive, draws = std::move(draws)](ServerAccess&) { return archive->keep(draws); },
                     std::move(done));
}

Result<AppInfo> connectToServer(ServerAccess& server, const std::vector<std::string>& urls,
                                std::int32_t softwareNumber)
{
    // This failure stands only when urls is empty; otherwise each failed address overwrites it.
    Result<AppInfo> answer = Failure{"初始化连接服务器失败！", "no server address"};
    for (const std::string& url : urls) {
        answer = server.connect(url, softwareNumber);
        if (answer) {
            break;
        }
    }
    return answer;
}

StartDrawsOutcome loadStartDraws(ServerAccess& server, int count)
{
    StartDrawsOutcome outcome;
    // The first poll knows no draw yet, so any answer is new.
    if (Result<LatestDraws> newest = server.queryNewestDraw()) {
        outcome.newest = std::move(*newest);
    }
    if (auto draws = recentDraws(server, count)) {
        outcome.history = std::move(*draws);
    } else {
        outcome.messages.push_back(draws.failure().message);
    }
    return outcome;
}

PollOutcome pollServer(ServerAccess& server, const PollRequest& request)
{
    PollOutcome outcome;
    // Only the last three characters of the latest period are compared; with
    // longer periods the newest-draw answer decides.
    const Result<std::string> latest = server.queryLatestPeriod();
    // A failed query reads as empty text, whose last characters match only an empty clockPeriod,
    // so the poll goes on to the newest-draw query.
    if (lastCharacters(latest.valueOr(std::string()), 3) == request.clockPeriod) {
        outcome.result = PollResult::NothingNew;
        return outcome;
    }
    const Result<LatestDraws> newest = server.queryNewestDraw();
    if (!newest) {
        // result is still Failed here, so the caller tries the poll again later.
        return outcome;
    }
    outcome.newest = *newest;
    if (newest->current.period == request.clockPeriod) {
        outcome.result = PollResult::NothingNew;
        return outcome;
    }
    outcome.result = PollResult::NewDraw;

    if (request.historyNewest.empty()) {
        return outcome;
    }
    const std::int64_t known = integerValue(request.historyNewest);
    const std::int64_t period = integerValue(newest->current.period);
    // A newest period that is not beyond the history's newest needs no catching up.
    if (period <= known) {
        return outcome;
    }
    // Here period > known, so the subtraction cannot wrap: known 100 and period 104 give 3 skipped
    // draws.
    const std::uint64_t skipped = std::uint64_t(period) - std::uint64_t(known) - 1;
    if (skipped == 0) {
        return outcome;
    }
    // Only a gap smaller than the replay window is fetched draw by draw; a gap equal to or larger
    // than it goes straight to the replacement.
    if (skipped < std::uint64_t(request.replayWindow)) {
        // A few rows more, in case a further draw came out meanwhile.
        if (const auto rows = recentDraws(server, int(skipped) + 3)) {
            if (auto found = skippedDraws(*rows, known, period)) {
                outcome.missing = std::move(*found);
                return outcome;
            }
        }
    }
    // Too many skipped draws, or not all of them to be had: the plans are
    // rebuilt from the server's newest draws instead.
    auto rows = recentDraws(server, request.replayWindow);
    if (!rows || rows->empty()) {
        // newest stays set even though the poll counts as failed.
        outcome.result = PollResult::Failed;
        return outcome;
    }
    outcome.replacement = std::move(*rows);
    return outcome;
}

ArchiveNews keepStartDraws(ServerAccess& server, ArchiveKeeper& archive, const std::vector<DrawRecord>& newestFirst)
{
    ArchiveNews news;
    const auto keep = [&](std::span<const DrawRecord> draws) {
        ArchiveNews kept = archive.keep(draws);
        news.added += kept.added;
        news.messages.insert(news.messages.end(), kept.messages.begin(), kept.messages.end());
    };
    // This is read before the start draws are stored, so it marks where the archive ended.
    const std::optional<std::int32_t> newestKept = archive.newestPeriod(news);
    keep(newestFirst);

    std::optional<std::int32_t> oldest;
    std::optional<std::int32_t> newest;
    for (const DrawRecord& draw : newestFirst) {
        if (const auto period = periodValue(draw.period)) {
            // Rows whose period does not parse are left out of the range.
            oldest = std::min(oldest.value_or(*period), *period);
            newest = std::max(newest.value_or(*period), *period);
        }
    }
    // There is no hole to fill when the archive is empty or unusable, when no start draw has a
    // period, or when the oldest start draw follows straight on from the archive.
    if (!newestKept || !oldest || *oldest <= std::int64_t(*newestKept) + 1) {
        return news;
    }
    // A few rows more, in case a draw came out meanwhile. The server has at
    // most its newest kMostRecentDraws: whatever lies beyond them stays a gap.
    const std::int64_t wanted = std::int64_t(*newest) - *newestKept + 3;
    const auto rows = recentDraws(server, int(std::min<std::int64_t>(wanted, kMostRecentDraws)));
    if (!rows) {
        return news;
    }
    std::vector<DrawRecord> hole;
    for (const DrawRecord& row : *rows) {
        const auto period = periodValue(row.period);
        // Only rows strictly between the archive's newest period and the start draws' oldest are
        // kept.
        if (period && *period > *newestKept && *period < *oldest) {
            hole.push_back(row);
        }
    }
    if (!hole.empty()) {
        keep(hole);
    }
    return news;
}

}  // namespace velmora
