/*
 * Tests the transport from makeCurlTransport against a raw-socket HTTP server, so the exact bytes
 * and header order of each request can be checked. LoopbackHttpServer accepts one connection at a
 * time on its own thread. It splits the incoming bytes into requests by Content-Length, stores
 * each raw request, and sends a fixed response to each one or stays silent. The tests check POST
 * headers and cookies, bare GETs, connection reuse, the time limit, the text of failure causes,
 * and that cancelAll ends a hanging request and every later one.
 */
#include "server/http_transport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// A one-connection-at-a-time HTTP/1.1 server on 127.0.0.1 that records each
// raw request and answers every one with the same response, or never answers.
class LoopbackHttpServer {
public:
    // In Silent mode requests are recorded but never answered. The time-out and cancel tests use
    // this.
    enum class Mode { Answer, Silent };

    explicit LoopbackHttpServer(std::string response, Mode mode = Mode::Answer)
        : m_response(std::move(response))
        , m_mode(mode)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname then reads back the one chosen.
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 8);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    // m_stopping is set before the sockets are shut down. Shutting down the listening socket makes
    // accept fail, and shutting down a live client makes recv in serve return, so the join can
    // finish. The listening socket is closed only after the join, once the thread can no longer
    // use it.
    ~LoopbackHttpServer()
    {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        {
            std::lock_guard lock(m_mutex);
            // m_client is read under the mutex because the server thread sets and clears it.
            if (m_client >= 0) {
                ::shutdown(m_client, SHUT_RDWR);
            }
        }
        m_thread.join();
        ::close(m_listen);
    }

    std::string url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    std::vector<std::string> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // Counts accepted connections. Several requests with a count of 1 show that one connection was
    // reused.
    int connections() const { return m_connections; }

    // Blocks until a request has come in; false when none came within the limit.
    bool waitForRequest(std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wake-ups. Its value after the wait is what gets
        // returned, so a request that came before the call returns true at once.
        return m_requestSeen.wait_for(lock, limit, [this] { return !m_requests.empty(); });
    }

    // Content-Length lets the client know where the body ends without the connection closing.
    static std::string response(const std::string& status, const std::string& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

private:
    void run()
    {
        while (!m_stopping) {
            // After the destructor's shutdown, accept fails and the thread leaves the loop.
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            ++m_connections;
            {
                std::lock_guard lock(m_mutex);
                m_client = client;
            }
            serve(client);
            {
                std::lock_guard lock(m_mutex);
                m_client = -1;
            }
            ::close(client);
        }
    }

    // Complete requests are taken from the buffer before more is read, so several requests on one
    // kept-alive connection are each recorded and answered in turn. A request ends at the blank
    // line plus Content-Length bytes. For example, a 120-byte head with Content-Length 9 gives
    // total 124 + 9 = 133.
    void serve(int client)
    {
        std::string buffer;
        char chunk[4096];
        for (;;) {
            const std::size_t headEnd = buffer.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::size_t total = headEnd + 4 + contentLength(buffer.substr(0, headEnd));
                if (buffer.size() >= total) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_requests.push_back(buffer.substr(0, total));
                    }
                    // Waiters are notified after the lock is released, once the request is visible
                    // in m_requests.
                    m_requestSeen.notify_all();
                    buffer.erase(0, total);
                    if (m_mode == Mode::Answer) {
                        ::send(client, m_response.data(), m_response.size(), MSG_NOSIGNAL);
                    }
                    continue;
                }
            }
            const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            // A closed peer (0) or a shutdown or error (negative) ends this connection; run then
            // closes it.
            if (got <= 0) {
                return;
            }
            buffer.append(chunk, std::size_t(got));
        }
    }

    static std::size_t contentLength(const std::string& head)
    {
        // Lowercasing lets the header be found however its name is capitalised.
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const std::size_t at = lower.find("\r\ncontent-length:");
        // 17 is the length of "\r\ncontent-length:". stoul skips the following spaces, and a
        // missing header counts as 0, as for a GET.
        return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
    }

    std::string m_response;
    Mode m_mode;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_requestSeen;
    int m_client = -1;
    std::vector<std::string> m_requests;
};

// Returns the header lines of a raw request, leaving out the request line, with each trailing
// carriage return removed.
std::vector<std::string> headerLines(const std::string& request)
{
    std::vector<std::string> lines;
    std::istringstream in(request.substr(0, request.find("\r\n\r\n")));
    std::string line;
    std::getline(in, line);  // request line
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The body of an answer, or the failure's cause after "failed: ".
std::string bodyOf(const Result<std::string>& result)
{
    return result ? result.value() : "failed: " + result.failure().cause;
}

// The cause of a failure, or the body after "got: ".
std::string causeOf(const Result<std::string>& result)
{
    return result ? "got: " + result.value() : result.failure().cause;
}

TEST(CurlTransport, PostSendsTheProtocolHeadersInOrderAndReturnsAnyBody)
{
    const std::string reply = R"({"errcode":"0","msg":"","data":""})";
    // The status is 500, yet the body is still returned as success.
    LoopbackHttpServer server(LoopbackHttpServer::response("500 Internal Server Error", reply));
    auto transport = makeCurlTransport();
    EXPECT_EQ(bodyOf(transport->post(server.url(), "DATA=00FF", "VTICKET=0123abcd")), reply);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 equal to 0 means the request starts with that request line.
    EXPECT_EQ(requests[0].rfind("POST / HTTP/1.1\r\n", 0), 0u);
    // The last 9 bytes are the body, so "DATA=00FF" is sent unchanged with nothing after it.
    EXPECT_EQ(requests[0].substr(requests[0].size() - 9), "DATA=00FF");
    std::vector<std::string> lines = headerLines(requests[0]);
    // Host and Content-Length are left out of the comparison because they vary with the port and
    // the body size.
    std::erase_if(lines, [](const std::string& line) {
        return line.rfind("Host:", 0) == 0 || line.rfind("Content-Length:", 0) == 0;
    });
    // The whole list is compared, so any extra header, missing header or change of order fails.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Accept: */*",
                         "Accept-Language: zh-CN",
                         "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
                         "Content-Type: application/x-www-form-urlencoded",
                         "Accept-Encoding: deflate",
                         "Connection: Keep-Alive",
                         "Cache-Control: no-cache",
                         "Cookie: VTICKET=0123abcd",
                     }));
}

