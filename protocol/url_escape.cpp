/*
 * Percent-encodes each byte outside the unreserved set and decodes such escapes back, byte by
 * byte, without looking at UTF-8 sequences.
 */
#include "protocol/url_escape.h"

#include <cstdint>

#include "base/hex.h"

namespace velmora {
namespace {

bool isKept(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

}  // namespace

std::string urlEscape(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Reserves room for the worst case, where every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (isKept(c)) {
            out.push_back(c);
            continue;
        }
        // The unsigned cast keeps bytes of 0x80 and above in range as digit indexes: 0xE4 becomes
        // "%E4".
        const auto b = std::uint8_t(c);
        out.push_back('%');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::optional<std::string> urlUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two characters must follow the "%". For "a%41", i is 1 and i + 2 is 3, which is below
        // the size 4; a trailing "%" or "%4" is refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = hexDigitValue(text[i + 1]);
        const int lo = hexDigitValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // For example, "%4A" gives 4 × 16 + 10 = 74, the byte 'J'. A "+" is not turned into a
        // blank here.
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    return out;
}

}  // namespace velmora
