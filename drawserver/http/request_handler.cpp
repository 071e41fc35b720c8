/*
 * Serves the POST endpoint. A body starting HELLO= is a handshake: the hex request is opened with
 * the transport key, a one-use ticket is issued, and the ticket's key is returned encrypted with
 * the request's rand. A body starting DATA= is a call: the ticket is found in the Cookie header
 * and redeemed in the TicketBook for its key, the request is opened with that key, and the
 * function name is dispatched through kServerFunctions. Every outcome is a PostReply, and an error
 * carries a protocol code, a client message and a one-line problem for the log.
 */
#include "drawserver/http/request_handler.h"

#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/hex.h"
#include "base/text_value.h"
#include "drawserver/draws/draw_snapshot.h"
#include "drawserver/log_sink.h"
#include "drawserver/http/ticket_book.h"
#include "protocol/cipher.h"
#include "protocol/constants.h"
#include "protocol/reply_document.h"
#include "protocol/request_envelope.h"

namespace velmora::drawserver {
namespace {

PostReply errorReply(std::string_view code, std::string_view msg, std::string problem)
{
    // Errors are sent with HTTP 200 and the error code inside the JSON. The problem text is only
    // for the server's log.
    return {200, protocol::replyText(code, msg, ""), std::move(problem)};
}

PostReply successReply(std::string_view data)
{
    return {200, protocol::replyText("0", "", data), {}};
}

PostReply badRequest(std::string problem)
{
    return errorReply(protocol::kErrBadRequest, kMsgBadRequest, std::move(problem));
}

// An empty body is refused here, before isStrictHex is asked.
bool isHexBody(std::string_view hex)
{
    return !hex.empty() && isStrictHex(hex);
}

}  // namespace

// Splits on ';', trims spaces and tabs at both ends of each pair, and returns the value of the
// first pair whose name equals kTicketCookie exactly, case included. The result points into
// `cookie`, so it must not outlive that text. A pair written as the name and "=" with nothing
// after it yields the empty text, which call treats as no ticket.
std::string_view ticketFromCookie(std::string_view cookie)
{
    while (!cookie.empty()) {
        const std::size_t end = cookie.find(';');
        std::string_view pair = cookie.substr(0, end);
        // Without another ';' this pair is the last one, and the loop ends after it.
        cookie = end == std::string_view::npos ? std::string_view() : cookie.substr(end + 1);
        while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t')) {
            pair.remove_prefix(1);
        }
        while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t')) {
            pair.remove_suffix(1);
        }
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == protocol::kTicketCookie) {
            return pair.substr(eq + 1);
        }
    }
    return {};
}

RequestHandler::RequestHandler(const SnapshotSource& draws, TicketBook& tickets, const Clock& clock,
                               AppSettings settings)
    : m_draws(draws)
    , m_tickets(tickets)
    , m_clock(clock)
    , m_settings(std::move(settings))
{
}

PostReply RequestHandler::tooLarge()
{
    PostReply reply = errorReply(protocol::kErrTooLarge, kMsgTooLarge,
                                 "the body is larger than " + std::to_string(protocol::kMaxBodyBytes) + " bytes");
    // This is the only reply with a status other than 200.
    reply.status = 413;
    return reply;
}

// Calls are dispatched by exact name. To add a function, write a const member taking CallArgs and
// add an entry here; a name missing from this table gets kErrUnknownFunction.
const RequestHandler::ServerFunction RequestHandler::kServerFunctions[] = {
    {"init", &RequestHandler::init},
    {"newestdraw", &RequestHandler::newestDraw},
    {"select_draw", &RequestHandler::selectDraw},
};

PostReply RequestHandler::handlePost(std::string_view body, std::string_view cookie, std::string_view baseUrl) const
{
    try {
        // The size is checked first, so the hex checks and decryption never see an oversize body.
        if (body.size() > protocol::kMaxBodyBytes) {
            return tooLarge();
        }
        // The prefixes are the protocol's field names followed by "=". The match is
        // case-sensitive, and everything after the "=" is treated as the hex payload.
        const std::string hello = std::string(protocol::kHelloField) + "=";
        const std::string data = std::string(protocol::kDataField) + "=";
        if (body.substr(0, hello.size()) == hello) {
            return handshake(body.substr(hello.size()));
        }
        if (body.substr(0, data.size()) == data) {
            return call(body.substr(data.size()), cookie, baseUrl);
        }
        return badRequest("the body is neither HELLO= nor DATA= followed by hex: \"" + printable(body, 40) + "\"");
    } catch (const std::exception& e) {
        return badRequest(std::string("the request could not be read: ") + e.what());
    }
}

PostReply RequestHandler::handshake(std::string_view hex) const
{
    if (!isHexBody(hex)) {
        return badRequest("the handshake body is not an even number of hex digits");
    }
    // A handshake has no ticket yet, so it is opened with the fixed transport key rather than a
    // ticket key.
    const auto opened = protocol::openRequest(hex, protocol::transportKey());
    if (!opened) {
        return badRequest("handshake: " + opened.failure().message);
    }
    if (opened->funname != "handshake") {
        return badRequest("handshake: the request names the function \"" + printable(opened->funname, 40) + "\"");
    }
    // A ticket is issued only after the request has opened and named "handshake", so malformed
    // hellos take no slot in the book.
    const IssuedTicket issued = m_tickets.issue(m_clock.unixNowSeconds());
    // The ticket's key reaches the client encrypted with the rand it sent. The ticket itself goes
    // alongside, and the client presents it later in its Cookie.
    return {200, protocol::handshakeReplyText(encryptData(issued.key, opened->rand), issued.ticket), {}};
}

