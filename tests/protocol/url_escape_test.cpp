/*
 * Tests urlEscape and urlUnescape. urlEscape keeps only ASCII letters, digits and - . _ ~ and
 * writes every other byte as % followed by two upper-case hex digits. urlUnescape restores every
 * byte, accepts lower-case hex and returns a falsy result for a truncated or non-hex escape.
 */
#include "protocol/url_escape.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace velmora {
namespace {

TEST(UrlEscape, KeepsOnlyLettersDigitsAndFourMarks)
{
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        // std::isalnum takes the byte as an int in 0..255, never a negative char.
        const bool kept = std::isalnum(b) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
        const std::string escaped = urlEscape(std::string(1, c));
        // The b < 128 test makes bytes above 127 expected as escapes even if the locale's isalnum
        // accepts them.
        if (kept && b < 128) {
            EXPECT_EQ(escaped, std::string(1, c)) << b;
        } else {
            char expected[4];
            // "%%%02X" prints a literal % and then two upper-case hex digits; the four-byte buffer
            // holds those three characters and the NUL.
            std::snprintf(expected, sizeof expected, "%%%02X", b);
            EXPECT_EQ(escaped, expected) << b;
        }
    }
}

TEST(UrlEscape, EscapesARequestToPureAscii)
{
    // The multi-byte character is escaped byte by byte, three escapes for its three UTF-8 bytes.
    EXPECT_EQ(urlEscape(R"({"a":"冠 %#?/&=+"})"), "%7B%22a%22%3A%22%E5%86%A0%20%25%23%3F%2F%26%3D%2B%22%7D");
    EXPECT_EQ(urlEscape("Az09-._~"), "Az09-._~");
    EXPECT_EQ(urlEscape(""), "");
}

TEST(UrlEscape, UnescapeRestoresEveryByteAndRejectsBrokenEscapes)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(char(b));
    }
    // The round trip covers all 256 byte values, the NUL included.
    EXPECT_EQ(urlUnescape(urlEscape(all)), all);
    EXPECT_EQ(urlUnescape("%e5%86%a0x"), "冠x");
    // A lone %, a single hex digit, a non-hex digit and %% all fail instead of passing through.
    for (const char* broken : {"%", "%4", "a%G1", "%%"}) {
        EXPECT_FALSE(urlUnescape(broken)) << broken;
    }
}

}  // namespace
}  // namespace velmora
