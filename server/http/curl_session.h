#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::http {

// The one libcurl policy of Velmora, shared by the program's server client
// and the updater: http and https only, at most five redirects and never from
// https to http, time limits on every request, a cap on every body.

enum class Method { Get, Head, Post };

struct Limits {
    long connectMilliseconds = 3000;
    // Connect limit for an origin this session has not reached yet (name
    // lookup included), so that an unreachable first server gives way
    // quickly; 0 uses connectMilliseconds.
    long firstConnectMilliseconds = 0;
    // The whole request; 0 for none (a download bounded otherwise).
    long totalMilliseconds = 15000;
    // libcurl's low-speed limit: slower than this many bytes per second for
    // lowSpeedSeconds ends the request as too slow. 0 for none.
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    // A longer body (announced or received) fails the request.
    std::int64_t maxBodyBytes = 32ll * 1024 * 1024;
};

struct Request {
    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers;  // "Name: value", sent in this order
    std::string_view body;             // sent with Method::Post
    std::string acceptEncoding;        // not empty: libcurl decodes these encodings
    // Above 0: asks for the bytes from this offset on ("Range: bytes=N-"),
    // with "If-Range: <ifRange>" when that is not empty.
    std::int64_t rangeFrom = 0;
    std::string ifRange;
    // Overrides of the session's limits for this request; 0 keeps them.
    std::int64_t maxBodyBytes = 0;
    long totalMilliseconds = 0;
    // The most body bytes handed to the sink at once (libcurl's buffer, at
    // least 1024); 0 keeps libcurl's own size.
    long bufferBytes = 0;
};

// The head of the final answer (after any redirects).
struct ResponseHead {
    long status = 0;
    std::int64_t contentLength = -1;  // -1: not announced
    std::string contentType;
    std::string contentRange;
    std::string etag;
    std::string lastModified;
};

enum class Outcome {
    Complete,       // the whole answer arrived, whatever its status
    Cancelled,      // Session::cancel()
    CannotConnect,  // the name did not resolve, or no connection within the limit
    TimedOut,       // the total limit passed
    TooSlow,        // the low-speed limit
    TooLarge,       // the body would pass its cap
    BadRedirect,    // a redirect to a scheme not allowed, or too many
    Refused,        // the sink refused the answer or stopped taking its body
    Broken,         // the connection broke before the answer was complete
    Failed,         // anything else (a bad address, a TLS failure, ...)
};

struct Result {
    Outcome outcome = Outcome::Failed;
    ResponseHead head;
    std::int64_t bodyBytes = 0;  // body bytes the sink took
    std::string error;           // libcurl's own words, for logs

    bool complete() const { return outcome == Outcome::Complete; }
};

// A short English name of an outcome, for logs and messages.
std::string_view outcomeText(Outcome outcome);

// Receives the body of an answer, on the thread that runs the request.
class BodySink {
public:
    enum class Take {
        All,    // the bytes are taken
        Pause,  // not now: the same bytes come again once resume() says so
        Stop,   // end the request (Outcome::Refused)
    };

    virtual ~BodySink() = default;
    // Before the first body byte: false refuses the answer.
    virtual bool begin(const ResponseHead& head);
    virtual Take take(std::string_view bytes) = 0;
    // Asked every few milliseconds while paused: true goes on.
    virtual bool resume();
};

// One connection at a time, kept alive between requests. cancel() is the one
// call that may come from another thread.
class Session {
public:
    explicit Session(Limits limits = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Result perform(const Request& request, BodySink& sink);
    // The body into memory.
    Result fetch(const Request& request, std::string& body);

    // Ends the request in progress at once and fails every later one.
    void cancel();
    bool cancelled() const;

    const Limits& limits() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velmora::http