PostReply RequestHandler::call(std::string_view hex, std::string_view cookie, std::string_view baseUrl) const
{
    if (!isHexBody(hex)) {
        return badRequest("the call body is not an even number of hex digits");
    }
    const std::string_view ticket = ticketFromCookie(cookie);
    if (ticket.empty()) {
        return errorReply(protocol::kErrTicketUnknown, kMsgTicketUnknown, "the call carries no ticket");
    }
    // Redeeming a Valid ticket spends it at once. Later failures of this same call, such as bad
    // parameters or an unknown function, still use it up, so every call needs its own handshake.
    const Redemption redemption = m_tickets.redeem(ticket, m_clock.unixNowSeconds());
    switch (redemption.state) {
    case TicketState::Unknown:
        return errorReply(protocol::kErrTicketUnknown, kMsgTicketUnknown,
                          "unknown ticket \"" + printable(ticket, 40) + "\"");
    case TicketState::Used:
        // Only tickets found in the book, which are generated hex, are logged raw. An unknown
        // ticket is any client text, so it goes through printable.
        return errorReply(protocol::kErrTicketUsed, kMsgTicketUsed,
                          "ticket " + std::string(ticket) + " was already used");
    case TicketState::Expired:
        return errorReply(protocol::kErrTicketExpired, kMsgTicketExpired,
                          "ticket " + std::string(ticket) + " is older than "
                              + std::to_string(protocol::kTicketLifetimeSeconds) + " seconds");
    case TicketState::Valid:
        break;
    }

    // The request must have been sealed with the key from this ticket's handshake; any other key
    // fails to open it.
    const auto opened = protocol::openRequest(hex, redemption.key);
    if (!opened) {
        return badRequest("call: " + opened.failure().message);
    }
    const std::string& funname = opened->funname;
    // Every function receives its parameters as strings, so lists with other values are refused
    // before dispatch.
    switch (opened->paramList) {
    case protocol::ParamList::NotAllStrings:
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter,
                          printable(funname, 40) + ": a parameter is not a string");
    case protocol::ParamList::NotAnArray:
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter, "the parameter list is not an array");
    case protocol::ParamList::Strings:
        break;
    }

    // CallArgs holds only references and views into `opened`, `baseUrl` and the snapshot, and it
    // is used only inside this call.
    const CallArgs args{funname, opened->params, opened->rand, baseUrl, *m_draws.snapshot()};
    for (const ServerFunction& function : kServerFunctions) {
        if (function.name == funname)
            return (this->*function.run)(args);
    }
    return errorReply(protocol::kErrUnknownFunction, kMsgUnknownFunction,
                      "unknown function \"" + printable(funname, 40) + "\"");
}

PostReply RequestHandler::init(const CallArgs& args) const
{
    if (!args.params.empty()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter, "init takes no parameters");
    }
    const std::string base(args.baseUrl);
    AppInfo info;
    info.drawurl = base + std::string(kCallPath);
    info.newphase = base + std::string(kLatestPeriodPath);
    info.advert1 = base + std::string(kAdvertPath);
    info.version = m_settings.version;
    info.proupurl = base + m_settings.updatePath;
    // Like newestdraw, the reply data is encrypted with the caller's rand.
    return successReply(encryptData(protocol::appInfoDocument(info), args.rand));
}

PostReply RequestHandler::newestDraw(const CallArgs& args) const
{
    if (!args.params.empty()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter, "newestdraw takes no parameters");
    }
    return successReply(encryptData(protocol::dataDocument(args.draws.newestDrawFields), args.rand));
}

PostReply RequestHandler::selectDraw(const CallArgs& args) const
{
    // Exactly two parameters are expected, and the first must be the empty text.
    if (args.params.size() != 2 || !args.params[0].empty()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter,
                          "select_draw takes two parameters, the empty text and a count");
    }
    const std::string& countText = args.params[1];
    // Up to four ASCII digits are accepted, so integerValue never sees signs or long texts. For
    // example, "0020" gives 20, while "12345" or "-1" fail the check, leave count at 0 and are
    // rejected below.
    bool digits = !countText.empty() && countText.size() <= 4;
    for (char c : countText) {
        digits = digits && c >= '0' && c <= '9';
    }
    const std::int64_t count = digits ? integerValue(countText) : 0;
    if (count < 1 || count > kMaxRecentDraws) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter,
                          "select_draw: count \"" + printable(countText, 20) + "\" is not 1 to "
                              + std::to_string(kMaxRecentDraws));
    }
    // Unlike init and newestdraw, these rows are sent without encryption with rand.
    return successReply(protocol::dataDocument(args.draws.newestRows(int(count))));
}

}  // namespace velmora::drawserver
