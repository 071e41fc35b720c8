/*
 * Converts bytes to two hex digits each and back through hexDigitValue; hexDecode is lenient, so
 * isStrictHex is the check to run first when only exact digits may pass.
 */
#include "base/hex.h"

#include <cstdint>

namespace velmora {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

namespace {

std::string encode(std::string_view bytes, const char (&digits)[17])
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = std::uint8_t(c);
        // The high four bits pick the first digit, so byte 0x5E gives '5' then 'E' (or 'e' from
        // lowerHex).
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

}  // namespace

std::string hexEncode(std::string_view bytes)
{
    return encode(bytes, "0123456789ABCDEF");
}

std::string lowerHex(std::string_view bytes)
{
    return encode(bytes, "0123456789abcdef");
}

std::string hexDecode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 2 + 1);
    // Steps two characters at a time, so "ABC" gives bytes 0xAB and 0x0C, with the lone 'C' read
    // by itself.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (std::size_t k = i; k < i + 2 && k < text.size(); ++k) {
            const int d = hexDigitValue(text[k]);
            if (d < 0) {
                break;
            }
            value = value * 16 + d;
        }
        bytes.push_back(char(value));
    }
    return bytes;
}

bool isStrictHex(std::string_view text)
{
    // An empty text has an even length and no bad digit, so it passes.
    if (text.size() % 2 != 0) {
        return false;
    }
    for (char c : text) {
        if (hexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora
