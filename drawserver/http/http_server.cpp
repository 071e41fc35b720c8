/*
 * Serves HTTP on several single-threaded Asio event loops. The acceptor sits on the first loop and
 * hands each accepted socket to the next loop in turn, where a Session reads, answers and re-reads
 * requests until the connection closes. A session answers the latest-period request from its raw
 * first bytes or from a per-thread cached reply, and passes POSTs to the request handler. It also
 * serves snapshot pages and the update file with byte ranges, and answers other paths with 404.
 * One watchdog timer per session bounds reading, writing and lingering, while stop() stops every
 * loop and joins the threads.
 */
#include "drawserver/http/http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "drawserver/draws/draw_snapshot.h"
#include "drawserver/log_sink.h"
#include "drawserver/http/plain_request.h"
#include "drawserver/http/request_handler.h"
#include "drawserver/release/update_file.h"
#include "protocol/constants.h"

namespace velmora::drawserver {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Caps both the raw plain-request scan and the parser's header size, so one limit decides what
// counts as too large a header.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr auto kWriteTimeout = std::chrono::seconds(30);
constexpr auto kLingerTimeout = std::chrono::seconds(2);
constexpr std::string_view kServerName = "velmora-server";

beast::string_view bsv(std::string_view text)
{
    return {text.data(), text.size()};
}

std::string_view ssv(beast::string_view text)
{
    return {text.data(), text.size()};
}

// Beast's HTTP parse errors share one error category, so comparing category addresses separates a
// malformed request from a socket error.
bool isHttpParseError(const beast::error_code& ec)
{
    return &ec.category() == &http::make_error_code(http::error::bad_method).category();
}

// An empty address counts as unspecified as well, so baseUrlFor falls back to loopback for it.
bool isUnspecified(const std::string& address)
{
    return address == "0.0.0.0" || address == "::" || address.empty();
}

}  // namespace

std::string baseUrlFor(std::string_view hostHeader, const std::string& listenAddress, unsigned short port)
{
    bool good = !hostHeader.empty() && hostHeader.size() <= 255;
    for (char c : hostHeader) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == ':' || c == '[' || c == ']';
        good = good && ok;
    }
    if (good) {
        return "http://" + std::string(hostHeader);
    }
    std::string host = listenAddress;
    if (isUnspecified(host)) {
        host = listenAddress.find(':') != std::string::npos ? "::1" : "127.0.0.1";
    }
    if (host.find(':') != std::string::npos) {
        host = "[" + host + "]";
    }
    return "http://" + host + ":" + std::to_string(port);
}

struct HttpServer::Impl {
    HttpSettings settings;
    const RequestHandler& handler;
    const SnapshotSource& draws;
    std::shared_ptr<const UpdateFile> update;
    LogSink& log;

    // One event loop per thread: a connection lives on one loop, so its
    // handlers never run at the same time and need no strand.
    std::vector<std::unique_ptr<net::io_context>> loops;
    // The work guards keep each loop's run() from returning while it has no handlers, so the
    // threads stay up between connections until stopLoops ends them.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<net::steady_timer> acceptRetry;
    std::unique_ptr<net::signal_set> signals;
    bool handleSignals = false;
    // Index of the loop that receives the next accepted socket, advanced round-robin by accept().
    std::size_t nextLoop = 0;
    // Read back from the acceptor after binding, so binding port 0 still reports the real port;
    // baseUrlFor uses it.
    unsigned short boundPort = 0;
    std::vector<std::thread> threads;
    // Serialises wait(), so concurrent callers never join the same thread twice.
    std::mutex joinMutex;

    Impl(HttpSettings s, const RequestHandler& h, const SnapshotSource& d, std::shared_ptr<const UpdateFile> u,
         LogSink& l)
        : settings(std::move(s))
        , handler(h)
        , draws(d)
        , update(std::move(u))
        , log(l)
    {
    }

    void accept();
    // Makes every loop's run() return even while work is pending; both stop() and the signal
    // handler use it.
    void stopLoops()
    {
        for (auto& loop : loops) {
            loop->stop();
        }
    }
};

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the first read of a request asks for: a plain request is far smaller.
constexpr std::size_t kFirstReadBytes = 4096;

