#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// How the test server misbehaves, if at all.
struct ServerFaults {
    std::int64_t dropEvery = -1;      // each answer breaks off after this many body bytes
    std::int64_t dropAt = -1;         // every answer breaks off when it reaches this byte of the file
    std::int64_t stallAt = -1;        // the first GET goes silent at this byte until the server stops
    std::int64_t bytesPerSecond = 0;  // server-side throttle, 0 for none
    bool trickle = false;             // one byte every 20 ms
    bool silent = false;              // no answer at all, until the server stops
    bool endless = false;             // the file's answer never ends (it announces no length)
    bool ignoreIfRange = false;       // a range is served whatever If-Range says
    bool noValidators = false;        // no ETag, no Last-Modified
    int fileStatus = 200;             // another status answers the file (HEAD and GET)
    std::string redirectTo{};         // the file's address answers 302 to this address
    std::string contentType = "application/octet-stream";
};

struct SeenRequest {
    std::string method;
    std::string path;
    std::string range;    // "" when none
    std::string ifRange;  // "" when none
};

// Serves one release file at /update.bin and its manifest at
// /update.bin.manifest over HTTP/1.1 on 127.0.0.1 with a free port, one
// thread per connection and one answer per connection. Range requests are
// honoured with If-Range checked against the current ETag or Last-Modified.
class ReleaseServer {
public:
    explicit ReleaseServer(std::string content, ServerFaults faults = {});
    ~ReleaseServer();
    ReleaseServer(const ReleaseServer&) = delete;
    ReleaseServer& operator=(const ReleaseServer&) = delete;

    // Another file from now on, with new validators.
    void setContent(std::string content);
    // The manifest text; none answers 404.
    void setManifest(std::optional<std::string> text);
    void setFaults(const ServerFaults& faults);

    int port() const;
    std::string url() const;  // of the file
    std::vector<SeenRequest> requests() const;
    // GET requests of the file so far.
    std::size_t fileGets() const;
    // Blocks until the file has been asked for `count` times in all; false
    // when the limit passed first.
    bool waitForFileGets(std::size_t count, std::chrono::milliseconds limit);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Bytes that are easy to tell apart at every position.
std::string patternBytes(std::size_t length, unsigned seed = 0);

}  // namespace velmora::testing
