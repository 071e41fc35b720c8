/*
 * Runs one encrypted server call as two POSTs to the endpoint stored by setEndpoint. The first is
 * a handshake under a fresh rand number, which yields a key and a ticket; the second is the call
 * body built under that key, sent with the ticket as a cookie. call() then decrypts the reply's
 * "data" with the same rand. A failure on the client's side replaces the reply with errcode "9999"
 * and a message, and keeps the cause in m_lastCause, which each exchange clears first.
 */
#include "server/server_channel.h"

#include <cstdint>

#include "base/calendar.h"
#include "base/clock.h"
#include "base/text_value.h"
#include "protocol/cipher.h"
#include "protocol/constants.h"
#include "protocol/request_envelope.h"
#include "protocol/server_reply.h"
#include "server/http_transport.h"

namespace velmora {
namespace {

// The client's code, kept apart from the server's "0" and from its own error codes; kNotJson and
// kBadData differ only by the trailing 2, which marks a reply that parsed but whose key or data
// did not hold up.
constexpr std::string_view kClientErrorCode = "9999";
constexpr std::string_view kNoReply = "服务器访问失败!";
constexpr std::string_view kNotJson = "服务器访问错误!";
constexpr std::string_view kBadData = "服务器访问错误!2";

// Handshake keys and tickets are plain letters and digits; anything else
// (a reply for another rand, a mangled layer) is not a key, and a ticket must
// never smuggle text into the Cookie header.
bool isPlainToken(std::string_view text, std::size_t maxSize)
{
    // Empty text is never a token; the handshake allows a key of up to 256 characters and a ticket
    // of up to 128.
    if (text.empty() || text.size() > maxSize) {
        return false;
    }
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) {
            return false;
        }
    }
    return true;
}

// A parsed reply is only usable as a reply when it is an object.
bool parseReply(ServerReply& reply, std::string_view text)
{
    // Text that parses as an array or a bare value has no errcode to read, so it fails like
    // unparsable text.
    return reply.parse(text) && reply.kind() == ValueKind::Object;
}

}  // namespace

ServerChannel::ServerChannel(HttpTransport& transport, const Clock& clock)
    : m_transport(transport)
    , m_clock(clock)
{
}

void ServerChannel::setEndpoint(std::string url, int softwareNumber)
{
    m_endpointUrl = std::move(url);
    m_softwareNumber = softwareNumber;
}

bool ServerChannel::exchange(ServerReply& reply, std::string_view funname, const std::vector<std::string>& params,
                             std::string& rawText, int& rand)
{
    // Clears the outputs and the cause, so a failure leaves nothing from an earlier call; the
    // fresh rand serves both the handshake and, in call(), the decryption of "data".
    rawText.clear();
    m_lastCause.clear();
    rand = makeRand();
    std::string ticket;
    const std::string handshakeKey = handshake(reply, rand, ticket);
    if (handshakeKey.empty()) {
        return false;
    }

    // The handshake's reply is still in reply; resetting keeps none of it in the call's reply.
    reply.reset();
    const std::string body
        = protocol::callBody(protocol::callRequestText(rand, funname, m_softwareNumber, params), handshakeKey);
    const std::string cookie = std::string(protocol::kTicketCookie) + "=" + ticket;
    auto bytes = postForm(m_endpointUrl, body, cookie);
    if (!bytes) {
        return clientError(reply, kNoReply, "the call: " + bytes.failure().cause);
    }
    rawText = std::move(bytes.value());
    if (!parseReply(reply, rawText)) {
        return clientError(reply, kNotJson, "the call's reply is not a JSON object");
    }
    // A parsed reply with another errcode is the server's own error: false, with lastCause left
    // empty.
    return reply.errorCode() == "0";
}

