#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "server/http_transport.h"

namespace velmora::testing {

// A transport that records every request and answers from canned replies:
// first the queued ones in order, then the responder, and no reply when
// neither is there. An empty body stands for no reply, as a real transport
// gives none for an empty answer.
class FakeHttpTransport : public HttpTransport {
public:
    struct Request {
        std::string method;  // "POST" or "GET"
        std::string url;
        std::string body;
        std::string cookie;
    };
    using Responder = std::function<std::string(const Request&)>;

    void queueReply(std::string body);
    // No reply, for the given cause.
    void queueFailure(std::string cause);
    void setResponder(Responder responder);
    const std::vector<Request>& requests() const { return m_requests; }

    Result<std::string> post(const std::string& url, const std::string& body, const std::string& cookie) override;
    Result<std::string> get(const std::string& url) override;
    void cancelAll() override {}

private:
    Result<std::string> answer(Request request);

    std::deque<Result<std::string>> m_replies;
    Responder m_responder;
    std::vector<Request> m_requests;
};

}  // namespace velmora::testing
