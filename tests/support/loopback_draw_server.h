#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "drawserver/log_sink.h"
#include "drawserver/server_options.h"

namespace velmora::testing {

// The draw server's log, kept out of the test's output.
class QuietServerLog final : public drawserver::LogSink {
public:
    void write(std::string_view) override {}
};

// A draw server on a loopback port the kernel picks, its store in `store`,
// a draw every `intervalSeconds`, its schedule looked at often so that a
// moved clock is followed at once.
inline drawserver::ServerOptions loopbackServerOptions(const std::filesystem::path& store,
                                                       std::int64_t intervalSeconds)
{
    drawserver::ServerOptions options;
    options.listenAddress = "127.0.0.1";
    options.port = 0;
    options.dbPath = store.string();
    options.intervalSeconds = intervalSeconds;
    options.threads = 2;
    options.scheduleCheck = std::chrono::milliseconds(5);
    return options;
}

}  // namespace velmora::testing
