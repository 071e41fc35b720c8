/*
 * Implements the loopback relay. An acceptor thread takes connections on a port the system picks
 * and starts one thread per connection. That thread reads the client's first piece, records its
 * head, then refuses it or connects upstream, and shuttles bytes both ways with poll until either
 * side stops. Each open socket is listed in m_open under m_mutex, so the destructor can shut them
 * all down and wake blocked accept, recv and poll calls before joining.
 */
#include "support/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <string_view>
#include <utility>

namespace velmora::testing {

namespace {

int listenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0 so the system picks a free one; getsockname then reads the chosen port
    // back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0)
        return -1;
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

int connectToLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        // A send that returns zero or an error ends the relay. MSG_NOSIGNAL makes writing to a
        // closed peer fail with an error instead of raising SIGPIPE.
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

TcpRelay::TcpRelay(Options options) : m_options(std::move(options))
{
    m_listen = listenOnLoopback(m_port);
    if (m_listen >= 0)
        m_acceptor = std::thread([this] { acceptLoop(); });
}

TcpRelay::~TcpRelay()
{
    // The order matters. Stopping is set first, so the acceptor and any held-back requests see it.
    // Shutting down the listener makes accept fail, and only after the acceptor has joined does
    // m_threads stop growing, so it can be walked.
    m_stopping = true;
    if (m_listen >= 0)
        ::shutdown(m_listen, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        // Shutdown, not close, wakes relay threads blocked in recv or poll, while each thread
        // still closes its own descriptors through forget.
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& thread : m_threads)
        thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

std::string TcpRelay::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int TcpRelay::seen(const std::string& head) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_heads.begin(), m_heads.end(),
                                          [&](const std::string& piece) { return piece.rfind(head, 0) == 0; }));
}

void TcpRelay::note(const char* data, long size)
{
    std::lock_guard lock(m_mutex);
    m_heads.emplace_back(data, static_cast<std::size_t>(std::min(size, 64L)));
}

void TcpRelay::acceptLoop()
{
    for (;;) {
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        // accept fails once the listener is shut down; a connection that arrives while stopping is
        // closed rather than relayed.
        if (client < 0 || m_stopping) {
            if (client >= 0)
                ::close(client);
            return;
        }
        ++m_connections;
        std::lock_guard lock(m_mutex);
        m_open.push_back(client);
        m_threads.emplace_back([this, client] { relay(client); });
    }
}

void TcpRelay::relay(int client)
{
    int upstream = -1;
    auto forget = [this](int fd) {
        if (fd < 0)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_open.erase(std::remove(m_open.begin(), m_open.end(), fd), m_open.end());
        }
        ::close(fd);
    };
    // Holds a request back, unless the relay is going away.
    auto holdBack = [this] {
        if (m_options.delay.count() <= 0)
            return;
        // A local mutex and condition variable serve as a timed sleep: wait_for waits for delay
        // unless m_stopping is already set.
        std::mutex mutex;
        std::condition_variable never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, m_options.delay, [this] { return m_stopping.load(); });
    };

    char buffer[16384];
    ssize_t received = ::recv(client, buffer, sizeof buffer, 0);
    if (received > 0)
        note(buffer, received);
    const std::string_view first(buffer, received > 0 ? static_cast<std::size_t>(received) : 0);
    // With refusePrefix "GET /fail", a first piece "GET /fail HTTP/1.1" is refused while "GET /ok"
    // passes; an empty prefix refuses nothing.
    const bool refuse = !m_options.refusePrefix.empty() && first.substr(0, m_options.refusePrefix.size())
                                                                == m_options.refusePrefix;
    if (received > 0 && !refuse)
        upstream = connectToLoopback(m_options.upstreamPort);
    // A client that sent bytes but got no upstream, whether refused or because the upstream is
    // down, counts as refused; one that sent nothing does not.
    if (received > 0 && upstream < 0)
        ++m_refused;
    if (upstream >= 0) {
        {
            std::lock_guard lock(m_mutex);
            m_open.push_back(upstream);
        }
        holdBack();
        bool open = sendAll(upstream, buffer, static_cast<std::size_t>(received));
        while (open && !m_stopping) {
            pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                break;
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                received = ::recv(client, buffer, sizeof buffer, 0);
                if (received <= 0)
                    break;
                note(buffer, received);
                holdBack();
                open = sendAll(upstream, buffer, static_cast<std::size_t>(received));
            }
            if (open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                received = ::recv(upstream, buffer, sizeof buffer, 0);
                if (received <= 0)
                    break;
                open = sendAll(client, buffer, static_cast<std::size_t>(received));
            }
        }
    }
    // forget ignores -1, so a connection that never had an upstream only closes the client.
    forget(upstream);
    forget(client);
}

}  // namespace velmora::testing
