#pragma once

#include <cstddef>
#include <memory>

#include "server/http_transport.h"

namespace velmora {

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
// one connection kept alive between requests. cancelAll() may be called from
// any thread.
std::unique_ptr<HttpTransport> makeCurlTransport();
std::unique_ptr<HttpTransport> makeCurlTransport(const CurlLimits& limits);

}  // namespace velmora
