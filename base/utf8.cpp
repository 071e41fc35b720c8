/*
 * Checks UTF-8 by stepping over one encoded character at a time. Paths go to and from text through
 * std::u8string, so their bytes are taken as UTF-8 whatever the locale's encoding.
 */
#include "base/utf8.h"

namespace velmora {

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The allowed range of the second byte narrows the first byte's
        // cases that would be overlong, surrogates or beyond U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // A stray continuation byte (0x80 to 0xBF) is refused at the final else, as are 0xC0 and
        // 0xC1, which could only start overlong forms, and any byte from 0xF5 up.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // After E0, a second byte below A0 would be overlong; after ED, one above 9F would
            // encode a surrogate.
            if (b == 0xE0) {
                low = 0xA0;
            } else if (b == 0xED) {
                high = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) {
                low = 0x90;
            } else if (b == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        // Checked before any continuation byte is read, so a character cut off at the end is
        // refused without reading past the text.
        if (n - i < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (c < 0x80 || c > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::filesystem::path utf8Path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace velmora
