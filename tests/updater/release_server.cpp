/*
 * Runs a small HTTP/1.1 server on a loopback port for tests, serving one file at /update.bin and
 * an optional manifest at /update.bin.manifest. An acceptor thread hands each connection to its
 * own thread. Each handler records the request, copies the shared content, manifest, faults and
 * generation under one mutex, and then answers in the way the faults dictate. setContent and
 * setFaults change answers only for later requests, and each content change bumps the generation
 * from which ETag and Last-Modified are built. Destruction stops every thread by shutting down
 * sockets and waking paused handlers.
 */
#include "release_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "base/ascii_case.h"

namespace velmora::testing {

class ReleaseServer::Impl {
public:
    Impl(std::string content, ServerFaults faults)
        : m_content(std::move(content))
        , m_faults(std::move(faults))
    {
        // Binding port 0 lets the kernel pick a free port. getsockname reads it into m_port before
        // the acceptor thread starts, so port() is ready when the constructor returns.
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 16);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    // Shutting down each open connection under the lock makes blocked recv and send calls return.
    // The notify wakes handlers paused in pause(), and shutting down the listening socket makes
    // accept4 fail so acceptLoop ends.
    ~Impl()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (const int fd : m_open) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
        m_wake.notify_all();
        ::shutdown(m_listen, SHUT_RDWR);
        // The acceptor is joined first because it appends to m_connections; once it has returned,
        // the vector no longer changes and every handler can be joined.
        m_acceptor.join();
        for (std::thread& t : m_connections) {
            t.join();
        }
        ::close(m_listen);
    }

    void setContent(std::string content)
    {
        std::lock_guard lock(m_mutex);
        m_content = std::move(content);
        // A new generation turns ETag v1 into v2 and changes Last-Modified, so If-Range values
        // taken from earlier answers stop matching.
        ++m_generation;
    }

    void setManifest(std::optional<std::string> text)
    {
        std::lock_guard lock(m_mutex);
        m_manifest = std::move(text);
    }

    void setFaults(const ServerFaults& faults)
    {
        std::lock_guard lock(m_mutex);
        m_faults = faults;
    }

    // These members are public so that ReleaseServer can read the port and copy the request log
    // under m_mutex.
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_requests;

private:
    void acceptLoop()
    {
        for (;;) {
            // The lock is taken after accept4 returns, so the stop flag is checked for every
            // accepted client; a client accepted while stopping is closed without being served.
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            std::lock_guard lock(m_mutex);
            if (client < 0 || m_stopping) {
                if (client >= 0) {
                    ::close(client);
                }
                return;
            }
            // Tracking the descriptor lets the destructor shut it down; finish removes it again.
            m_open.push_back(client);
            m_connections.emplace_back([this, client] { serve(client); });
        }
    }

    // Scans each header line after the request line and returns the value of the first one whose
    // name matches regardless of case, with leading blanks removed. A missing header gives an
    // empty string, the same as an empty value. For example, "Range: bytes=100-" yields
    // bytes=100-.
    static std::string header(const std::string& head, const std::string& name)
    {
        std::size_t pos = 0;
        while ((pos = head.find("\r\n", pos)) != std::string::npos) {
            pos += 2;
            const std::size_t colon = head.find(':', pos);
            const std::size_t end = head.find("\r\n", pos);
            // Lines without a colon are skipped, and so is the final blank line, whose next colon
            // lies beyond it.
            if (colon == std::string::npos || end == std::string::npos || colon > end) {
                continue;
            }
            if (equalIgnoringAsciiCase(head.substr(pos, colon - pos), name)) {
                std::string value = head.substr(colon + 1, end - colon - 1);
                value.erase(0, value.find_first_not_of(' '));
                return value;
            }
        }
        return {};
    }

    bool sendAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE. Partial
            // sends repeat until every byte is out or a send fails.
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Waits for the stop, or for the time when given; false once stopping.
    bool pause(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        // wait_for with a predicate returns the predicate's value, so the result is true when the
        // time ran out and false once stopping is set.
        return !m_wake.wait_for(lock, time, [this] { return m_stopping; });
    }