// The latest-period reply, serialised once per published draw on each thread:
// it is by far the most frequent request. While the draws' generation stays
// the same, a request takes neither the publisher's lock nor a reference to
// the snapshot that every thread shares.
std::shared_ptr<const std::string> latestPeriodResponse(const SnapshotSource& draws)
{
    static thread_local std::uint64_t cachedGeneration = 0;
    static thread_local std::shared_ptr<const DrawSnapshot> cachedFor;
    static thread_local std::shared_ptr<const std::string> cached;
    const std::uint64_t generation = draws.generation();
    // A generation of 0 never counts as a hit. Such requests always fetch the snapshot and rely on
    // the pointer comparison below.
    if (generation != 0 && generation == cachedGeneration) {
        return cached;
    }
    std::shared_ptr<const DrawSnapshot> snapshot = draws.snapshot();
    // The reply is rebuilt only when the snapshot object itself changed, so a new generation
    // carrying the same snapshot reuses the serialised bytes.
    if (cachedFor != snapshot) {
        // A complete HTTP/1.1 response with no Connection header, which only suits keep-alive
        // HTTP/1.1 requests. Content-Length is the byte size of latestPeriod.
        cached = std::make_shared<const std::string>(
            "HTTP/1.1 200 OK\r\nServer: " + std::string(kServerName)
            + "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-cache\r\nContent-Length: "
            + std::to_string(snapshot->latestPeriod.size()) + "\r\n\r\n" + snapshot->latestPeriod);
        cachedFor = std::move(snapshot);
    }
    // A snapshot published in between is at least as new as this generation;
    // the next request then builds again.
    cachedGeneration = generation;
    return cached;
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, HttpServer::Impl& server)
        : m_socket(std::move(socket))
        , m_watchdog(m_socket.get_executor())
        , m_server(server)
    {
        // remote_endpoint fails if the peer has already gone. The peer label then becomes "?" and
        // the session still runs.
        beast::error_code ec;
        const auto remote = m_socket.remote_endpoint(ec);
        m_peer = ec ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port());
        // Disabling Nagle lets small replies leave at once; a failure to set it is ignored.
        m_socket.set_option(tcp::no_delay(true), ec);
    }

    void run()
    {
        // Dispatching onto the socket's executor starts the first read and the watchdog on the
        // session's own loop, so all its handlers run on that one thread.
        net::dispatch(m_socket.get_executor(), [self = shared_from_this()] {
            self->readRequest();
            self->armWatchdog(self->m_server.settings.requestTimeout);
        });
    }

