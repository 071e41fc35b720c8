/*
 * Answers the draw client's POST bodies: a HELLO= handshake that issues a ticket with its key, and
 * DATA= calls that redeem a ticket and dispatch by function name. handlePost routes by prefix.
 * Both paths go through openRequest, which decrypts the hex, URL-unescapes it, parses strict JSON
 * and checks funname, rand and appid. A call's ticket is redeemed before its body is opened,
 * because the ticket supplies the key. The functions init, newestdraw and select_draw read one
 * snapshot taken per call. Replies are compact JSON objects with errcode, msg and data, sent with
 * status 200, except the 413 for oversized bodies.
 */
#include "drawserver/request_handler.h"

#include <json/json.h>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/text_value.h"
#include "drawserver/draw_snapshot.h"
#include "drawserver/log_sink.h"
#include "drawserver/server_clock.h"
#include "drawserver/ticket_book.h"
#include "server/cipher.h"
#include "server/json_engine.h"
#include "server/json_grammar.h"
#include "server/protocol.h"
#include "server/url_escape.h"

namespace velmora::drawserver {
namespace {

// One depth limit is shared by the grammar check and JsonCpp's stackLimit, so both refuse at the
// same nesting.
constexpr int kMaxRequestDepth = 64;

std::optional<Json::Value> readJsonObject(std::string_view text)
{
    // A reader keeps state while it parses: one per thread.
    static thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder b;
        Json::CharReaderBuilder::strictMode(&b.settings_);
        b["stackLimit"] = kMaxRequestDepth;
        // With skipBom off, a leading byte-order mark is not skipped.
        b["skipBom"] = false;
        return std::unique_ptr<Json::CharReader>(b.newCharReader());
    }();
    // JsonCpp's strict mode still reads +1, 012, raw control characters and
    // a NUL after the object: the grammar check refuses them first.
    if (!isStrictJsonText(text, kMaxRequestDepth)) {
        return std::nullopt;
    }
    Json::Value value;
    std::string errors;
    try {
        // A parse error, or a top-level value that is not an object, gives nullopt.
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors) || !value.isObject()) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;  // nesting beyond the stack limit
    }
    return value;
}

// Protocol errors still go out as HTTP 200, with the failure told by errcode and data left empty.
// The problem text travels beside the body and is never part of it.
PostReply errorReply(std::string_view code, std::string_view msg, std::string problem)
{
    Json::Value reply(Json::objectValue);
    reply["errcode"] = std::string(code);
    reply["msg"] = std::string(msg);
    reply["data"] = "";
    return {200, json_engine::compactText(reply), std::move(problem)};
}

// errcode "0" marks success. data is the text the function produced; whether it was encrypted is
// up to the caller.
PostReply successReply(std::string data)
{
    Json::Value reply(Json::objectValue);
    reply["errcode"] = "0";
    reply["msg"] = "";
    reply["data"] = std::move(data);
    return {200, json_engine::compactText(reply), {}};
}

PostReply badRequest(std::string problem)
{
    return errorReply(protocol::kErrBadRequest, kMsgBadRequest, std::move(problem));
}

// A rand: one to four decimal digits.
std::optional<int> readRand(const Json::Value& request)
{
    // Indexing a const value yields a null value when the member is absent, so a missing rand
    // fails the isString test.
    const Json::Value& rand = request["rand"];
    if (!rand.isString()) {
        return std::nullopt;
    }
    const std::string text = rand.asString();
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // At most four digits, so the value is 0 to 9999; leading zeros are allowed, and "0042" gives
    // 42.
    return int(integerValue(text));
}

