#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

// A loopback relay in front of a server, to make it slow or make some of
// its answers fail: every connection it accepts is passed on to the
// upstream port, each request (each piece the client sends) held back for
// `delay` first; a connection whose first bytes begin with `refusePrefix`
// is closed unanswered. While the upstream is down a connection is closed
// at once, as the server itself would refuse it.
class TcpRelay {
public:
    struct Options {
        int upstreamPort = 0;
        std::chrono::milliseconds delay{0};
        std::string refusePrefix;
    };

    explicit TcpRelay(Options options);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const;
    // Connections taken so far, and of those the ones closed unanswered
    // (refused by prefix, or with the upstream down).
    int connections() const { return m_connections; }
    int refused() const { return m_refused; }
    // Pieces clients sent (requests, as a rule) that began with `head`,
    // whether passed on or refused.
    int seen(const std::string& head) const;

private:
    void acceptLoop();
    void relay(int client);
    void note(const char* data, long size);

    Options m_options;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_refused{0};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heads;  // the first bytes of every piece
    std::vector<int> m_open;  // client and upstream sockets, shut down at the end
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

}  // namespace velmora::testing
