/*
 * Tests Session against a cpp-httplib server on the loopback address, with a fresh server for each
 * test. Each test registers handlers, builds a Session (some with Limits), then calls fetch into a
 * string or perform into a BodySink and checks the Result's outcome, head fields and body. The
 * cases cover reading the head of the answer reached after a redirect, sending Range and If-Range,
 * redirect schemes and hop counts, body caps, sinks that pause or refuse, and the low-speed limit.
 * LoopbackServer also keeps the headers of the last request its handlers record, for tests that
 * inspect what was sent.
 */
#include "server/http/curl_session.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::http {
namespace {

// cpp-httplib on 127.0.0.1 with a free port, on its own thread. The socket
// listens from construction on, so requests may come at once.
class LoopbackServer {
public:
    // Members are built in declaration order. bind_to_any_port has already bound m_server to a
    // free port and set m_port before m_thread starts, so url() is valid as soon as the
    // constructor returns.
    LoopbackServer()
        : m_port(m_server.bind_to_any_port("127.0.0.1"))
        , m_thread([this] { m_server.listen_after_bind(); })
    {
    }
    ~LoopbackServer()
    {
        // stop makes listen_after_bind return, so it has to come before the join; without it the
        // join would wait forever.
        m_server.stop();
        m_thread.join();
    }
    httplib::Server& server() { return m_server; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Reads the value from the last recorded request, or an empty string when that request lacked
    // the header. The lookup uses the exact spelling that cpp-httplib stored.
    std::string header(const std::string& name) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_headers.find(name);
        return found == m_headers.end() ? std::string() : found->second;
    }
    void record(const httplib::Request& request)
    {
        std::lock_guard lock(m_mutex);
        // Clearing first means only the latest request counts. A header sent once is not still
        // reported after a later request that omits it; ARangeCarriesItsIfRange depends on this.
        // For a repeated name, the last value copied wins.
        m_headers.clear();
        for (const auto& [name, value] : request.headers) {
            m_headers[name] = value;
        }
    }

private:
    httplib::Server m_server;
    int m_port;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_headers;
};

// Fetches with only the url set, so every other Request field keeps its default, and fills body.
Result get(Session& session, const std::string& url, std::string& body)
{
    Request request;
    request.url = url;
    return session.fetch(request, body);
}

// /moved answers with a redirect to /file. Every head field must therefore come from the 206
// answer, not from the redirect. contentLength is 5 because "56789" is five bytes.
TEST(CurlSession, ReadsTheHeadOfTheFinalAnswer)
{
    LoopbackServer loopback;
    loopback.server().Get("/file", [](const httplib::Request&, httplib::Response& response) {
        response.status = 206;
        response.set_header("ETag", "\"abc\"");
        response.set_header("Last-Modified", "Mon, 01 Jun 2026 10:00:00 GMT");
        response.set_header("Content-Range", "bytes 5-9/10");
        response.set_content("56789", "application/octet-stream");
    });
    loopback.server().Get("/moved", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(loopback.url("/file"));
    });
    Session session;
    std::string body;
    // Lets Session follow the redirect from /moved to /file before the head fields are checked.
    const Result result = get(session, loopback.url("/moved"), body);
    ASSERT_TRUE(result.complete()) << result.error;
    EXPECT_EQ(body, "56789");
    EXPECT_EQ(result.head.status, 206);
    EXPECT_EQ(result.head.etag, "\"abc\"");
    EXPECT_EQ(result.head.lastModified, "Mon, 01 Jun 2026 10:00:00 GMT");
    EXPECT_EQ(result.head.contentRange, "bytes 5-9/10");
    EXPECT_EQ(result.head.contentLength, 5);
    EXPECT_EQ(result.head.contentType, "application/octet-stream");
}

TEST(CurlSession, ARangeCarriesItsIfRange)
{
    LoopbackServer loopback;
    loopback.server().Get("/file", [&](const httplib::Request& request, httplib::Response& response) {
        loopback.record(request);
        response.set_content("x", "text/plain");
    });
    Session session;
    Request request;
    request.url = loopback.url("/file");
    // A nonzero rangeFrom becomes an open-ended range: 1234 is sent as "bytes=1234-".
    request.rangeFrom = 1234;
    request.ifRange = "\"v7\"";
    std::string body;
    ASSERT_TRUE(session.fetch(request, body).complete());
    EXPECT_EQ(loopback.header("Range"), "bytes=1234-");
    EXPECT_EQ(loopback.header("If-Range"), "\"v7\"");

    // Only rangeFrom is reset and ifRange still holds "\"v7\"". Both headers disappear anyway, so
    // If-Range is sent only together with a range.
    request.rangeFrom = 0;
    ASSERT_TRUE(session.fetch(request, body).complete());
    EXPECT_EQ(loopback.header("Range"), "");
    EXPECT_EQ(loopback.header("If-Range"), "");
}

TEST(CurlSession, RedirectsStayOnHttpAndAreBounded)
{
    LoopbackServer loopback;
    // /hop/n takes n + 1 redirects to reach /end. For example, /hop/4 goes to /hop/3, /hop/2,
    // /hop/1, /hop/0 and then /end, which is five redirects.
    loopback.server().Get(R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        const int n = std::stoi(request.matches[1]);
        response.set_redirect(n == 0 ? loopback.url("/end") : loopback.url("/hop/" + std::to_string(n - 1)));
    });
    loopback.server().Get("/end", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("end", "text/plain");
    });
    loopback.server().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    loopback.server().Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/x");
    });
    Session session;
    std::string body;
    // Five redirects are still followed, while /hop/5 needs six and ends as BadRedirect. The
    // default bound therefore lies between the two.
    EXPECT_TRUE(get(session, loopback.url("/hop/4"), body).complete());
    EXPECT_EQ(body, "end");
    EXPECT_EQ(get(session, loopback.url("/hop/5"), body).outcome, Outcome::BadRedirect);
    // A redirect out of http to file: or ftp: is a BadRedirect, even though the target never has
    // to be reached.
    EXPECT_EQ(get(session, loopback.url("/to-file"), body).outcome, Outcome::BadRedirect);
    EXPECT_EQ(get(session, loopback.url("/to-ftp"), body).outcome, Outcome::BadRedirect);
    // The body from the successful /hop/4 fetch is gone, so a failed fetch leaves the string
    // empty.
    EXPECT_EQ(body, "");
    // A non-http URL given directly is Failed rather than BadRedirect: the redirect rule only
    // applies to where an answer points.
    EXPECT_EQ(get(session, "file:///etc/passwd", body).outcome, Outcome::Failed);
}