// Decrypts and reads a request document; the problem text when it fails.
std::variant<Json::Value, std::string> openRequest(std::string_view hex, std::string_view key)
{
    // The steps run in order (decrypt, unescape, parse, field checks), and the first one that
    // fails names the problem.
    const auto escaped = decryptBody(hex, key);
    if (!escaped) {
        return std::string("the body does not decrypt to a request");
    }
    const auto text = urlUnescape(*escaped);
    if (!text) {
        return std::string("the request holds a bad % escape");
    }
    auto request = readJsonObject(*text);
    if (!request) {
        return std::string("the request is not a JSON object");
    }
    const Json::Value& document = *request;
    if (!document["funname"].isString()) {
        return std::string("the request has no function name");
    }
    if (!readRand(document)) {
        return std::string("the request has no rand of one to four digits");
    }
    if (!document["appid"].isString()) {
        return std::string("the request has no appid");
    }
    // Because rand was checked here, handshake and call can dereference readRand without testing
    // it.
    return std::move(*request);
}

bool isHexBody(std::string_view hex)
{
    // An empty body is refused before isStrictHex is asked.
    return !hex.empty() && isStrictHex(hex);
}

}  // namespace

// Splits the Cookie header at ';' and trims spaces and tabs from each pair. It returns the value
// of the first pair named kTicketCookie, as a view into cookie. An empty view means there is no
// ticket, and call reports it that way.
std::string_view ticketFromCookie(std::string_view cookie)
{
    while (!cookie.empty()) {
        const std::size_t end = cookie.find(';');
        std::string_view pair = cookie.substr(0, end);
        // With no ';' left, this pair is the last one and the loop ends after it.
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

RequestHandler::RequestHandler(const SnapshotSource& draws, TicketBook& tickets, const ServerClock& clock,
                               AppSettings settings)
    : m_draws(draws)
    , m_tickets(tickets)
    , m_clock(clock)
    , m_settings(std::move(settings))
{
}

// Same JSON error shape as the other errors, but with status 413.
PostReply RequestHandler::tooLarge()
{
    PostReply reply = errorReply(protocol::kErrTooLarge, kMsgTooLarge,
                                 "the body is larger than " + std::to_string(protocol::kMaxBodyBytes) + " bytes");
    reply.status = 413;
    return reply;
}

// call searches this table by exact name. A new function needs a row here and a member of the same
// signature.
const RequestHandler::ServerFunction RequestHandler::kServerFunctions[] = {
    {"init", &RequestHandler::init},
    {"newestdraw", &RequestHandler::newestDraw},
    {"select_draw", &RequestHandler::selectDraw},
};

PostReply RequestHandler::handlePost(std::string_view body, std::string_view cookie, std::string_view baseUrl) const
{
    try {
        // The size is checked first, before any prefix test or decryption.
        if (body.size() > protocol::kMaxBodyBytes) {
            return tooLarge();
        }
        const std::string hello = std::string(protocol::kHelloField) + "=";
        const std::string data = std::string(protocol::kDataField) + "=";
        if (body.substr(0, hello.size()) == hello) {
            return handshake(body.substr(hello.size()));
        }
        if (body.substr(0, data.size()) == data) {
            return call(body.substr(data.size()), cookie, baseUrl);
        }
        // printable(body, 40) bounds what the problem text quotes from the body.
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
    // The handshake uses the fixed transport key, as no ticket exists yet.
    auto opened = openRequest(hex, protocol::transportKey());
    if (auto* problem = std::get_if<std::string>(&opened)) {
        return badRequest("handshake: " + *problem);
    }
    const Json::Value& request = std::get<Json::Value>(opened);
    const std::string funname = request["funname"].asString();
    // Under HELLO= only the function name handshake is accepted.
    if (funname != "handshake") {
        return badRequest("handshake: the request names the function \"" + printable(funname, 40) + "\"");
    }
    const int rand = *readRand(request);
    // The new ticket's key goes back encrypted with the request's rand, and the ticket itself goes
    // back in clear beside it. call later reads that ticket from the cookie.
    const IssuedTicket issued = m_tickets.issue(m_clock.nowSeconds());

    Json::Value reply(Json::objectValue);
    reply["errcode"] = "0";
    reply["msg"] = "";
    reply["data"] = encryptData(issued.key, rand);
    reply["ticket"] = issued.ticket;
    return {200, json_engine::compactText(reply), {}};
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
    // The ticket is redeemed before the body is opened; its key is what decrypts the body.
    const Redemption redemption = m_tickets.redeem(ticket, m_clock.nowSeconds());
    switch (redemption.state) {
    case TicketState::Unknown:
        return errorReply(protocol::kErrTicketUnknown, kMsgTicketUnknown,
                          "unknown ticket \"" + printable(ticket, 40) + "\"");
    case TicketState::Used:
        return errorReply(protocol::kErrTicketUsed, kMsgTicketUsed,
                          "ticket " + std::string(ticket) + " was already used");
    case TicketState::Expired:
        return errorReply(protocol::kErrTicketExpired, kMsgTicketExpired,
                          "ticket " + std::string(ticket) + " is older than "
                              + std::to_string(protocol::kTicketLifetimeSeconds) + " seconds");
    case TicketState::Valid:
        break;
    }

    auto opened = openRequest(hex, redemption.key);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        return badRequest("call: " + *problem);
    }
    const Json::Value& request = std::get<Json::Value>(opened);
    const std::string funname = request["funname"].asString();
    const int rand = *readRand(request);

    // An absent (null) param means no parameters. Any element that is not a string fails the whole
    // call.
    std::vector<std::string> params;
    const Json::Value& param = request["param"];
    if (param.isArray()) {
        for (const Json::Value& p : param) {
            if (!p.isString()) {
                return errorReply(protocol::kErrBadParameter, kMsgBadParameter,
                                  printable(funname, 40) + ": a parameter is not a string");
            }
            params.push_back(p.asString());
        }
    } else if (!param.isNull()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter, "the parameter list is not an array");
    }

    // The snapshot is taken once here, and whichever function runs sees that one snapshot.
    const CallArgs args{funname, params, rand, baseUrl, *m_draws.snapshot()};
    for (const ServerFunction& function : kServerFunctions) {
        // Exact, case-sensitive match of funname against the table; no match falls through to the
        // unknown-function error.
        if (function.name == funname)
            return (this->*function.run)(args);
    }
    return errorReply(protocol::kErrUnknownFunction, kMsgUnknownFunction,
                      "unknown function \"" + printable(funname, 40) + "\"");
}

// Builds the client's addresses by joining baseUrl to each fixed path and to the configured update
// path. The JSON is encrypted with the request's rand.
PostReply RequestHandler::init(const CallArgs& args) const
{
    if (!args.params.empty()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter, "init takes no parameters");
    }
    const std::string base(args.baseUrl);
    Json::Value info(Json::objectValue);
    info["drawurl"] = base + std::string(kCallPath);
    info["newphase"] = base + std::string(kLatestPeriodPath);
    info["advert1"] = base + std::string(kAdvertPath);
    info["version"] = m_settings.version;
    info["proupurl"] = base + m_settings.updatePath;
    return successReply(encryptData(json_engine::compactText(info), args.rand));
}

PostReply RequestHandler::newestDraw(const CallArgs& args) const
{
    if (!args.params.empty()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter, "newestdraw takes no parameters");
    }
    Json::Value inner(Json::objectValue);
    inner["data"] = args.draws.newestDrawFields;
    return successReply(encryptData(json_engine::compactText(inner), args.rand));
}

PostReply RequestHandler::selectDraw(const CallArgs& args) const
{
    // select_draw expects exactly two parameters: the empty text, then a count.
    if (args.params.size() != 2 || !args.params[0].empty()) {
        return errorReply(protocol::kErrBadParameter, kMsgBadParameter,
                          "select_draw takes two parameters, the empty text and a count");
    }
    const std::string& countText = args.params[1];
    // Up to four digits, so integerValue sees at most 9999. Any other text gives count 0, which
    // the range check refuses; "10" gives 10.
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
    Json::Value inner(Json::objectValue);
    inner["data"] = std::string(args.draws.newestRows(int(count)));
    // This data goes out without encryptData, unlike init and newestdraw.
    return successReply(json_engine::compactText(inner));
}

}  // namespace velmora::drawserver
