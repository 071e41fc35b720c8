/*
 * Asks a server for a file's length with one HEAD request under tight limits and packs the answer
 * into a LengthProbe. The outcome, status and error are copied whatever happens, but a length
 * comes only from a complete answer with status 200.
 */
#include "updater/length_probe.h"

namespace velmora {

http::Limits probeLimits()
{
    http::Limits limits;
    limits.connectMilliseconds = 10000;
    limits.firstConnectMilliseconds = 10000;
    limits.totalMilliseconds = 25000;
    // No byte of the answer for 5 s after the request ends it.
    limits.lowSpeedBytesPerSecond = 1;
    limits.lowSpeedSeconds = 5;
    limits.maxBodyBytes = 64 * 1024;
    return limits;
}

LengthProbe probeLength(const std::string& url, const http::Limits& limits)
{
    http::Session session(limits);
    http::Request request;
    request.method = http::Method::Head;
    request.url = url;
    request.headers = {"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)",
                       "Accept-Language: zh-cn", "Connection: Keep-Alive"};
    std::string body;
    const http::Result result = session.fetch(request, body);
    LengthProbe probe;
    probe.outcome = result.outcome;
    probe.status = result.head.status;
    probe.error = result.error;
    // A broken or incomplete fetch gives -1 even when a status arrived, so callers can tell it
    // apart from the 0 of a 200 answer that had no Content-Length.
    if (!result.complete()) {
        probe.length = -1;
        return probe;
    }
    if (result.head.status != 200) {
        probe.length = -1;
        return probe;
    }
    // A negative contentLength stands for a missing header, so -1 becomes 0 here.
    probe.length = result.head.contentLength < 0 ? 0 : result.head.contentLength;
    return probe;
}

}  // namespace velmora