private:
    enum class Phase { Reading, Writing, Lingering, Closed };

    void log(const std::string& line) { m_server.log.write(m_peer + " " + line); }

    std::chrono::milliseconds limitOf(Phase phase) const
    {
        // Reading uses the configured request timeout, writing 30 s, and lingering or any other
        // phase 2 s.
        switch (phase) {
        case Phase::Reading:
            return m_server.settings.requestTimeout;
        case Phase::Writing:
            return kWriteTimeout;
        default:
            return kLingerTimeout;
        }
    }

    void enter(Phase phase)
    {
        // Each phase change restarts the clock the watchdog measures against; the timer itself is
        // left alone.
        m_phase = phase;
        m_since = SteadyClock::now();
    }

    // One timer per connection, re-armed only when it fires: it checks how
    // long the current read or write has been waiting.
    void armWatchdog(SteadyClock::duration after)
    {
        m_watchdog.expires_after(after);
        m_watchdog.async_wait([self = shared_from_this()](beast::error_code ec) { self->onWatchdog(ec); });
    }

    void onWatchdog(beast::error_code ec)
    {
        if (ec || m_phase == Phase::Closed) {
            return;
        }
        const auto limit = limitOf(m_phase);
        const auto waited = SteadyClock::now() - m_since;
        if (waited < limit) {
            // Not expired yet, so wait only for the remainder. A 15000 ms limit after 9000 ms
            // waited re-arms for 6000 ms; because enter() only resets m_since, the timer may fire
            // early and re-arm like this.
            return armWatchdog(limit - waited);
        }
        // An idle keep-alive connection with no byte of a new request closes silently, as does a
        // lingering one. Only a partly received request or a stalled write is logged.
        if (m_phase == Phase::Reading && m_parser && (m_parser->got_some() || m_buffer.size() > 0)) {
            log("sent no complete request within " + std::to_string(limit.count()) + " ms; connection closed");
        } else if (m_phase == Phase::Writing) {
            log("took no reply within " + std::to_string(std::chrono::milliseconds(limit).count())
                + " ms; connection closed");
        }
        close();
    }

    void close()
    {
        // Marking Closed first lets every pending handler see it and return. Cancelling the
        // watchdog ends its wait with an error, so it does not re-arm.
        m_phase = Phase::Closed;
        beast::error_code ec;
        m_socket.close(ec);
        m_watchdog.cancel();
    }

    void readRequest()
    {
        enter(Phase::Reading);
        // Each request gets a fresh parser, since a Beast parser handles one message.
        m_parser.reset();
        // Bytes left from the previous read, such as a pipelined request, are parsed before any
        // new read is started.
        if (m_buffer.size() > 0) {
            return parseBuffered();
        }
        m_socket.async_read_some(m_buffer.prepare(kFirstReadBytes),
                                 beast::bind_front_handler(&Session::onFirstBytes, shared_from_this()));
    }

    // The first bytes of a request. A request for the latest period in its
    // plain form is answered from them; anything else goes to the parser,
    // which reads on as it needs.
    void onFirstBytes(beast::error_code ec, std::size_t bytes)
    {
        if (m_phase == Phase::Closed) {
            return;
        }
        // End of stream before any byte of a new request is an orderly close by the client.
        if (ec == net::error::eof) {
            return lingerClose();
        }
        if (ec) {
            return close();
        }
        m_buffer.commit(bytes);
        parseBuffered();
    }

    void parseBuffered()
    {
        const auto data = m_buffer.data();
        // Returns how many leading buffered bytes it takes as a plain latest-period request, or 0.
        // Only those bytes are consumed, which leaves any pipelined remainder for the next
        // readRequest.
        const std::size_t used =
            plainLatestPeriodRequest({static_cast<const char*>(data.data()), data.size()}, kHeaderLimit);
        if (used > 0) {
            m_buffer.consume(used);
            return sendBytes(latestPeriodResponse(m_server.draws));
        }
        m_parser.emplace();
        m_parser->body_limit(protocol::kMaxBodyBytes);
        m_parser->header_limit(kHeaderLimit);
        // The parser begins with the bytes already in m_buffer and reads more only as it needs;
        // unparsed leftovers stay in m_buffer.
        http::async_read(m_socket, m_buffer, *m_parser,
                         beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        if (m_phase == Phase::Closed) {
            return;  // the watchdog closed it
        }
        // end_of_stream here means the client closed the connection between requests.
        if (ec == http::error::end_of_stream) {
            return lingerClose();
        }
        if (ec == http::error::partial_message) {
            log("closed the connection in the middle of a request");
            return close();
        }
        // The body-limit, header-limit and parse-error replies all pass keepAlive false, so the
        // connection lingers and closes after the write.
        if (ec == http::error::body_limit) {
            PostReply reply = RequestHandler::tooLarge();
            log("POST: " + reply.problem + "; connection closed");
            return sendText(reply.status, "application/json; charset=utf-8", std::move(reply.body), false, false);
        }
        if (ec == http::error::header_limit) {
            log("request header larger than " + std::to_string(kHeaderLimit) + " bytes; connection closed");
            return sendText(431, "text/plain; charset=utf-8", "请求头过长\n", false, false);
        }
        if (ec) {
            if (isHttpParseError(ec)) {
                log("malformed HTTP request (" + ec.message() + "); connection closed");
                return sendText(400, "text/plain; charset=utf-8", "请求格式错误\n", false, false);
            }
            // A socket error is logged only when part of a request had already arrived.
            if (m_parser->got_some()) {
                log("connection lost in the middle of a request: " + ec.message());
            }
            return close();
        }
        handleRequest(m_parser->release());
    }

    void handleRequest(http::request<http::string_body> request)
    {
        // HTTP/1.1 requests need exactly one Host header; HTTP/1.0 requests are accepted without
        // one.
        if (request.version() == 11 && request.count(http::field::host) != 1) {
            log("HTTP/1.1 request without exactly one Host header; connection closed");
            return sendText(400, "text/plain; charset=utf-8", "请求格式错误\n", false, false);
        }
        const bool keepAlive = request.keep_alive();
        const std::string_view target = ssv(request.target());
        // Routing compares only the path, so any query string after '?' is ignored.
        const std::string_view path = target.substr(0, target.find('?'));
        const auto method = request.method();
        const bool head = method == http::verb::head;

        // The cached bytes are HTTP/1.1 and keep the connection open, so this shortcut serves only
        // keep-alive HTTP/1.1 GETs. HEAD requests and other GETs of this path reach sendText
        // below.
        if (method == http::verb::get && path == kLatestPeriodPath && keepAlive && request.version() == 11) {
            return sendBytes(latestPeriodResponse(m_server.draws));
        }
        if (method == http::verb::post) {
            if (path != kCallPath && path != "/appinit.php") {
                log("POST " + printable(path) + ": not found");
                return sendText(404, "text/plain; charset=utf-8", "未找到\n", keepAlive, false);
            }
            // The handler gets the raw body, the Cookie header and the base URL through which the
            // client reached the server.
            PostReply reply = m_server.handler.handlePost(
                request.body(), ssv(request[http::field::cookie]),
                baseUrlFor(ssv(request[http::field::host]), m_server.settings.address, m_server.boundPort));
            if (!reply.problem.empty()) {
                log("POST " + std::string(path) + ": " + reply.problem);
            }
            return sendText(reply.status, "application/json; charset=utf-8", std::move(reply.body), keepAlive,
                            false);
        }
        // Any method other than GET, HEAD or POST gets 405 with an Allow header naming those
        // three.
        if (method != http::verb::get && !head) {
            log(printable(ssv(request.method_string()), 20) + " " + printable(path) + ": method not allowed");
            return sendText(405, "text/plain; charset=utf-8", "不支持的请求方法\n", keepAlive, false,
                            "GET, HEAD, POST");
        }
        if (path == kLatestPeriodPath) {
            return sendText(200, "text/plain; charset=utf-8", m_server.draws.snapshot()->latestPeriod, keepAlive,
                            head);
        }
        if (path == kAdvertPath) {
            return sendText(200, "text/html; charset=utf-8", m_server.draws.snapshot()->advertPage, keepAlive, head);
        }
        if (path == kAdvertDataPath) {
            return sendText(200, "application/json; charset=utf-8", m_server.draws.snapshot()->advertData, keepAlive,
                            head);
        }
        if (path == kCallPath) {
            // A GET of the call path gets an empty 302 pointing at the advert page, in the
            // request's own HTTP version.
            http::response<http::empty_body> res{http::status::found, request.version()};
            res.set(http::field::server, bsv(kServerName));
            res.set(http::field::location, bsv(kAdvertPath));
            res.keep_alive(keepAlive);
            res.content_length(0);
            return send(std::move(res));
        }
        // Paths under the update prefix are matched exactly against the file and its manifest.
        // With no update file configured, every such path gets 404.
        if (path.substr(0, kUpdatePathPrefix.size()) == kUpdatePathPrefix) {
            if (m_server.update && path == m_server.update->urlPath) {
                return sendUpdate(request, head);
            }
            if (m_server.update && path == m_server.update->manifestPath) {
                return sendText(200, "text/plain; charset=utf-8", m_server.update->manifest, keepAlive, head);
            }
            log(std::string(head ? "HEAD " : "GET ") + printable(path) + ": no such update file");
            return sendText(404, "text/plain; charset=utf-8", "没有可下载的更新\n", keepAlive, head);
        }
        log(std::string(head ? "HEAD " : "GET ") + printable(path) + ": not found");
        return sendText(404, "text/plain; charset=utf-8", "未找到\n", keepAlive, head);
    }

    void sendUpdate(const http::request<http::string_body>& request, bool head)
    {
        const auto file = m_server.update;
        const std::uint64_t size = file->bytes.size();
        // The default range covers the whole file. For an empty file it is {0, 0}, and the length
        // below becomes 0.
        ByteRange range{0, size == 0 ? 0 : size - 1};
        RangeAnswer answer = RangeAnswer::Whole;
        const std::string_view rangeHeader = ssv(request[http::field::range]);
        if (!rangeHeader.empty()) {
            const std::string_view validator = ssv(request[http::field::if_range]);
            // A Range header is honoured when there is no If-Range, or when If-Range equals the
            // ETag or Last-Modified exactly. Otherwise the whole file goes out with 200.
            if (validator.empty() || validator == file->etag || validator == file->lastModified) {
                answer = readRange(rangeHeader, size, range);
            }
        }
        if (answer == RangeAnswer::Unsatisfiable) {
            log("GET " + file->urlPath + ": unsatisfiable range " + printable(rangeHeader, 40));
            http::response<http::string_body> res{http::status::range_not_satisfiable, request.version()};
            res.set(http::field::server, bsv(kServerName));
            res.set(http::field::content_range, "bytes */" + std::to_string(size));
            res.set(http::field::content_type, "text/plain; charset=utf-8");
            res.keep_alive(request.keep_alive());
            res.body() = "请求的范围超出文件长度\n";
            res.prepare_payload();
            return send(std::move(res));
        }
        const bool partial = answer == RangeAnswer::Partial;
        // Bounds are inclusive: range 0-499 of a 1000-byte file gives length 500 and Content-Range
        // "bytes 0-499/1000".
        const std::uint64_t length = size == 0 ? 0 : range.last - range.first + 1;

        http::response<http::span_body<const char>> res{partial ? http::status::partial_content : http::status::ok,
                                                         request.version()};
        res.set(http::field::server, bsv(kServerName));
        res.set(http::field::content_type, "application/octet-stream");
        res.set(http::field::content_disposition,
                "attachment; filename=\"" + file->urlPath.substr(kUpdatePathPrefix.size()) + "\"");
        res.set(http::field::accept_ranges, "bytes");
        res.set(http::field::etag, file->etag);
        res.set(http::field::last_modified, file->lastModified);
        if (partial) {
            res.set(http::field::content_range, "bytes " + std::to_string(range.first) + "-"
                                                    + std::to_string(range.last) + "/" + std::to_string(size));
        }
        res.keep_alive(request.keep_alive());
        if (!head && length > 0) {
            // The span points into the shared file bytes without copying. HEAD gets no body but
            // the same Content-Length.
            res.body() = beast::span<const char>(file->bytes.data() + range.first, std::size_t(length));
        }
        res.content_length(length);
        m_update = file;  // keeps the bytes alive while they are written
        return send(std::move(res));
    }

    void sendText(unsigned status, std::string_view contentType, std::string body, bool keepAlive, bool head,
                  std::string_view allow = {})
    {
        // Always answers as HTTP/1.1 with no-cache. The length is taken before the body is moved,
        // so a HEAD reply still carries the GET length.
        http::response<http::string_body> res{http::int_to_status(status), 11};
        res.set(http::field::server, bsv(kServerName));
        res.set(http::field::content_type, bsv(contentType));
        res.set(http::field::cache_control, "no-cache");
        if (!allow.empty()) {
            res.set(http::field::allow, bsv(allow));
        }
        res.keep_alive(keepAlive);
        const std::size_t length = body.size();
        if (!head) {
            res.body() = std::move(body);
        }
        res.content_length(length);
        send(std::move(res));
    }

    template <class Body>
    void send(http::response<Body>&& response)
    {
        enter(Phase::Writing);
        // The response lives on the heap and is captured by the completion handler, because
        // async_write reads from it until the write finishes.
        auto res = std::make_shared<http::response<Body>>(std::move(response));
        http::async_write(m_socket, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            // The connection is closed after the write whenever the response itself is not
            // keep-alive.
            self->onWrite(ec, !res->keep_alive());
        });
    }

    void sendBytes(std::shared_ptr<const std::string> bytes)
    {
        enter(Phase::Writing);
        // The captured shared pointer keeps the cached bytes alive through the write, even if this
        // thread's cache is replaced in the meantime.
        net::async_write(m_socket, net::buffer(*bytes),
                         [self = shared_from_this(), bytes](beast::error_code ec, std::size_t) {
                             self->onWrite(ec, false);
                         });
    }

    void onWrite(beast::error_code ec, bool closeAfter)
    {
        // Releases the update file held by sendUpdate, whether or not the write succeeded.
        m_update.reset();
        if (m_phase == Phase::Closed) {
            return;
        }
        if (ec) {
            log("connection lost while the reply was sent: " + ec.message());
            return close();
        }
        if (closeAfter) {
            return lingerClose();
        }
        // After a successful keep-alive reply the session reads the next request, so one session
        // serves many requests.
        readRequest();
    }

    // Closes after the reply without resetting it away: whatever the client
    // still sends is read and dropped for a short while.
    void lingerClose()
    {
        enter(Phase::Lingering);
        beast::error_code ec;
        // Shutting down only the sending half ends the reply while the client's remaining data can
        // still be read, instead of a reset that could discard the reply.
        m_socket.shutdown(tcp::socket::shutdown_send, ec);
        lingerMore();
    }

    void lingerMore()
    {
        // Keeps draining until the client closes, which surfaces as an error including EOF, or
        // until the 2 s linger watchdog closes the socket.
        m_socket.async_read_some(net::buffer(m_discard), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (self->m_phase == Phase::Closed) {
                return;
            }
            if (ec) {
                return self->close();
            }
            self->lingerMore();
        });
    }

    tcp::socket m_socket;
    net::steady_timer m_watchdog;
    HttpServer::Impl& m_server;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<const UpdateFile> m_update;
    std::string m_peer;
    Phase m_phase = Phase::Reading;
    SteadyClock::time_point m_since = SteadyClock::now();
    // Scratch space for lingering reads; its contents are never looked at.
    std::array<char, 4096> m_discard{};
};

}  // namespace