TEST(CurlTransport, PostWithoutCookieSendsNoCookieHeaderAndReusesTheConnection)
{
    LoopbackHttpServer server(LoopbackHttpServer::response("200 OK", "{}"));
    auto transport = makeCurlTransport();
    // A 5000-byte body. No Expect header may be sent, and the server never answers one, so the
    // body has to follow the head directly.
    const std::string longBody = "HELLO=" + std::string(5000, 'A');
    EXPECT_EQ(bodyOf(transport->post(server.url(), longBody, "")), "{}");
    EXPECT_EQ(bodyOf(transport->post(server.url(), "DATA=01", "VTICKET=1")), "{}");
    EXPECT_EQ(bodyOf(transport->get(server.url("/phase"))), "{}");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_EQ(requests[0].find("Expect:"), std::string::npos);
    EXPECT_EQ(requests[0].substr(requests[0].size() - longBody.size()), longBody);
    // All three requests, the POST with no cookie, the POST with one and a GET, share one
    // connection.
    EXPECT_EQ(server.connections(), 1);
}

TEST(CurlTransport, GetSendsNoProtocolHeaders)
{
    LoopbackHttpServer server(LoopbackHttpServer::response("200 OK", "20261211088"));
    auto transport = makeCurlTransport();
    EXPECT_EQ(bodyOf(transport->get(server.url("/phase"))), "20261211088");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /phase HTTP/1.1\r\n", 0), 0u);
    // None of the headers a POST carries may appear on a GET.
    for (const char* header : {"User-Agent:", "Accept-Language:", "Cookie:", "Cache-Control:", "Accept-Encoding:"}) {
        EXPECT_EQ(requests[0].find(header), std::string::npos) << header;
    }
}

TEST(CurlTransport, ServerThatNeverAnswersEndsAtTheTimeLimit)
{
    LoopbackHttpServer server("", LoopbackHttpServer::Mode::Silent);
    CurlLimits limits;
    // The silent server never answers, so the 300 ms total limit is what ends both requests.
    limits.totalMilliseconds = 300;
    auto transport = makeCurlTransport(limits);
    EXPECT_EQ(causeOf(transport->post(server.url(), "DATA=00", "")).rfind("timed out: ", 0), 0u);
    EXPECT_EQ(causeOf(transport->get(server.url())).rfind("timed out: ", 0), 0u);
}

TEST(CurlTransport, FailuresSayWhyNoBodyCame)
{
    int port = 0;
    {
        LoopbackHttpServer closed("");
        port = std::stoi(closed.url().substr(17));
    }
    auto transport = makeCurlTransport();
    const std::string refused = "http://127.0.0.1:" + std::to_string(port) + "/";
    LoopbackHttpServer big(LoopbackHttpServer::response("200 OK", std::string(100, 'x')));
    LoopbackHttpServer empty(LoopbackHttpServer::response("503 Service Unavailable", ""));
    CurlLimits small;
    // A 10-byte cap against the 100-byte body makes the big server's answer too large.
    small.maxBodyBytes = 10;
    const struct {
        const char* what;
        Result<std::string> result;
        const char* cause;  // how the cause begins
    } cases[] = {
        {"a closed port", transport->post(refused, "DATA=00", ""), "cannot connect: "},
        {"no address", transport->get(""), "failed: no address"},
        {"another scheme", transport->get("file:///etc/hostname"), "failed: "},
        {"a body past the cap", makeCurlTransport(small)->get(big.url()), "body too large: "},
        {"an empty answer", transport->post(empty.url(), "DATA=00", ""), "HTTP status 503 with an empty body"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(causeOf(c.result).rfind(c.cause, 0), 0u) << c.what << ": " << causeOf(c.result);
    }
}


TEST(CurlTransport, CancelEndsAHangingRequestAndEveryLaterOne)
{
    LoopbackHttpServer server("", LoopbackHttpServer::Mode::Silent);
    CurlLimits limits;
    // A two-minute limit, so only cancelAll can end the request in time.
    limits.totalMilliseconds = 120000;
    auto transport = makeCurlTransport(limits);
    // Cancelling from another thread after the request has reached the server proves that a
    // request already in flight is ended.
    std::thread canceller([&] {
        // Cancel once the request has reached the server and hangs there.
        EXPECT_TRUE(server.waitForRequest(std::chrono::seconds(30)));
        transport->cancelAll();
    });
    const auto started = std::chrono::steady_clock::now();
    // The failure cause is exactly "cancelled".
    EXPECT_EQ(causeOf(transport->post(server.url(), "DATA=00", "")), "cancelled");
    canceller.join();
    // Far below the time limit: the request was ended, not timed out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));

    LoopbackHttpServer answering(LoopbackHttpServer::response("200 OK", "{}"));
    // After cancelAll, a new request to a server that does answer is cancelled too.
    EXPECT_EQ(causeOf(transport->get(answering.url())), "cancelled");
    // The answering server recorded no request, so the cancelled GET never reached it.
    EXPECT_TRUE(answering.requests().empty());
}

}  // namespace
}  // namespace velmora
