/*
 * Builds the server's answer documents directly as JsonCpp objects and writes them through
 * compactText, and reads the init document back through JsonObject. Every member is written as a
 * JSON string. A JsonCpp object keeps its members sorted by key, so the output is in alphabetical
 * order whatever order the members are set in.
 */
#include "protocol/reply_document.h"

#include "protocol/json_engine.h"
#include "protocol/json_object.h"

namespace velmora::protocol {

std::string replyText(std::string_view errcode, std::string_view msg, std::string_view data)
{
    Json::Value reply(Json::objectValue);
    reply["errcode"] = std::string(errcode);
    reply["msg"] = std::string(msg);
    reply["data"] = std::string(data);
    return json_engine::compactText(reply);
}

std::string handshakeReplyText(std::string_view data, std::string_view ticket)
{
    Json::Value reply(Json::objectValue);
    // errcode is the string "0", not the number 0.
    reply["errcode"] = "0";
    reply["msg"] = "";
    reply["data"] = std::string(data);
    reply["ticket"] = std::string(ticket);
    return json_engine::compactText(reply);
}

std::string dataDocument(std::string_view text)
{
    Json::Value document(Json::objectValue);
    document["data"] = std::string(text);
    return json_engine::compactText(document);
}

std::string appInfoDocument(const AppInfo& info)
{
    Json::Value document(Json::objectValue);
    // The five AppInfo fields are stored as JSON strings.
    document["drawurl"] = info.drawurl;
    document["newphase"] = info.newphase;
    document["advert1"] = info.advert1;
    document["version"] = info.version;
    document["proupurl"] = info.proupurl;
    return json_engine::compactText(document);
}

AppInfo readAppInfo(const JsonObject& document)
{
    AppInfo info;
    // Each member goes through getText, so a missing member, false or null all read as the empty
    // text, and a number reads as its decimal text.
    info.drawurl = document.getText("drawurl");
    info.newphase = document.getText("newphase");
    info.advert1 = document.getText("advert1");
    info.version = document.getText("version");
    info.proupurl = document.getText("proupurl");
    return info;
}

}  // namespace velmora::protocol
