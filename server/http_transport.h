#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/result.h"

namespace velmora {

// One blocking HTTP exchange at a time. Both calls give the response body as
// it came, whatever the HTTP status: an error page with a body counts as a
// reply. A failure means no body arrived; its cause says why (libcurl's
// words, the time limit, the status of an empty answer, cancelled).
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // A form POST with the request headers of the server protocol, in their
    // order. A non-empty cookie is sent as the header "Cookie: <cookie>".
    virtual Result<std::string> post(const std::string& url, const std::string& body, const std::string& cookie) = 0;

    // A plain GET without headers of our own.
    virtual Result<std::string> get(const std::string& url) = 0;

    // Ends the request in progress at once and fails every later one: the
    // program is closing. The one call that may come from another thread.
    virtual void cancelAll() = 0;
};

// Limits of every request. A server that accepts a connection and never
// answers must not freeze the program.
struct CurlLimits {
    // Connect limit (name lookup included) for a server this transport has
    // not reached yet: an unreachable first server gives way quickly.
    long firstConnectMilliseconds = 1500;
    long connectMilliseconds = 3000;
    long totalMilliseconds = 15000;
    // A longer body is a failed request rather than unbounded memory.
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;
};

// The program's transport over the shared libcurl wrapper (velmora::http):
// http and https only, at most five redirects and never from https to http,
// one connection kept alive between requests.
std::unique_ptr<HttpTransport> makeCurlTransport();
std::unique_ptr<HttpTransport> makeCurlTransport(const CurlLimits& limits);

}  // namespace velmora
