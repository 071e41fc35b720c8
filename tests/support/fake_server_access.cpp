/*
 * Builds draw records whose numbers follow from their period alone and implements
 * FakeServerAccess. Each method logs its call, counts it or records its arguments, and returns
 * whatever answer the test set up.
 */
#include "support/fake_server_access.h"

#include "engine/draw_numbers.h"

namespace velmora::testing {

DrawRecord makeDraw(long long period, const std::string& drawTime)
{
    DrawRecord draw;
    draw.tag = "pk10";
    draw.period = std::to_string(period);
    draw.drawTime = drawTime;
    // A different but fixed arrangement per period.
    int cars[10];
    for (int i = 0; i < 10; ++i) {
        // Because 3 and 10 share no factor, (period + 3i) % 10 + 1 is a permutation of 1 to 10;
        // period 1000 gives 1,4,7,10,3,6,9,2,5,8.
        cars[i] = int((period + i * 3) % 10) + 1;
    }
    draw.numbers = drawNumbersText(cars);
    // The seed base runs from 1 to 100000; period 1000 gives 1001.
    draw.seedBase = int(period % 100000) + 1;
    return draw;
}

std::vector<DrawRecord> makeDraws(long long first, long long last)
{
    std::vector<DrawRecord> draws;
    for (long long period = first; period <= last; ++period) {
        draws.push_back(makeDraw(period));
    }
    return draws;
}

std::vector<DrawRecord> makeHistory(long long newest, int count)
{
    std::vector<DrawRecord> history;
    for (int i = 0; i < count; ++i) {
        // Periods count down from newest, so the newest draw comes first.
        history.push_back(makeDraw(newest - i));
    }
    return history;
}

std::vector<std::string> newestDrawFields(const DrawRecord& current, const DrawRecord& next)
{
    return {current.tag, current.period, current.drawTime, current.numbers, std::to_string(current.seedBase),
            next.tag, next.period, next.drawTime};
}

Result<AppInfo> FakeServerAccess::connect(const std::string& url, std::int32_t softwareNumber)
{
    logCall(m_log, "server.connect " + url);
    connectedUrls.push_back(url);
    softwareNumbers.push_back(softwareNumber);
    const auto answer = connectAnswers.find(url);
    // Only addresses mapped to false fail; those mapped to true and those not listed get appInfo.
    if (answer != connectAnswers.end() && !answer->second) {
        return Failure{lastErrorText, {}};
    }
    return appInfo;
}

Result<LatestDraws> FakeServerAccess::queryNewestDraw()
{
    logCall(m_log, "server.queryNewestDraw");
    ++newestDrawQueries;
    // Fails with lastErrorText when no fields are set or the list is empty; otherwise
    // newestDrawPair decides whether the fields form an answer.
    if (!newestDraw || newestDraw->empty()) {
        return Failure{lastErrorText, {}};
    }
    if (auto pair = newestDrawPair(*newestDraw)) {
        return *pair;
    }
    return Failure{"获取最新开奖数据失败!", "not eight fields"};
}

Result<std::string> FakeServerAccess::queryLatestPeriod()
{
    logCall(m_log, "server.queryLatestPeriod");
    ++latestPeriodQueries;
    if (onLatestPeriod) {
        onLatestPeriod();
    }
    return latestPeriod;
}

Result<std::vector<DrawRecord>> FakeServerAccess::loadRecentDraws(int count)
{
    logCall(m_log, "server.loadRecentDraws " + std::to_string(count));
    recentDrawCounts.push_back(count);
    if (!recentDraws) {
        return Failure{"查询最近开奖数据失败！" + lastErrorText, {}};
    }
    std::vector<DrawRecord> history = *recentDraws;
    // The result is cut to count draws, and a shorter list is returned whole.
    history.resize(std::min(history.size(), std::size_t(count)));
    return history;
}

}  // namespace velmora::testing
