#pragma once

#include <string>
#include <string_view>

#include "protocol/app_info.h"

namespace velmora {

class JsonObject;

namespace protocol {

// The documents of the server's answers, compact JSON with the members in
// alphabetical order, strings without \u escapes for non-ASCII characters.

// Every answer to a POST: {"data":..,"errcode":..,"msg":..}.
std::string replyText(std::string_view errcode, std::string_view msg, std::string_view data);
// A granted handshake: errcode "0", the encrypted key as data, and its ticket.
std::string handshakeReplyText(std::string_view data, std::string_view ticket);

// {"data":text}: the inner document of "newestdraw" (the fields joined by
// "| |") and of "select_draw" (the rows).
std::string dataDocument(std::string_view text);

// The inner document of "init", and its reading: a missing member reads as
// the empty text.
std::string appInfoDocument(const AppInfo& info);
AppInfo readAppInfo(const JsonObject& document);

}  // namespace protocol
}  // namespace velmora
