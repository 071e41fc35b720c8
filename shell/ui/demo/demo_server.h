#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "server/server_access.h"

namespace velmora::ui {

// A made-up application server inside the process: a draw every 75 seconds,
// the next one a little over three minutes after the start, and the 600
// draws before it as history. The same period always has the same numbers. The
// first answer can be held back for a while, so the splash stays up long
// enough to be seen.
class DemoServer : public ServerAccess {
public:
    DemoServer(std::string advertUrl, std::chrono::milliseconds connectDelay);

    Result<AppInfo> connect(const std::string& url, std::int32_t softwareNumber) override;
    Result<std::string> queryLatestPeriod() override;
    Result<LatestDraws> queryNewestDraw() override;
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override;
    void cancelAll() override {}

private:
    std::int64_t latestPeriod() const;
    DrawRecord draw(std::int64_t period) const;

    std::string m_advertUrl;
    std::chrono::milliseconds m_connectDelay;
    std::int64_t m_firstDrawTime;
};

// The demo's web page, as a data: address.
std::string demoAdvertPage();

}  // namespace velmora::ui
