/*
 * Builds labelled malformed JSON texts from one valid object, so that client and server tests can
 * run every case through their readers and name the failing one by its label.
 */
#pragma once

#include <string>
#include <vector>

namespace velmora::testing {

struct BadJsonDocument {
    const char* what;
    std::string text;
};

// A valid JSON object spoiled in every way the JSON grammar refuses and a
// lenient reader might still accept. `object` is a valid object text ending
// in '}'; each document changes it in one place. The client and the server
// both must refuse every one of them.
inline std::vector<BadJsonDocument> badJsonDocuments(const std::string& object)
{
    // Drops the closing brace: for {"a":1}, open is {"a":1 and member("n:1") yields {"a":1,n:1}.
    const std::string open = object.substr(0, object.size() - 1);
    // open is captured by reference, and the lambda is used only while the list below is built.
    const auto member = [&open](const std::string& text) { return open + "," + text + "}"; };
    // The raw control character entry splits its literal so that the 'b' is not read as part of
    // the \x01 escape; the cases for trailing commas, comments and text after the document are
    // built from open or object directly.
    return {
        {"a plus sign", member(R"("n":+1)")},
        {"a leading zero", member(R"("n":012)")},
        {"a point without decimals", member(R"("n":1.)")},
        {"a point without an integer part", member(R"("n":-.5)")},
        {"an exponent without digits", member(R"("n":1e)")},
        {"a lone minus", member(R"("n":-)")},
        {"a hexadecimal number", member(R"("n":0x10)")},
        {"NaN", member(R"("n":NaN)")},
        {"Infinity", member(R"("n":-Infinity)")},
        {"a raw control character", member("\"s\":\"a\x01" "b\"")},
        {"a raw tab", member("\"s\":\"a\tb\"")},
        {"a raw line break", member("\"s\":\"a\nb\"")},
        {"a bad escape", member(R"("s":"\x41")")},
        {"a short unicode escape", member(R"("s":"\u12")")},
        {"bytes that are not UTF-8", member("\"s\":\"\xC3\x28\"")},
        {"an overlong UTF-8 form", member("\"s\":\"\xC0\xAF\"")},
        {"a lone low surrogate", member(R"("s":"\uDFFF")")},
        {"a lone high surrogate", member(R"("s":"\ud800")")},
        {"a high surrogate before another escape", member(R"("s":"\uD800\u0041")")},
        {"a high surrogate before a character", member(R"("s":"\uD800x")")},
        {"a surrogate pair the wrong way round", member(R"("s":"\uDC00\uD800")")},
        {"a lone surrogate in a name", member(R"("dF1\uDFFF":"u")")},
        {"a single-quoted string", member(R"('s':'v')")},
        {"a trailing comma", open + ",}"},
        {"a block comment", "/* c */" + object},
        {"a line comment", object + "// c\n"},
        {"a comment inside", open + "/*c*/}"},
        {"text after the document", object + "x"},
        {"a second document", object + object},
        {"a NUL after the document", object + std::string(1, '\0')},
        {"a NUL and more after the document", object + std::string(1, '\0') + "{}"},
        {"a byte-order mark", "\xEF\xBB\xBF" + object},
        {"an unquoted name", member("n:1")},
        {"a missing colon", member(R"("n" 1)")},
        {"true in capitals", member(R"("b":True)")},
    };
}

}  // namespace velmora::testing
