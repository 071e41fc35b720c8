#include "server/http_transport.h"

#include "protocol/constants.h"
#include "server/http/curl_session.h"

namespace velmora {
namespace {

class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(const CurlLimits& limits)
        : m_session(sessionLimits(limits))
    {
    }

    Result<std::string> post(const std::string& url, const std::string& body, const std::string& cookie) override
    {
        http::Request request;
        request.method = http::Method::Post;
        request.url = url;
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

    Result<std::string> get(const std::string& url) override
    {
        http::Request request;
        request.url = url;
        return exchange(request);
    }

    void cancelAll() override { m_session.cancel(); }

private:
    static http::Limits sessionLimits(const CurlLimits& limits)
    {
        http::Limits session;
        session.firstConnectMilliseconds = limits.firstConnectMilliseconds;
        session.connectMilliseconds = limits.connectMilliseconds;
        session.totalMilliseconds = limits.totalMilliseconds;
        session.maxBodyBytes = static_cast<std::int64_t>(limits.maxBodyBytes);
        return session;
    }

    // Any complete answer with a body counts as a reply, whatever its status.
    Result<std::string> exchange(const http::Request& request)
    {
        std::string body;
        const http::Result result = m_session.fetch(request, body);
        if (!result.complete()) {
            std::string cause(http::outcomeText(result.outcome));
            // A cancelled request has no more to say than that.
            if (result.outcome != http::Outcome::Cancelled && !result.error.empty()) {
                cause += ": " + result.error;
            }
            return Failure{"no reply", std::move(cause)};
        }
        if (body.empty()) {
            return Failure{"no reply", "HTTP status " + std::to_string(result.head.status) + " with an empty body"};
        }
        return body;
    }

    http::Session m_session;
};

}  // namespace

std::unique_ptr<HttpTransport> makeCurlTransport()
{
    return makeCurlTransport(CurlLimits{});
}

std::unique_ptr<HttpTransport> makeCurlTransport(const CurlLimits& limits)
{
    return std::make_unique<CurlTransport>(limits);
}

}  // namespace velmora