void HttpServer::Impl::accept()
{
    // The loop is picked per accept, so the new socket and its session live on that loop. With 4
    // loops, consecutive connections go to loops 0, 1, 2, 3, 0.
    net::io_context& loop = *loops[nextLoop];
    nextLoop = (nextLoop + 1) % loops.size();
    acceptor->async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
        // operation_aborted or a closed acceptor means the server is stopping, so accepting ends
        // without re-arming.
        if (ec == net::error::operation_aborted || !acceptor->is_open()) {
            return;
        }
        if (ec) {
            // Out of descriptors, most likely: wait a moment rather than spin.
            log.write("cannot accept a connection: " + ec.message());
            // Retries after 100 ms on the first loop's timer; a failed or cancelled wait ends
            // accepting.
            acceptRetry->expires_after(std::chrono::milliseconds(100));
            acceptRetry->async_wait([this](beast::error_code waitEc) {
                if (!waitEc) {
                    accept();
                }
            });
            return;
        }
        // The session keeps itself alive through the shared_from_this captured in its pending
        // handlers; the acceptor keeps no reference to it.
        std::make_shared<Session>(std::move(socket), *this)->run();
        accept();
    });
}

HttpServer::HttpServer(HttpSettings settings, const RequestHandler& handler, const SnapshotSource& draws,
                       std::shared_ptr<const UpdateFile> update, LogSink& log)
    : m_impl(std::make_unique<Impl>(std::move(settings), handler, draws, std::move(update), log))
{
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(std::string& error)
{
    Impl& impl = *m_impl;
    int count = impl.settings.threads;
    if (count <= 0) {
        // A zero or negative thread setting uses the core count, and at least 1 when
        // hardware_concurrency reports 0.
        count = int(std::max(1u, std::thread::hardware_concurrency()));
    }
    for (int i = 0; i < count; ++i) {
        // The concurrency hint 1 tells Asio that each loop is run by a single thread.
        impl.loops.push_back(std::make_unique<net::io_context>(1));
        impl.guards.push_back(net::make_work_guard(*impl.loops.back()));
    }
    net::io_context& first = *impl.loops.front();
    // The acceptor, the retry timer and the signal set all live on the first loop.
    impl.acceptor = std::make_unique<tcp::acceptor>(first);
    impl.acceptRetry = std::make_unique<net::steady_timer>(first);

    beast::error_code ec;
    const auto address = net::ip::make_address(impl.settings.address, ec);
    if (ec) {
        error = "\"" + impl.settings.address + "\" is not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(address, impl.settings.port);
    impl.acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        // reuse_address lets a restarted server bind the port while old connections still sit in
        // TIME_WAIT.
        impl.acceptor->set_option(net::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        impl.acceptor->bind(endpoint, ec);
    }
    if (!ec) {
        impl.acceptor->listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        error = "cannot listen on " + impl.settings.address + ":" + std::to_string(impl.settings.port) + ": "
            + ec.message();
        return false;
    }
    impl.boundPort = impl.acceptor->local_endpoint().port();

    if (impl.handleSignals) {
        impl.signals = std::make_unique<net::signal_set>(first, SIGINT, SIGTERM);
        // A signal only stops the loops. The threads then return from run(), and wait() joins
        // them.
        impl.signals->async_wait([&impl](beast::error_code waitEc, int signal) {
            if (!waitEc) {
                impl.log.write(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
                impl.stopLoops();
            }
        });
    }
    // The first accept is queued before any thread runs; it starts as soon as the first loop runs.
    impl.accept();
    for (auto& loop : impl.loops) {
        impl.threads.emplace_back([&loop = *loop] { loop.run(); });
    }
    return true;
}

unsigned short HttpServer::port() const
{
    return m_impl->boundPort;
}

void HttpServer::stopOnSignals()
{
    m_impl->handleSignals = true;
}

void HttpServer::stop()
{
    // Stopping the loops first lets run() return, so the join in wait() completes. A second call
    // finds no threads left to join.
    m_impl->stopLoops();
    wait();
}

void HttpServer::wait()
{
    const std::lock_guard lock(m_impl->joinMutex);
    for (std::thread& thread : m_impl->threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // Clearing the list makes later calls to wait() return at once.
    m_impl->threads.clear();
}

}  // namespace velmora::drawserver
