#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_record.h"
#include "server/server_access.h"
#include "support/call_log.h"

namespace velmora::testing {

// A draw with a given period, published at drawTime.
DrawRecord makeDraw(long long period, const std::string& drawTime = "2024-05-01 12:00:00");
// The draws first to last, oldest first.
std::vector<DrawRecord> makeDraws(long long first, long long last);
// count draws, newest first, the newest with period newest.
std::vector<DrawRecord> makeHistory(long long newest, int count);
// The eight fields of a newest-draw answer.
std::vector<std::string> newestDrawFields(const DrawRecord& current, const DrawRecord& next);

// Server answers a test sets up; every call is logged.
class FakeServerAccess : public ServerAccess {
public:
    explicit FakeServerAccess(CallLog* log = nullptr) : m_log(log) {}

    Result<AppInfo> connect(const std::string& url, std::int32_t softwareNumber) override;
    Result<std::string> queryLatestPeriod() override;
    Result<LatestDraws> queryNewestDraw() override;
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override;
    void cancelAll() override { ++cancels; }

    // Connection answers by address; addresses not listed connect.
    std::map<std::string, bool> connectAnswers;
    std::vector<std::string> connectedUrls;
    std::vector<std::int32_t> softwareNumbers;
    // The server client's text of the last failure, as its failures carry it.
    std::string lastErrorText;
    AppInfo appInfo;

    // The fields of the newest-draw answer; none: the query fails.
    std::optional<std::vector<std::string>> newestDraw;
    int newestDrawQueries = 0;
    std::string latestPeriod;
    int latestPeriodQueries = 0;
    std::function<void()> onLatestPeriod;  // runs inside queryLatestPeriod

    std::optional<std::vector<DrawRecord>> recentDraws;  // none: the query fails
    std::vector<int> recentDrawCounts;
    int cancels = 0;

private:
    CallLog* m_log;
};

// Hands every call on to a ServerAccess the test keeps.
class ForwardingServerAccess : public ServerAccess {
public:
    explicit ForwardingServerAccess(ServerAccess& target) : m_target(target) {}
    Result<AppInfo> connect(const std::string& url, std::int32_t number) override
    {
        return m_target.connect(url, number);
    }
    Result<std::string> queryLatestPeriod() override { return m_target.queryLatestPeriod(); }
    Result<LatestDraws> queryNewestDraw() override { return m_target.queryNewestDraw(); }
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override { return m_target.loadRecentDraws(count); }
    void cancelAll() override { m_target.cancelAll(); }

private:
    ServerAccess& m_target;
};

}  // namespace velmora::testing
