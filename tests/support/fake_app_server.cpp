/*
 * Plays the server's side of the protocol on a FakeHttpTransport: respond sorts each request by
 * method and body prefix into a GET body lookup, a handshake or a call. A handshake stores a new
 * key and the request's rand under a new ticket. A call must carry that ticket in its cookie, is
 * decrypted with the ticket's key, is recorded, and is then answered by the Answer registered for
 * its function name. Because each ticket is erased when used, every call needs its own handshake
 * first.
 */
#include "fake_app_server.h"

#include <cstdio>

#include "protocol/cipher.h"
#include "protocol/constants.h"
#include "protocol/reply_document.h"
#include "protocol/request_envelope.h"

namespace velmora::testing {

FakeAppServer::FakeAppServer(FakeHttpTransport& transport)
{
    // The responder captures this, so the transport calls back into this object for every request
    // it has no queued reply for.
    transport.setResponder([this](const FakeHttpTransport::Request& request) { return respond(request); });
}

void FakeAppServer::answer(const std::string& funname, Answer answer)
{
    // Registering a name again replaces its earlier answer.
    m_answers[funname] = std::move(answer);
}

void FakeAppServer::answerEncrypted(const std::string& funname, std::string innerJson)
{
    // The inner JSON is copied into the answer and encrypted anew with each call's rand, so it
    // matches the rand the handshake stored.
    answer(funname, [innerJson](const Call& call) { return encryptedReply(innerJson, call.rand); });
}

void FakeAppServer::answerRows(const std::string& funname, std::string rowsText)
{
    answer(funname, [rowsText](const Call&) { return rowsReply(rowsText); });
}

void FakeAppServer::answerError(const std::string& funname, std::string code, std::string msg)
{
    answer(funname, [code, msg](const Call&) { return errorReply(code, msg); });
}

void FakeAppServer::setGetBody(const std::string& url, std::string body)
{
    m_getBodies[url] = std::move(body);
}

std::string FakeAppServer::encryptedReply(std::string_view innerJson, int rand)
{
    return protocol::replyText("0", "", encryptData(innerJson, rand));
}

std::string FakeAppServer::rowsReply(std::string_view rowsText)
{
    return protocol::replyText("0", "", protocol::dataDocument(rowsText));
}

std::string FakeAppServer::errorReply(std::string_view code, std::string_view msg)
{
    return protocol::replyText(code, msg, "");
}

std::string FakeAppServer::appInfoDocument(const AppInfo& info)
{
    return protocol::appInfoDocument(info);
}

std::string FakeAppServer::newestDrawDocument(const std::vector<std::string>& fields)
{
    std::string data;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // "| |" goes between fields only: {"a","b"} gives "a| |b".
        data += (i == 0 ? "" : "| |") + fields[i];
    }
    return protocol::dataDocument(data);
}

std::string FakeAppServer::rowsText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    // Rows are joined by CR LF with none after the last, fields by "|+|": {{"1","2"},{"3"}} gives
    // "1|+|2\r\n3".
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            text += "\r\n";
        }
        for (std::size_t f = 0; f < rows[r].size(); ++f) {
            text += (f == 0 ? "" : "|+|") + rows[r][f];
        }
    }
    return text;
}

std::string FakeAppServer::respond(const FakeHttpTransport::Request& request)
{
    if (request.method == "GET") {
        const auto found = m_getBodies.find(request.url);
        // An unknown GET address returns an empty body, which the transport turns into no reply.
        return found == m_getBodies.end() ? std::string() : found->second;
    }
    const std::string_view body = request.body;
    const std::string hello = std::string(protocol::kHelloField) + "=";
    const std::string data = std::string(protocol::kDataField) + "=";
    // substr clamps on a body shorter than the prefix, and the shorter view then compares unequal.
    if (body.substr(0, hello.size()) == hello) {
        return respondHandshake(body.substr(hello.size()));
    }
    if (body.substr(0, data.size()) == data) {
        return respondCall(request, body.substr(data.size()));
    }
    return errorReply(protocol::kErrBadRequest, "bad request");
}

std::string FakeAppServer::respondHandshake(std::string_view hexText)
{
    // Handshakes are decrypted with the fixed transport key and must name the function
    // "handshake".
    const auto request = protocol::openRequest(hexText, protocol::transportKey());
    if (!request || request->funname != "handshake") {
        return errorReply(protocol::kErrBadRequest, "bad handshake");
    }
    ++m_handshakes;
    char key[17];
    char ticket[33];
    // The key is "Key" plus a 13-digit zero-padded count, 16 characters plus the NUL in key[17];
    // the first handshake gives Key0000000000001 and a ticket of 31 zeros and a 1.
    std::snprintf(key, sizeof key, "Key%013d", m_handshakes);
    std::snprintf(ticket, sizeof ticket, "%032x", unsigned(m_handshakes));
    m_tickets[ticket] = {key, request->rand};
    return protocol::handshakeReplyText(encryptData(key, request->rand), ticket);
}

std::string FakeAppServer::respondCall(const FakeHttpTransport::Request& request, std::string_view hexText)
{
    const std::string prefix = std::string(protocol::kTicketCookie) + "=";
    // rfind(prefix, 0) == 0 tests that the cookie starts with the ticket cookie's name and '='.
    const auto found = request.cookie.rfind(prefix, 0) == 0 ? m_tickets.find(request.cookie.substr(prefix.size()))
                                                             : m_tickets.end();
    if (found == m_tickets.end()) {
        return errorReply(protocol::kErrTicketUnknown, "unknown ticket");
    }
    const Ticket ticket = found->second;
    // The ticket is erased before decryption, so it serves one call even when that call fails, and
    // a second call with the same cookie gets the unknown-ticket error.
    m_tickets.erase(found);

    const auto document = protocol::openRequest(hexText, ticket.key);
    if (!document) {
        return errorReply(protocol::kErrBadRequest, "bad request");
    }
    Call call;
    call.url = request.url;
    call.funname = document->funname;
    call.appid = document->appid;
    call.rand = document->rand;
    call.params = document->params;
    call.requestText = document->text;
    // Recorded before the rand check, so calls() also lists calls that are refused for a differing
    // rand.
    m_calls.push_back(call);
    if (call.rand != ticket.rand) {
        return errorReply(protocol::kErrBadRequest, "rand differs from the handshake");
    }
    const auto answer = m_answers.find(call.funname);
    if (answer == m_answers.end()) {
        return errorReply(protocol::kErrUnknownFunction, "unknown function");
    }
    return answer->second(call);
}

}  // namespace velmora::testing
