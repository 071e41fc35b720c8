/*
 * Tests the JSON value types that callers reach only as text: parsing, reading a member as text
 * together with its kind, building objects and arrays, and writing compact text. Object, array and
 * server reply share the behaviour of JsonValue. A failed parse leaves no value. Containers accept
 * writes only once they have been reset or parsed to the matching kind. Written text sorts keys
 * and parses again to the same text. The grammar checker, with its depth limit, is tested here
 * too.
 */
#include "protocol/json_array.h"
#include "protocol/json_object.h"
#include "protocol/server_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "protocol/json_grammar.h"
#include "support/bad_json_documents.h"

namespace velmora {
namespace {

// None of these types can be copied, so any change that makes one copyable breaks the build here.
static_assert(!std::is_copy_constructible_v<JsonValue> && !std::is_copy_assignable_v<JsonObject>
              && !std::is_copy_constructible_v<JsonArray> && !std::is_copy_constructible_v<ServerReply>);

TEST(JsonValue, ReadsEveryKindByTheValueToTextRule)
{
    JsonObject doc;
    ASSERT_TRUE(doc.parse(R"({"s":"abc","t":true,"f":false,"n":null,"i":-5,"zero":0,"big":3000000000,)"
                          R"("neg":-3000000000,"umax":18446744073709551615,"r":0.25,"e":1e20,"whole":2.0,)"
                          R"("o":{"b":1,"a":[1,"x"]},"arr":[],"cn":"\u51a0\u519b","raw":"冠军"})"));
    struct Case {
        const char* key;
        const char* text;
        ValueKind kind;
    };
    const Case cases[] = {
        {"s", "abc", ValueKind::String},
        {"t", "true", ValueKind::Boolean},
        {"f", "", ValueKind::Boolean},
        {"n", "", ValueKind::Null},
        {"i", "-5", ValueKind::Int32},
        {"zero", "0", ValueKind::Int32},
        {"big", "3000000000", ValueKind::Int64},
        {"neg", "-3000000000", ValueKind::Int64},
        {"umax", "-1", ValueKind::UInt64},
        {"r", "0.25", ValueKind::Real},
        {"e", "1e+20", ValueKind::Real},
        {"whole", "2", ValueKind::Real},
        {"o", R"({"a":[1,"x"],"b":1})", ValueKind::Object},
        {"arr", "[]", ValueKind::Array},
        {"cn", "冠军", ValueKind::String},
        {"raw", "冠军", ValueKind::String},
        {"missing", "", ValueKind::None},
    };
    for (const Case& c : cases) {
        // The kind is set before the call, so the test only passes if getText writes the kind
        // itself.
        ValueKind kind = ValueKind::None;
        EXPECT_EQ(doc.getText(c.key, kind), c.text) << c.key;
        EXPECT_EQ(kind, c.kind) << c.key;
    }
}

TEST(JsonValue, MemberTextOfAnObjectParsesAgain)
{
    JsonObject outer;
    ASSERT_TRUE(outer.parse(R"({"inner":{"drawurl":"http://h/","n":[1,2]}})"));
    JsonObject inner;
    // The compact text of a member object parses as a document of its own.
    ASSERT_TRUE(inner.parse(outer.getText("inner")));
    EXPECT_EQ(inner.getText("drawurl"), "http://h/");
    EXPECT_EQ(inner.getText("n"), "[1,2]");
}

TEST(JsonValue, FailedParseHoldsNoValue)
{
    for (const char* text : {"", "   ", "{", "{} x", "nope", "{'a':1}", "{\"a\":1,}", "[1,2"}) {
        JsonObject doc;
        // A good parse first, so the test shows that a failed parse drops the value that was there
        // before.
        ASSERT_TRUE(doc.parse(R"({"a":"1"})"));
        EXPECT_FALSE(doc.parse(text)) << text;
        EXPECT_FALSE(doc.hasValue()) << text;
        EXPECT_EQ(doc.kind(), ValueKind::None) << text;
        EXPECT_EQ(doc.toText(), "") << text;
        // Starting from Null shows that a missing value sets the kind to None.
        ValueKind kind = ValueKind::Null;
        EXPECT_EQ(doc.getText("a", kind), "") << text;
        EXPECT_EQ(kind, ValueKind::None) << text;
    }
}

TEST(JsonValue, WhatTheGrammarRefusesIsNeverRead)
{
    const std::string reply = R"({"errcode":"0","msg":"","data":"x"})";
    JsonObject doc;
    ASSERT_TRUE(doc.parse(reply));
    for (const auto& bad : testing::badJsonDocuments(reply)) {
        EXPECT_FALSE(doc.parse(bad.text)) << bad.what;
        EXPECT_FALSE(doc.hasValue()) << bad.what;
    }
}

TEST(JsonGrammar, TakesEveryFormTheGrammarAllows)
{
    for (const char* text : {"0", "-0", "1.5e-3", "2E+10", "-12.25", "\"\"", "\"\\u00e9\\n\\/\"", "[]",
                             "\"\\uD83D\\uDE00\\ud83d\\ude00\"",
                             " \t\r\n{ \"a\" : [ 1 , { } , null , true , false ] } \n", "\"冠军\""}) {
        // Scalars, empty strings and arrays are allowed at the root, as are escaped surrogate
        // pairs and whitespace around values.
        EXPECT_TRUE(isStrictJsonText(text)) << text;
    }
    // A string may carry an escaped NUL; only a raw one is refused.
    EXPECT_TRUE(isStrictJsonText(R"({"s":"a\u0000b"})"));
    EXPECT_FALSE(isStrictJsonText(""));
    EXPECT_FALSE(isStrictJsonText("   "));
    // The second argument caps nesting: three levels pass and four fail.
    EXPECT_TRUE(isStrictJsonText("[[[1]]]", 3));
    EXPECT_FALSE(isStrictJsonText("[[[[1]]]]", 3));
}

TEST(JsonValue, AnyValueMayStandAtTheRoot)
{
    JsonValue value;
    for (const char* text : {"null", "0", "\"x\"", "[]", "true"}) {
        EXPECT_TRUE(value.parse(text)) << text;
        EXPECT_EQ(value.toText(), text);
    }
}

TEST(JsonValue, DeepNestingFailsInsteadOfCrashing)
{
    JsonValue value;
    EXPECT_FALSE(value.parse(std::string(100000, '[')));
    // Even balanced nesting 5000 deep fails, so the failure comes from depth and not from unclosed
    // brackets.
    EXPECT_FALSE(value.parse(std::string(5000, '[') + std::string(5000, ']')));
}

TEST(JsonValue, ResetGivesAnEmptyContainerThatWritesCompactly)
{
    JsonObject object;
    JsonArray array;
    EXPECT_EQ(object.toText(), "");
    // A default container holds no value, so it writes as empty text and refuses writes until
    // reset.
    EXPECT_FALSE(object.set("a", "1"));
    EXPECT_FALSE(array.add("1"));

    ASSERT_TRUE(object.reset());
    ASSERT_TRUE(array.reset());
    EXPECT_EQ(object.toText(), "{}");
    EXPECT_EQ(array.toText(), "[]");

    // An empty array can be set as a child once it has been reset.
    ASSERT_TRUE(object.setChild("param", array));
    EXPECT_EQ(object.toText(), R"({"param":[]})");

    ASSERT_TRUE(array.add(""));
    ASSERT_TRUE(array.add("50"));
    ASSERT_TRUE(object.set("rand", "7"));
    ASSERT_TRUE(object.set("name", "冠军 \"单双\"\r\n"));
    // Setting the same key again replaces the child; the output shows keys sorted and quotes and
    // CR/LF escaped.
    ASSERT_TRUE(object.setChild("param", array));
    EXPECT_EQ(object.toText(), R"({"name":"冠军 \"单双\"\r\n","param":["","50"],"rand":"7"})");

    ASSERT_TRUE(object.set("rand", "8"));
    EXPECT_EQ(object.getText("rand"), "8");
    ASSERT_TRUE(object.reset());
    EXPECT_EQ(object.toText(), "{}");
}

TEST(JsonValue, WritesIntoTheWrongKindAreRefused)
{
    JsonObject object;
    // Parsing does not enforce the container's kind, but writes of the wrong kind are refused and
    // leave the value as it was.
    ASSERT_TRUE(object.parse("[1]"));
    EXPECT_FALSE(object.set("a", "x"));
    EXPECT_EQ(object.getText("a"), "");
    EXPECT_EQ(object.toText(), "[1]");

    JsonArray array;
    ASSERT_TRUE(array.parse(R"({"a":1})"));
    EXPECT_FALSE(array.add("x"));
    EXPECT_EQ(array.toText(), R"({"a":1})");

    JsonObject target;
    target.reset();
    JsonArray empty;
    // A child with no value is refused.
    EXPECT_FALSE(target.setChild("p", empty));
}

TEST(JsonValue, TextsKeepEmbeddedZeroBytes)
{
    JsonObject doc;
    ASSERT_TRUE(doc.parse(R"({"z":"a\u0000b"})"));
    // An escaped NUL stays as a real zero byte in the text.
    EXPECT_EQ(doc.getText("z"), std::string("a\0b", 3));
}

// Every string a document holds is UTF-8, so its compact text parses again:
// an escaped surrogate pair is one character, a lone surrogate no text.
TEST(JsonValue, CompactTextParsesAgain)
{
    struct Case {
        const char* text;
        const char* compact;
    };
    // A surrogate pair becomes one four-byte UTF-8 character; a control character stays escaped,
    // and a tab is written as \t.
    const Case cases[] = {
        {R"({"s":"\uD83D\ude00","n":"\u0041\u00e9\u51a0"})", "{\"n\":\"Aé冠\",\"s\":\"😀\"}"},
        {R"({"z":"a\u0000b","c":"\u001f\t"})", R"({"c":"\u001f\t","z":"a\u0000b"})"},
        {R"(["冠军",{"k\uDBFF\uDFFF":1}])", "[\"冠军\",{\"k\xF4\x8F\xBF\xBF\":1}]"},
    };
    for (const Case& c : cases) {
        JsonValue doc;
        ASSERT_TRUE(doc.parse(c.text)) << c.text;
        EXPECT_EQ(doc.toText(), c.compact) << c.text;
        JsonValue again;
        ASSERT_TRUE(again.parse(doc.toText())) << c.text;
        EXPECT_EQ(again.toText(), c.compact) << c.text;
    }
    JsonValue lone;
    // A lone low surrogate cannot become UTF-8, so the whole parse fails.
    EXPECT_FALSE(lone.parse(R"({"dF1\uDFFF":"u"})"));
}

TEST(ServerReply, ErrcodeAsNumberReadsLikeTheString)
{
    ServerReply reply;
    ASSERT_TRUE(reply.parse(R"({"errcode":0,"msg":"好"})"));
    // A numeric errcode reads as the same text as a string one, and a missing msg reads as empty.
    EXPECT_EQ(reply.errorCode(), "0");
    EXPECT_EQ(reply.message(), "好");
    ASSERT_TRUE(reply.parse(R"({"errcode":"0"})"));
    EXPECT_EQ(reply.errorCode(), "0");
    EXPECT_EQ(reply.message(), "");
}

}  // namespace
}  // namespace velmora
