#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velmora::protocol {

// The request documents, compact JSON as the client writes them:
// {"appid":..,"funname":"handshake","rand":..} for the handshake and
// {"appid":..,"funname":..,"param":[..],"rand":..} for a call. Every value is
// a string; rand is written in decimal without leading zeros.
std::string helloRequestText(int rand, std::int32_t softwareNumber);
std::string callRequestText(int rand, std::string_view funname, std::int32_t softwareNumber,
                            const std::vector<std::string>& params);

// The POST bodies: "HELLO=" + encryptBody(esc(text), transport key) and
// "DATA=" + encryptBody(esc(text), handshake key).
std::string helloBody(std::string_view requestText);
std::string callBody(std::string_view requestText, std::string_view handshakeKey);

// What the "param" member of an opened request holds.
enum class ParamList {
    Strings,        // an array of strings, a null or no member at all
    NotAnArray,
    NotAllStrings,  // an array with a member that is not a string
};

// A request document as the server reads it.
struct OpenedRequest {
    std::string text;  // the document as sent: decrypted and unescaped JSON
    std::string funname;
    std::string appid;
    int rand = 0;
    ParamList paramList = ParamList::Strings;
    std::vector<std::string> params;  // when paramList is Strings
};

// Opens the hex text after "HELLO=" or "DATA=" with the outer key: both
// cipher layers, the % escapes, then a JSON object as RFC 8259 writes it with
// a string "funname", a "rand" of one to four decimal digits and a string
// "appid". The failure's message says which step refused it.
Result<OpenedRequest> openRequest(std::string_view hexText, std::string_view key);

}  // namespace velmora::protocol