    void serve(int fd)
    {
        std::string head;
        char buffer[4096];
        // Reads until the blank line that ends the head. Any request body is ignored, and a peer
        // that closes first is simply finished.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return finish(fd);
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t space = head.find(' ');
        const std::size_t space2 = head.find(' ', space + 1);
        // The request line gives the method and path; Range and If-Range are kept for tests to
        // inspect.
        SeenRequest seen{head.substr(0, space), head.substr(space + 1, space2 - space - 1), header(head, "range"),
                         header(head, "if-range")};

        std::string content;
        std::optional<std::string> manifest;
        ServerFaults faults;
        std::string etag;
        std::string lastModified;
        bool firstGet = false;
        {
            // Everything shared is copied under the lock, so changes through setContent or
            // setFaults affect only later requests.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(seen);
            content = m_content;
            manifest = m_manifest;
            faults = m_faults;
            etag = "\"v" + std::to_string(m_generation) + "\"";
            lastModified = "Mon, 0" + std::to_string(1 + m_generation % 9) + " Jun 2026 10:00:00 GMT";
            // Only GETs of the file are counted; HEAD and manifest requests are not. firstGet
            // marks just the first file GET in the server's life, which stallAt relies on.
            if (seen.method == "GET" && seen.path == "/update.bin") {
                firstGet = m_fileGets++ == 0;
            }
        }
        // The notify comes after each request so waitForFileGets can recheck the count.
        m_fileGet.notify_all();
        const bool head_ = seen.method == "HEAD";
        // A silent server reads the request and then sends nothing until it is destroyed.
        if (faults.silent) {
            pause(std::chrono::hours(1));
            return finish(fd);
        }

        if (seen.path == "/update.bin.manifest") {
            if (!manifest) {
                sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            } else {
                sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                + std::to_string(manifest->size()) + "\r\nConnection: close\r\n\r\n"
                                + (head_ ? std::string() : *manifest));
            }
            return finish(fd);
        }
        if (seen.path != "/update.bin") {
            sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return finish(fd);
        }
        if (!faults.redirectTo.empty()) {
            sendAll(fd, "HTTP/1.1 302 Found\r\nLocation: " + faults.redirectTo
                            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return finish(fd);
        }
        // Error answers keep the 11-byte Content-Length even for HEAD, but carry the body only for
        // GET.
        if (faults.fileStatus != 200) {
            sendAll(fd, "HTTP/1.1 " + std::to_string(faults.fileStatus)
                            + " Failure\r\nContent-Type: text/html\r\nContent-Length: 11\r\nConnection: close\r\n\r\n"
                            + (head_ ? "" : "<p>nope</p>"));
            return finish(fd);
        }

        const auto size = static_cast<std::int64_t>(content.size());
        std::int64_t first = 0;
        // Only an open-ended bytes=N- range is honored. It applies when If-Range is absent, or
        // matches the current ETag or Last-Modified, or when ignoreIfRange is set, provided N lies
        // inside the file; otherwise the whole file goes out with 200. For example, bytes=350000-
        // on 400,000 bytes gives 206 with Content-Length 50,000 and Content-Range bytes
        // 350000-399999/400000.
        if (seen.range.rfind("bytes=", 0) == 0 && seen.range.back() == '-') {
            const std::int64_t from = std::stoll(seen.range.substr(6));
            const bool current = seen.ifRange.empty() || seen.ifRange == etag || seen.ifRange == lastModified;
            if ((faults.ignoreIfRange || current) && from < size) {
                first = from;
            }
        }
        // A range starting at 0 is answered as a plain 200.
        std::string response = first > 0 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        response += "Content-Type: " + faults.contentType + "\r\nConnection: close\r\n";
        if (!faults.noValidators) {
            response += "ETag: " + etag + "\r\nLast-Modified: " + lastModified + "\r\n";
        }
        // An endless body has no Content-Length, so only closing the connection ends it.
        if (!faults.endless) {
            response += "Content-Length: " + std::to_string(size - first) + "\r\n";
        }
        if (first > 0) {
            response += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(size - 1) + "/"
                + std::to_string(size) + "\r\n";
        }
        response += "\r\n";
        // An answer to HEAD stops after the head.
        if (!sendAll(fd, response) || head_) {
            return finish(fd);
        }
        sendBody(fd, content, first, faults, firstGet);
        finish(fd);
    }

