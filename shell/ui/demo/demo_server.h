#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/server_access.h"

namespace velmora::ui {

// A made-up application server inside the process: a draw every 75 seconds,
// the next one a little over three minutes after the start, and the 600
// draws before it as history. The same period always has the same numbers. The
// first answer can be held back for a while, so the splash stays up long
// enough to be seen.
class DemoServer : public ServerAccess {
public:
    DemoServer(std::string advertUrl, std::chrono::milliseconds connectDelay);

    bool connect(const std::string& url, std::int32_t softwareNumber) override;
    std::string lastError() override { return {}; }
    AppInfo copyAppInfo() override;
    bool queryNewestDraw(std::vector<std::string>& fields) override;
    std::string queryLatestPeriod() override;
    bool loadRecentDraws(MessageSink& messages, int count, std::vector<DrawRecord>& history) override;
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
