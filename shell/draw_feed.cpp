#include "shell/draw_feed.h"

#include <algorithm>
#include <utility>

#include "base/text_value.h"
#include "engine/message_sink.h"
#include "shell/server_access.h"
#include "shell/threads.h"

namespace velmora {

namespace {

// The last count characters of a UTF-8 text.
std::string_view lastCharacters(std::string_view text, int count)
{
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
            --count;
        }
    }
    return text.substr(start);
}

// Keeps what a history load tells the user, to be shown on the
// user-interface thread.
class CollectedMessages : public MessageSink {
public:
    void showMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The server's count newest draws, newest first, without the empty records
// a short answer is padded with.
std::optional<std::vector<DrawRecord>> recentDraws(ServerAccess& server, int count, MessageSink& messages)
{
    std::vector<DrawRecord> draws;
    if (!server.loadRecentDraws(messages, count, draws)) {
        return std::nullopt;
    }
    std::erase_if(draws, [](const DrawRecord& draw) { return draw.period.empty(); });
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
        if (period > after && period < before) {
            found.push_back(row);
        }
    }
    std::sort(found.begin(), found.end(), [](const DrawRecord& a, const DrawRecord& b) {
        return integerValue(a.period) < integerValue(b.period);
    });
    std::int64_t expected = after + 1;
    for (const DrawRecord& draw : found) {
        if (integerValue(draw.period) != expected) {
            return std::nullopt;
        }
        ++expected;
    }
    if (expected != before) {
        return std::nullopt;
    }
    return found;
}

}  // namespace

DrawFeed::DrawFeed(std::unique_ptr<ServerAccess> server, std::unique_ptr<JobRunner> worker, UiThread& ui)
    : m_server(std::move(server))
    , m_worker(std::move(worker))
    , m_ui(ui)
    , m_alive(std::make_shared<bool>(true))
{
}

DrawFeed::~DrawFeed()
{
    // Outcomes already posted find the feed gone and are dropped.
    m_alive.reset();
    m_server->cancelAll();
    m_worker.reset();
}

template <typename Outcome>
void DrawFeed::run(std::function<Outcome(ServerAccess&)> work, std::function<void(Outcome)> done)
{
    std::weak_ptr<bool> alive = m_alive;
    // The job shares the server access, so a runner that outlives the feed
    // never reaches a destroyed one.
    m_worker->submit([server = m_server, &ui = m_ui, alive, work = std::move(work), done = std::move(done)]() mutable {
        Outcome outcome = work(*server);
        ui.post([alive, done = std::move(done), outcome = std::move(outcome)]() mutable {
            if (alive.lock()) {
                done(std::move(outcome));
            }
        });
    });
}

void DrawFeed::connect(std::vector<std::string> urls, std::int32_t softwareNumber,
                       std::function<void(ConnectOutcome)> done)
{
    run<ConnectOutcome>(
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

void DrawFeed::fetchRecentDraws(int count, std::function<void(RecentDrawsOutcome)> done)
{
    run<RecentDrawsOutcome>([count](ServerAccess& server) { return velmora::fetchRecentDraws(server, count); },
                            std::move(done));
}

ConnectOutcome connectToServer(ServerAccess& server, const std::vector<std::string>& urls,
                               std::int32_t softwareNumber)
{
    ConnectOutcome outcome;
    for (const std::string& url : urls) {
        if (server.connect(url, softwareNumber)) {
            outcome.connected = true;
            outcome.appInfo = server.copyAppInfo();
            return outcome;
        }
    }
    outcome.errorText = server.lastError();
    return outcome;
}

StartDrawsOutcome loadStartDraws(ServerAccess& server, int count)
{
    StartDrawsOutcome outcome;
    std::vector<std::string> fields;
    // The first poll knows no draw yet, so any answer is new.
    if (server.queryNewestDraw(fields)) {
        outcome.newest = newestDrawPair(fields);
    }
    CollectedMessages messages;
    if (auto draws = recentDraws(server, count, messages)) {
        outcome.history = std::move(*draws);
    }
    outcome.messages = std::move(messages.texts);
    return outcome;
}

PollOutcome pollServer(ServerAccess& server, const PollRequest& request)
{
    PollOutcome outcome;
    // Only the last three characters of the latest period are compared; with
    // longer periods the newest-draw answer decides.
    if (lastCharacters(server.queryLatestPeriod(), 3) == request.clockPeriod) {
        outcome.result = PollResult::NothingNew;
        return outcome;
    }
    std::vector<std::string> fields;
    if (!server.queryNewestDraw(fields)) {
        return outcome;
    }
    const std::optional<LatestDraws> newest = newestDrawPair(fields);
    if (!newest) {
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
    if (period <= known) {
        return outcome;
    }
    const std::uint64_t skipped = std::uint64_t(period) - std::uint64_t(known) - 1;
    if (skipped == 0) {
        return outcome;
    }
    CollectedMessages ignored;
    if (skipped < std::uint64_t(request.replayWindow)) {
        // A few rows more, in case a further draw came out meanwhile.
        if (const auto rows = recentDraws(server, int(skipped) + 3, ignored)) {
            if (auto found = skippedDraws(*rows, known, period)) {
                outcome.missing = std::move(*found);
                return outcome;
            }
        }
    }
    // Too many skipped draws, or not all of them to be had: the plans are
    // rebuilt from the server's newest draws instead.
    auto rows = recentDraws(server, request.replayWindow, ignored);
    if (!rows || rows->empty()) {
        outcome.result = PollResult::Failed;
        return outcome;
    }
    outcome.replacement = std::move(*rows);
    return outcome;
}

RecentDrawsOutcome fetchRecentDraws(ServerAccess& server, int count)
{
    RecentDrawsOutcome outcome;
    CollectedMessages messages;
    if (auto draws = recentDraws(server, count, messages)) {
        outcome.loaded = true;
        outcome.draws = std::move(*draws);
    } else {
        outcome.errorText = messages.texts.empty() ? server.lastError() : messages.texts.front();
    }
    return outcome;
}

std::optional<LatestDraws> newestDrawPair(const std::vector<std::string>& fields)
{
    if (fields.size() != 8) {
        return std::nullopt;
    }
    LatestDraws pair;
    pair.current.tag = fields[0];
    pair.current.period = fields[1];
    pair.current.drawTime = fields[2];
    pair.current.numbers = fields[3];
    pair.current.seedBase = integerValue32(fields[4]);
    pair.next.tag = fields[5];
    pair.next.period = fields[6];
    pair.next.drawTime = fields[7];
    return pair;
}

}  // namespace velmora