    // Sends content from offset `at` in pieces of at most 16,384 bytes, checking before each piece
    // whether a fault ends the body. dropAt ends it at that file offset on every connection,
    // dropEvery after that many bytes on this connection, and stallAt holds the first file GET
    // open until stop.
    void sendBody(int fd, const std::string& content, std::int64_t at, const ServerFaults& faults, bool firstGet)
    {
        const auto size = static_cast<std::int64_t>(content.size());
        std::int64_t sent = 0;
        for (;;) {
            if (faults.endless && at >= size) {
                at = 0;  // round and round, never ending
            }
            if (at >= size) {
                return;
            }
            if (faults.dropAt >= 0 && at >= faults.dropAt) {
                return;
            }
            if (faults.dropEvery >= 0 && sent >= faults.dropEvery) {
                return;
            }
            if (firstGet && faults.stallAt >= 0 && at >= faults.stallAt) {
                pause(std::chrono::hours(1));
                return;
            }
            // Pieces are clipped to end exactly at dropAt, stallAt or the dropEvery count, so each
            // fault takes effect at its exact byte.
            std::int64_t piece = std::min<std::int64_t>(size - at, 16384);
            for (const std::int64_t stop : {faults.dropAt, faults.stallAt}) {
                if (stop > at) {
                    piece = std::min(piece, stop - at);
                }
            }
            if (faults.dropEvery >= 0) {
                piece = std::min(piece, faults.dropEvery - sent);
            }
            if (faults.trickle) {
                piece = 1;
                if (!pause(std::chrono::milliseconds(20))) {
                    return;
                }
            } else if (faults.bytesPerSecond > 0) {
                // Throttling sends a twentieth of the rate per piece and pauses in proportion, so
                // 200,000 bytes per second means 10,000 bytes every 50 ms. A trickle instead sends
                // one byte every 20 ms.
                piece = std::min(piece, std::max<std::int64_t>(1, faults.bytesPerSecond / 20));
                if (!pause(std::chrono::milliseconds(1000 * piece / faults.bytesPerSecond))) {
                    return;
                }
            }
            if (!sendAll(fd, std::string_view(content).substr(static_cast<std::size_t>(at),
                                                              static_cast<std::size_t>(piece)))) {
                return;
            }
            at += piece;
            sent += piece;
        }
    }

    void finish(int fd)
    {
        std::lock_guard lock(m_mutex);
        // The descriptor is removed from m_open before closing, so the destructor cannot shut down
        // a number the system may already have handed out again.
        m_open.remove(fd);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    std::string m_content;
    std::optional<std::string> m_manifest;
    ServerFaults m_faults;
    int m_generation = 1;
    std::size_t m_fileGets = 0;
    int m_listen = -1;
    bool m_stopping = false;
    std::condition_variable m_wake;
    std::condition_variable m_fileGet;
    std::list<int> m_open;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;

public:
    std::size_t fileGets() const
    {
        std::lock_guard lock(m_mutex);
        return m_fileGets;
    }

    // Waits until at least count file GETs have been counted or the limit passes, and returns
    // whether the count was reached.
    bool waitForFileGets(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_fileGet.wait_for(lock, limit, [&] { return m_fileGets >= count; });
    }
};

ReleaseServer::ReleaseServer(std::string content, ServerFaults faults)
    : m_impl(std::make_unique<Impl>(std::move(content), std::move(faults)))
{
}

ReleaseServer::~ReleaseServer() = default;

void ReleaseServer::setContent(std::string content)
{
    m_impl->setContent(std::move(content));
}

void ReleaseServer::setManifest(std::optional<std::string> text)
{
    m_impl->setManifest(std::move(text));
}

void ReleaseServer::setFaults(const ServerFaults& faults)
{
    m_impl->setFaults(faults);
}

int ReleaseServer::port() const
{
    return m_impl->m_port;
}

std::string ReleaseServer::url() const
{
    // Always the file path on the loopback port; the handler serves the manifest at this same URL
    // plus .manifest.
    return "http://127.0.0.1:" + std::to_string(port()) + "/update.bin";
}

std::vector<SeenRequest> ReleaseServer::requests() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_requests;
}

std::size_t ReleaseServer::fileGets() const
{
    return m_impl->fileGets();
}

bool ReleaseServer::waitForFileGets(std::size_t count, std::chrono::milliseconds limit)
{
    return m_impl->waitForFileGets(count, limit);
}

// Builds deterministic bytes: byte i is (i × 31 + i / 256 + seed × 97) mod 256. The i / 256 term
// shifts each 256-byte block by one. Seeds 1 and 2 differ at every index; at index 0 they give 97
// and 194.
std::string patternBytes(std::size_t length, unsigned seed)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>((i * 31 + i / 256 + seed * 97) & 0xFF);
    }
    return bytes;
}

}  // namespace velmora::testing
