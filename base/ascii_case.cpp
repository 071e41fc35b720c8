/*
 * Compare text while ignoring the case of the letters A to Z only; a length mismatch fails at
 * once, and any other byte must match exactly.
 */
#include "base/ascii_case.h"

namespace velmora {

char asciiLower(char c)
{
    // Bytes outside 'A' to 'Z', negative chars from UTF-8 included, are returned unchanged.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace velmora
