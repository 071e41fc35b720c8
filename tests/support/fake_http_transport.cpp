/*
 * Answers each recorded request from the queue first, then from the responder, and turns an empty
 * body from either source into a failure.
 */
#include "fake_http_transport.h"

namespace velmora::testing {
namespace {

Result<std::string> replyOf(std::string body)
{
    if (body.empty()) {
        // An empty body is treated as no reply, for queued replies and responder answers alike.
        return Failure{"no reply", "the fake transport has no reply"};
    }
    return body;
}

}  // namespace

void FakeHttpTransport::queueReply(std::string body)
{
    m_replies.push_back(replyOf(std::move(body)));
}

void FakeHttpTransport::queueFailure(std::string cause)
{
    m_replies.push_back(Failure{"no reply", std::move(cause)});
}

void FakeHttpTransport::setResponder(Responder responder)
{
    m_responder = std::move(responder);
}

Result<std::string> FakeHttpTransport::post(const std::string& url, const std::string& body,
                                            const std::string& cookie)
{
    return answer({"POST", url, body, cookie});
}

Result<std::string> FakeHttpTransport::get(const std::string& url)
{
    return answer({"GET", url, {}, {}});
}

Result<std::string> FakeHttpTransport::answer(Request request)
{
    // Recorded before answering, so requests() also lists requests that were served from the
    // queue.
    m_requests.push_back(request);
    if (!m_replies.empty()) {
        Result<std::string> reply = std::move(m_replies.front());
        m_replies.pop_front();
        return reply;
    }
    // The responder gets the stored copy of the request; if no responder is set, the empty string
    // becomes a failure.
    return replyOf(m_responder ? m_responder(m_requests.back()) : std::string());
}

}  // namespace velmora::testing
