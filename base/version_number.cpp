/*
 * Reads a version as one float through std::from_chars, so versions compare as decimal numbers
 * rather than part by part.
 */
#include "base/version_number.h"

#include <charconv>
#include <system_error>

namespace velmora {

float versionNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits and a decimal point count; "inf" or "nan" read as 0.
    if (i == text.size() || (text[i] != '.' && (text[i] < '0' || text[i] > '9'))) {
        return 0;
    }
    float value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // A value out of float range also reads as 0.
    if (result.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

bool isNewerVersion(std::string_view newest, std::string_view current)
{
    return versionNumber(newest) > versionNumber(current);
}

}  // namespace velmora