TEST(CurlSession, ABodyPastItsCapFails)
{
    LoopbackServer loopback;
    loopback.server().Get("/announced", [](const httplib::Request&, httplib::Response& response) {
        // set_content announces Content-Length 5000, which is above the 4000 cap, before any body
        // arrives.
        response.set_content(std::string(5000, 'a'), "text/plain");
    });
    // No length announced: the cap is found while the body comes.
    loopback.server().Get("/streamed", [](const httplib::Request&, httplib::Response& response) {
        // The provider writes a 1000-byte piece on every call and never ends the stream. Only the
        // cap can stop it, once more than 4000 bytes have come (after the fifth piece, 5000
        // bytes).
        response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string piece(1000, 'b');
            return sink.write(piece.data(), piece.size());
        });
    });
    Limits limits;
    limits.maxBodyBytes = 4000;
    Session session(limits);
    std::string body;
    EXPECT_EQ(get(session, loopback.url("/announced"), body).outcome, Outcome::TooLarge);
    EXPECT_EQ(get(session, loopback.url("/streamed"), body).outcome, Outcome::TooLarge);
    // Pieces of the streamed body arrived before the cap was crossed, yet body is left empty.
    EXPECT_EQ(body, "");
    Request request;
    request.url = loopback.url("/announced");
    // A per-request maxBodyBytes overrides the session's 4000. A body exactly at the cap (5000 of
    // 5000) still completes.
    request.maxBodyBytes = 5000;
    EXPECT_TRUE(session.fetch(request, body).complete());
    EXPECT_EQ(body.size(), 5000u);
}

TEST(CurlSession, ASinkMayPauseAndGoOn)
{
    // Takes every other piece only after being asked to resume.
    class Hesitant final : public BodySink {
    public:
        // Each piece is first refused with Pause. Only the call after a resume accepts it, and
        // that call clears m_ready again, so every piece pauses once.
        Take take(std::string_view bytes) override
        {
            if (!m_ready) {
                ++pauses;
                return Take::Pause;
            }
            m_ready = false;
            body.append(bytes);
            return Take::All;
        }
        bool resume() override
        {
            m_ready = true;
            return true;
        }
        std::string body;
        int pauses = 0;

    private:
        bool m_ready = false;
    };

    LoopbackServer loopback;
    // 100'000 bytes arrive as more than one piece, so the pause and resume cycle repeats across
    // pieces.
    const std::string content(100'000, 'p');
    loopback.server().Get("/file", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(content, "application/octet-stream");
    });
    Session session;
    Request request;
    request.url = loopback.url("/file");
    Hesitant sink;
    const Result result = session.perform(request, sink);
    ASSERT_TRUE(result.complete()) << result.error;
    EXPECT_EQ(sink.body, content);
    EXPECT_GT(sink.pauses, 0);
    // bodyBytes counts only the bytes the sink accepted, which equal the full content because
    // every piece was finally taken.
    EXPECT_EQ(result.bodyBytes, 100'000);
}

TEST(CurlSession, ARefusedAnswerEndsTheRequest)
{
    class Refusing final : public BodySink {
    public:
        // Returning false from begin for any status other than 200 ends the request as Refused.
        // The result still carries the head, so status 404 can be read.
        bool begin(const ResponseHead& head) override { return head.status == 200; }
        Take take(std::string_view) override { return Take::All; }
    };
    LoopbackServer loopback;
    loopback.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<p>not here</p>", "text/html");
    });
    Session session;
    Request request;
    request.url = loopback.url("/missing");
    Refusing sink;
    const Result result = session.perform(request, sink);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(result.head.status, 404);
}

// One byte, then nothing until the test is done: far below the limit.
TEST(CurlSession, ALowSpeedLimitEndsATrickle)
{
    // Declared first: the server's thread may still be leaving the wait when
    // the test ends.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stop = false;
    LoopbackServer loopback;
    loopback.server().Get("/trickle", [&](const httplib::Request&, httplib::Response& response) {
        // The first call sends one byte. Every later call blocks until the test sets stop, then
        // returns false to end the stream.
        response.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                return sink.write("t", 1);
            }
            std::unique_lock lock(mutex);
            stopped.wait(lock, [&] { return stop; });
            return false;
        });
    });
    Limits limits;
    // With the total time limit set to 0, the expected outcome is TooSlow from the low-speed
    // check, not a time-out.
    limits.totalMilliseconds = 0;
    limits.lowSpeedBytesPerSecond = 100;
    // One byte, then silence, stays below 100 bytes per second for the full one-second window.
    limits.lowSpeedSeconds = 1;
    Session session(limits);
    std::string body;
    const Result result = get(session, loopback.url("/trickle"), body);
    {
        const std::lock_guard lock(mutex);
        stop = true;
    }
    stopped.notify_all();
    EXPECT_EQ(result.outcome, Outcome::TooSlow) << result.error;
}

}  // namespace
}  // namespace velmora::http
