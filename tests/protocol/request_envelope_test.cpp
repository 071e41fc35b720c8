/*
 * Checks the request and reply formats against a fixed worked example, byte for byte. Request
 * texts are JSON objects with sorted keys and string values, and they are sealed into HELLO= or
 * DATA= bodies. openRequest reverses callBody and helloBody, reporting a message for the first
 * stage that fails and a shape for the parameter list. Replies and the app info document use the
 * same sorted-key JSON, and a data document nested in a reply is escaped a second time.
 * readAppInfo reads the app info text back into the same struct.
 */
#include "protocol/request_envelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/cipher.h"
#include "protocol/constants.h"
#include "protocol/json_object.h"
#include "protocol/reply_document.h"

namespace velmora::protocol {
namespace {

// The worked example of docs/protocol.md: software number 1112, rand 7,
// handshake key AbCdEfGh12345678 and its ticket.
constexpr const char* kKey = "AbCdEfGh12345678";
constexpr const char* kTicket = "0123456789abcdef0123456789abcdef";

TEST(RequestEnvelope, BuildsTheBytesOfTheWorkedExample)
{
    // The expected text shows the keys in alphabetical order and both numbers written as JSON
    // strings; the handshake text carries no "param" key.
    const std::string hello = helloRequestText(7, 1112);
    EXPECT_EQ(hello, R"({"appid":"1112","funname":"handshake","rand":"7"})");
    EXPECT_EQ(helloBody(hello),
              "HELLO=5625A327E527A0A703253A5238144A12FD5FFBCD8EF644E2C51127B2D1C18B4A8EC306BF197A7562D1EB635EEDDB94"
              "306EA4F0AF89CE8FACA16A0BE302D9D76F8C241CBE31F279C24CC32D927CA3C08982D42B314B4B80C654D2914C91077B98E2"
              "CF75A7B544C3B5C04D921E3FA65C3D29B9D1FA82A1198549BD83F21435AD3832E2EB1A487B889825FAD25605A3203632B229"
              "C0D624DBEEF37DA25B2C7BCBBB18557609538DA81DA283B2A2EBBB");

    // Unlike the hello text, a call with no parameters still writes "param":[].
    const std::string call = callRequestText(7, "newestdraw", 1112, {});
    EXPECT_EQ(call, R"({"appid":"1112","funname":"newestdraw","param":[],"rand":"7"})");
    // The body is the five-character prefix DATA= and then upper-case hex; later tests strip the
    // prefix with substr(5) before opening.
    EXPECT_EQ(callBody(call, kKey),
              "DATA=4783501D9CCAD5B54B47E2C9385800FB59D3CFF13F8B48B5DAA5B232284EC381046BFB60D9A6EEF0DBCFFB741709D20"
              "7BAB398A8EEC78AA913A267A7C88952971CBC3E5733CCD9977D1C6ADA65C43D5DACE15FA4E77F62BE9D997511FBF9EC80251"
              "97C47F476074A7EB50A65965685A321F84CFD07FD224F22BE816714963EA363119ACEB907E420EC3B458129419424643525B"
              "ABF2188BC7242E9ABECE7A50C92C69D74A7236739FE40758B887331995069D3B7BE2FF8538985739F6B1815FAF25B5CC5F40"
              "E2FA163D4B55772392078D779FD1EACF3F524936E26D0E06C");
    // Empty strings are kept as array elements, not dropped.
    EXPECT_EQ(callRequestText(7, "select_draw", 1112, {"", "2"}),
              R"({"appid":"1112","funname":"select_draw","param":["","2"],"rand":"7"})");
}

TEST(ReplyDocument, BuildsTheBytesOfTheWorkedExample)
{
    // The handshake reply's data is the session key sealed with rand 7, and errcode is the string
    // "0", not a number.
    EXPECT_EQ(handshakeReplyText(encryptData(kKey, 7), kTicket),
              R"({"data":"2757A1539924AAA8792330263B624915FB2AFEB2FC864095B01150B2D2B78A4B","errcode":"0",)"
              R"("msg":"","ticket":"0123456789abcdef0123456789abcdef"})");
    const std::string fields = "PK10| |100200| |2023-11-15 06:15:00| |03,10,01,02,04,05,06,07,08,09| |1234567| |"
                               "PK10| |100201| |2023-11-15 06:20:00";
    // Fields without quotes or control characters pass into the data document unchanged.
    EXPECT_EQ(dataDocument(fields), R"({"data":")" + fields + R"("})");
    const std::string encrypted =
        "2626A553E023AAD47C223027461E4E17FA29F8C9F9F74092B06B54C3D3B08E4FF2CD74CA1E7D0F1AAA906C589BA8E8336FA1"
        "F7AAFAC2F6DBD4190DE90CDAD3658C5217B837F674C63CB72BE779D5B0FCF1D35D4039368CC557A0E73EE77578EDE5C572AD"
        "C346B6C6B24898113AA02A3A57C9A1F983DC1E8340C5F880693DAE4C3B979B6E417EF69452F9D62106D3514432C328B3A055"
        "DF99F407D25C2C0FB4B81A53727F5EF9A31BD483BFAF9ECF6541F17AFE0A1C47C907A249DF8237555F0D88D4C017442EA8C9"
        "4AE6BC760E85D0F273E07FEF8816004C3D3A7048C6B659142982092BDC3460C61C7EF45DE3CF48ED3CA58C77BC1C7F340E25"
        "5CFD";
    // The encrypted hex goes into "data" as a plain string, so this reply needs no escaping.
    EXPECT_EQ(replyText("0", "", encryptData(dataDocument(fields), 7)),
              R"({"data":")" + encrypted + R"(","errcode":"0","msg":""})");

    // Two rows of "select_draw": the rows escaped twice in the raw reply.
    const std::string rows = "PK10|+|100200|+|2023-11-15 06:15:00|+|03,10,01,02,04,05,06,07,08,09|+|1234567\r\n"
                             "PK10|+|100199|+|2023-11-15 06:10:00|+|07,01,10,05,02,09,03,08,06,04|+|-98765";
    // Traced: the real CR LF in rows becomes \r\n in the inner document; replyText then escapes
    // that document's backslashes and quotes again, giving \\r\\n and \".
    EXPECT_EQ(replyText("0", "", dataDocument(rows)),
              R"({"data":"{\"data\":\"PK10|+|100200|+|2023-11-15 06:15:00|+|03,10,01,02,04,05,06,07,08,09|+|)"
              R"(1234567\\r\\nPK10|+|100199|+|2023-11-15 06:10:00|+|07,01,10,05,02,09,03,08,06,04|+|-98765)"
              R"(\"}","errcode":"0","msg":""})");
    EXPECT_EQ(replyText("1003", "握手票据已过期!", ""), R"({"data":"","errcode":"1003","msg":"握手票据已过期!"})");
}

TEST(ReplyDocument, AppInfoGoesThereAndBack)
{
    const AppInfo info{"http://h/", "http://h/newphase", "http://h/advert", "1.15", "http://h/update/a%20b"};
    // The keys come out in alphabetical order whatever the field order of AppInfo, and the %20 is
    // kept as literal text.
    const std::string text = appInfoDocument(info);
    EXPECT_EQ(text, R"({"advert1":"http://h/advert","drawurl":"http://h/","newphase":"http://h/newphase",)"
                    R"("proupurl":"http://h/update/a%20b","version":"1.15"})");
    JsonObject document;
    ASSERT_TRUE(document.parse(text));
    EXPECT_EQ(readAppInfo(document), info);
    ASSERT_TRUE(document.parse(R"({"version":"2"})"));
    // Keys missing from the document read back as empty strings.
    EXPECT_EQ(readAppInfo(document), (AppInfo{"", "", "", "2", ""}));
}

TEST(RequestEnvelope, OpensWhatTheClientBuilds)
{
    // The parameters cover an empty string, multi-byte UTF-8, the escape characters %&=+ and a
    // quote and a backslash that JSON must escape.
    const std::vector<std::string> params{"", "冠军 %&=+\"\\", "50"};
    const std::string text = callRequestText(9876, "select_draw", 1112, params);
    const std::string body = callBody(text, kKey);
    // rfind with position 0 only matches at the start, so this is a starts-with check.
    ASSERT_EQ(body.rfind("DATA=", 0), 0u);
    const auto opened = openRequest(std::string_view(body).substr(5), kKey);
    ASSERT_TRUE(opened) << opened.failure().message;
    EXPECT_EQ(opened->text, text);
    EXPECT_EQ(opened->funname, "select_draw");
    EXPECT_EQ(opened->appid, "1112");
    EXPECT_EQ(opened->rand, 9876);
    EXPECT_EQ(opened->paramList, ParamList::Strings);
    EXPECT_EQ(opened->params, params);

    // A rand of 0 is accepted; HELLO= is six characters, hence substr(6).
    const std::string hello = helloBody(helloRequestText(0, 1112));
    const auto handshake = openRequest(std::string_view(hello).substr(6), transportKey());
    ASSERT_TRUE(handshake) << handshake.failure().message;
    EXPECT_EQ(handshake->funname, "handshake");
    EXPECT_EQ(handshake->rand, 0);
    EXPECT_TRUE(handshake->params.empty());
}

TEST(RequestEnvelope, SaysWhyARequestDoesNotOpen)
{
    // sealed encrypts the text exactly as given, so a case can carry an escape such as %ZZ that
    // callBody would never write.
    const auto sealed = [](const std::string& escaped) { return encryptBody(escaped, kKey); };
    // document runs any text, even invalid JSON, through callBody, so it reaches the JSON stage
    // properly escaped and sealed.
    const auto document = [&](const std::string& json) { return callBody(json, kKey).substr(5); };
    // The cases go stage by stage: hex and decryption, then unescaping, then JSON parsing, then
    // the required fields; a wrong key gets the same message as bytes that are not hex.
    const struct {
        const char* what;
        std::string hex;
        const char* message;
    } cases[] = {
        {"not hex", "XYZ0", "the body does not decrypt to a request"},
        {"another key", callBody(callRequestText(7, "init", 1112, {}), "OtherKey12345678").substr(5),
         "the body does not decrypt to a request"},
        {"a bad escape", sealed("%7B%ZZ"), "the request holds a bad % escape"},
        {"not JSON", document("{\"funname\":"), "the request is not a JSON object"},
        {"an array", document("[1]"), "the request is not a JSON object"},
        {"a NUL after the object", document(std::string(R"({"appid":"1","funname":"f","rand":"7"})") + '\0'),
         "the request is not a JSON object"},
        {"no function", document(R"({"appid":"1","rand":"7"})"), "the request has no function name"},
        {"a numeric rand", document(R"({"appid":"1","funname":"f","rand":7})"),
         "the request has no rand of one to four digits"},
        {"a five-digit rand", document(R"({"appid":"1","funname":"f","rand":"12345"})"),
         "the request has no rand of one to four digits"},
        {"no appid", document(R"({"funname":"f","rand":"7"})"), "the request has no appid"},
    };
    // ASSERT_FALSE stops at the first case that opens, so failure() is only read on a result that
    // failed.
    for (const auto& c : cases) {
        const auto opened = openRequest(c.hex, kKey);
        ASSERT_FALSE(opened) << c.what;
        EXPECT_EQ(opened.failure().message, c.message) << c.what;
    }
}

TEST(RequestEnvelope, TellsTheShapeOfTheParameterList)
{
    // Every case still opens: a bad parameter list is reported through paramList, not as a
    // failure.
    const struct {
        const char* param;
        ParamList shape;
        std::vector<std::string> params;
    } cases[] = {
        {R"(,"param":["a",""])", ParamList::Strings, {"a", ""}},
        {R"(,"param":null)", ParamList::Strings, {}},
        {"", ParamList::Strings, {}},
        {R"(,"param":"a")", ParamList::NotAnArray, {}},
        {R"(,"param":{})", ParamList::NotAnArray, {}},
        {R"(,"param":["a",5])", ParamList::NotAllStrings, {}},
    };
    for (const auto& c : cases) {
        // The param fragment is spliced in before the closing brace, so an empty fragment gives a
        // request with no "param" key.
        const std::string json = R"({"appid":"1","funname":"f","rand":"7")" + std::string(c.param) + "}";
        const auto opened = openRequest(callBody(json, kKey).substr(5), kKey);
        ASSERT_TRUE(opened) << json;
        EXPECT_EQ(opened->paramList, c.shape) << json;
        EXPECT_EQ(opened->params, c.params) << json;
    }
}

}  // namespace
}  // namespace velmora::protocol
