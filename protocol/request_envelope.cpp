/*
 * Builds the client's request documents and POST bodies, and opens a received body back into an
 * OpenedRequest. To send, the JSON text is URL-escaped, then encrypted with the transport key for
 * a handshake or the handshake key for a call, and prefixed by the field name and "=". Opening
 * reverses the steps: decryptBody, urlUnescape, the strict grammar check, JsonCpp's reader, then
 * checks of funname, rand and appid in that order. Each step that refuses the body returns its own
 * message.
 */
#include "protocol/request_envelope.h"

#include <memory>
#include <optional>

#include "base/text_value.h"
#include "protocol/cipher.h"
#include "protocol/constants.h"
#include "protocol/json_array.h"
#include "protocol/json_engine.h"
#include "protocol/json_grammar.h"
#include "protocol/json_object.h"
#include "protocol/url_escape.h"

namespace velmora::protocol {
namespace {

// The same limit goes to the grammar check and to the reader, so the two agree on how deep a
// request may nest.
constexpr int kMaxRequestDepth = 64;

std::optional<Json::Value> readJsonObject(std::string_view text)
{
    // A reader keeps state while it parses: one per thread.
    static thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder b;
        Json::CharReaderBuilder::strictMode(&b.settings_);
        b["stackLimit"] = kMaxRequestDepth;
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
        // An array or a scalar at the root parses but is refused here by isObject.
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors) || !value.isObject()) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;  // nesting beyond the stack limit
    }
    return value;
}

// A rand: one to four decimal digits.
std::optional<int> readRand(const Json::Value& request)
{
    // On a const value, operator[] with a missing key yields a null, so a missing rand fails the
    // string test like a wrong type.
    const Json::Value& rand = request["rand"];
    if (!rand.isString()) {
        return std::nullopt;
    }
    const std::string text = rand.asString();
    // One to four digits keep rand between 0 and 9999. Leading zeros pass, so "0042" is accepted.
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return int(integerValue(text));
}

void readParams(const Json::Value& param, OpenedRequest& request)
{
    // The null case covers both a missing "param" member and an explicit null. paramList then
    // stays Strings with no params.
    if (param.isNull()) {
        return;
    }
    if (!param.isArray()) {
        request.paramList = ParamList::NotAnArray;
        return;
    }
    for (const Json::Value& p : param) {
        if (!p.isString()) {
            request.paramList = ParamList::NotAllStrings;
            // params is cleared so that it holds entries only when paramList is Strings. For
            // example, ["a",1] gives NotAllStrings and no params.
            request.params.clear();
            return;
        }
        request.params.push_back(p.asString());
    }
}

std::string bodyOf(std::string_view field, std::string_view requestText, std::string_view key)
{
    // Escaping comes before encryption, so the encrypted input is plain ASCII; the body is the
    // field name, "=", then encryptBody's output.
    return std::string(field) + "=" + encryptBody(urlEscape(requestText), key);
}

}  // namespace

std::string helloRequestText(int rand, std::int32_t softwareNumber)
{
    JsonObject hello;
    // reset is needed because set refuses to write when no value is held; without it, toText would
    // return the empty text.
    hello.reset();
    hello.set("appid", numberText(std::int64_t(softwareNumber)));
    hello.set("funname", "handshake");
    hello.set("rand", numberText(std::int64_t(rand)));
    return hello.toText();
}

std::string callRequestText(int rand, std::string_view funname, std::int32_t softwareNumber,
                            const std::vector<std::string>& params)
{
    JsonObject request;
    request.reset();
    // The order of the set calls does not matter, because JsonCpp sorts object members by key when
    // writing.
    request.set("rand", numberText(std::int64_t(rand)));
    request.set("funname", funname);
    request.set("appid", numberText(std::int64_t(softwareNumber)));
    JsonArray list;
    // Resetting the array makes an empty params list still write "param":[]. setChild refuses a
    // child that holds no value.
    list.reset();
    for (const std::string& param : params) {
        list.add(param);
    }
    request.setChild("param", list);
    return request.toText();
}

std::string helloBody(std::string_view requestText)
{
    return bodyOf(kHelloField, requestText, transportKey());
}

std::string callBody(std::string_view requestText, std::string_view handshakeKey)
{
    return bodyOf(kDataField, requestText, handshakeKey);
}

Result<OpenedRequest> openRequest(std::string_view hexText, std::string_view key)
{
    const auto escaped = decryptBody(hexText, key);
    if (!escaped) {
        return Failure{"the body does not decrypt to a request", {}};
    }
    auto text = urlUnescape(*escaped);
    if (!text) {
        return Failure{"the request holds a bad % escape", {}};
    }
    const auto document = readJsonObject(*text);
    if (!document) {
        return Failure{"the request is not a JSON object", {}};
    }
    const Json::Value& funname = (*document)["funname"];
    if (!funname.isString()) {
        return Failure{"the request has no function name", {}};
    }
    const auto rand = readRand(*document);
    if (!rand) {
        return Failure{"the request has no rand of one to four digits", {}};
    }
    const Json::Value& appid = (*document)["appid"];
    if (!appid.isString()) {
        return Failure{"the request has no appid", {}};
    }
    OpenedRequest request;
    // text keeps the unescaped document exactly as received, not re-serialised.
    request.text = std::move(*text);
    request.funname = funname.asString();
    request.appid = appid.asString();
    request.rand = *rand;
    // The parameter list is read last, and its problems do not fail the request; the caller has to
    // check paramList.
    readParams((*document)["param"], request);
    return request;
}

}  // namespace velmora::protocol
