#pragma once

#include <cstdint>
#include <string>

#include "server/http/curl_session.h"

namespace velmora {

struct LengthProbe {
    // The Content-Length of a 200 answer (0 when the header is missing), -1
    // when the request fails or answers another status.
    std::int64_t length = -1;
    long status = 0;  // the answer's HTTP status; 0 when none arrived
    http::Outcome outcome = http::Outcome::Failed;
    std::string error;
};

// The limits of the probe: name lookup and connecting within 10 s together
// (5 s each; libcurl does not time them apart), and the answer within 5 s of
// the request, with 25 s for everything.
http::Limits probeLimits();

// Length of the file at an http or https address from a HEAD request.
LengthProbe probeLength(const std::string& url, const http::Limits& limits = probeLimits());

}  // namespace velmora
