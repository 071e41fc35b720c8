/*
 * Adapts the libcurl-based http::Session to the program's HttpTransport interface. post() sends
 * the protocol's fixed header lines, an optional cookie and the body. get() sends a plain GET.
 * Both return the body of any complete answer. One Session per transport keeps its connection and
 * the origins it has reached across requests.
 */
#include "server/curl_transport.h"

#include <string>

#include "server/http/curl_session.h"
#include "protocol/constants.h"

namespace velmora {
namespace {

class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(const CurlLimits& limits)
        : m_session(sessionLimits(limits))
    {
    }

    std::string post(const std::string& url, const std::string& body, const std::string& cookie) override
    {
        http::Request request;
        request.method = http::Method::Post;
        request.url = url;
        // The protocol's own header lines go first, then the cookie.
        for (const char* line : protocol::kRequestHeaders) {
            request.headers.emplace_back(line);
        }
        if (!cookie.empty()) {
            request.headers.push_back("Cookie: " + cookie);
        }
        // Keeps curl from holding back large bodies for a "100 Continue".
        request.headers.emplace_back("Expect:");
        // Lets curl decode a deflated reply; our own header above is what is sent.
        request.acceptEncoding = "deflate";
        request.body = body;
        return exchange(request);
    }

    std::string get(const std::string& url) override
    {
        http::Request request;
        request.url = url;
        return exchange(request);
    }

    void cancelAll() override { m_session.cancel(); }

private:
    // Copies the four limits CurlLimits carries; the other fields of http::Limits keep their own
    // defaults.
    static http::Limits sessionLimits(const CurlLimits& limits)
    {
        http::Limits session;
        session.firstConnectMilliseconds = limits.firstConnectMilliseconds;
        session.connectMilliseconds = limits.connectMilliseconds;
        session.totalMilliseconds = limits.totalMilliseconds;
        session.maxBodyBytes = static_cast<std::int64_t>(limits.maxBodyBytes);
        return session;
    }

    // Any complete answer counts as a reply, whatever its status.
    std::string exchange(const http::Request& request)
    {
        std::string body;
        // fetch leaves body empty unless the outcome is Complete, so a failed request reaches the
        // caller as an empty reply; the status code is not checked.
        m_session.fetch(request, body);
        return body;
    }

    http::Session m_session;
};

}  // namespace

std::unique_ptr<HttpTransport> makeCurlTransport()
{
    // The default limits are 1500 ms for a first connect, 3000 ms for later ones, 15000 ms in all,
    // and a 32 MiB body.
    return makeCurlTransport(CurlLimits{});
}

std::unique_ptr<HttpTransport> makeCurlTransport(const CurlLimits& limits)
{
    return std::make_unique<CurlTransport>(limits);
}

}  // namespace velmora