bool ServerChannel::call(ServerReply& reply, std::string_view funname, const std::vector<std::string>& params)
{
    std::string rawText;
    int rand = 0;
    if (!exchange(reply, funname, params, rawText, rand)) {
        return false;
    }
    const std::string data = reply.getText("data");
    if (data.empty()) {
        return true;
    }
    // The decrypted document overwrites the outer reply, which is lost if it does not parse.
    if (!parseReply(reply, decryptData(data, rand))) {
        return clientError(reply, kBadData, "the call's data does not decrypt to a JSON object");
    }
    return true;
}

bool ServerChannel::callWithTexts(ServerReply& reply, std::string_view funname, std::string_view p1,
                                  std::string_view p2, std::string_view p3, std::string_view p4,
                                  std::string_view p5)
{
    std::vector<std::string> params;
    // Stops at the first empty text: ("a", "", "c") sends only "a".
    for (std::string_view p : {p1, p2, p3, p4, p5}) {
        if (p.empty()) {
            break;
        }
        params.emplace_back(p);
    }
    return call(reply, funname, params);
}

std::string ServerChannel::handshake(ServerReply& reply, int rand, std::string& ticket)
{
    ticket.clear();
    const std::string body = protocol::helloBody(protocol::helloRequestText(rand, m_softwareNumber));
    const auto bytes = postForm(m_endpointUrl, body);
    if (!bytes) {
        clientError(reply, kNoReply, "the handshake: " + bytes.failure().cause);
        return {};
    }
    if (!parseReply(reply, *bytes)) {
        clientError(reply, kNotJson, "the handshake's reply is not a JSON object");
        return {};
    }
    if (reply.errorCode() != "0") {
        return {};
    }
    // A reply made for another rand decrypts to text that isPlainToken rejects.
    std::string key = decryptData(reply.getText("data"), rand);
    std::string replyTicket = reply.getText("ticket");
    if (!isPlainToken(key, 256) || !isPlainToken(replyTicket, 128)) {
        clientError(reply, kBadData, "the handshake's reply carries no usable key and ticket");
        return {};
    }
    ticket = std::move(replyTicket);
    return key;
}

Result<std::string> ServerChannel::postForm(const std::string& url, const std::string& body, const std::string& cookie)
{
    return m_transport.post(url, body, cookie);
}

int ServerChannel::makeRand()
{
    // Example: a sum of 1239567 gives the text "1239567", whose last four characters "9567" give
    // 9567.
    const double sum = double(m_clock.tickCount()) + double(integerValue(unixSecondsText(m_clock.localNow())));
    const std::string text = numberText(sum);
    // A text of four characters or fewer is taken whole.
    const std::string_view last = std::string_view(text).substr(text.size() > 4 ? text.size() - 4 : 0);
    // A sum below 1000 in magnitude would bring its sign into the last four
    // characters; the rand number is never negative.
    const std::int64_t value = integerValue(last);
    return int(value < 0 ? -value : value);
}

std::string ServerChannel::unixSecondsText(const LocalDateTime& t)
{
    // Takes the local time as eight hours ahead of UTC: 1970-01-02 08:00:00 is day 1, so 86400 +
    // 28800 - 28800 = 86400.
    const std::int64_t days = daysFromCivil(t.year, t.month, t.day);
    const std::int64_t seconds = days * 86400 + std::int64_t(t.hour) * 3600 + std::int64_t(t.minute) * 60 + t.second
        - 8 * 3600;
    return numberText(double(seconds));
}

bool ServerChannel::clientError(ServerReply& reply, std::string_view msg, std::string cause)
{
    // The data member is set empty, so a caller reading "data" after a client error finds nothing.
    setError(reply, kClientErrorCode, msg, "");
    m_lastCause = std::move(cause);
    return false;
}

void ServerChannel::setError(ServerReply& reply, std::string_view code, std::string_view msg, std::string_view data)
{
    reply.reset();
    reply.set("errcode", code);
    reply.set("msg", msg);
    reply.set("data", data);
}

}  // namespace velmora
