#include "base/version_number.h"

#include <charconv>
#include <system_error>

#include "base/text_value.h"

namespace velmora {

float versionNumber(std::string_view text)
{
    const auto [negative, rest] = splitLeadingSign(text);
    // Only digits and a decimal point count; "inf" or "nan" read as 0.
    if (rest.empty() || (rest[0] != '.' && (rest[0] < '0' || rest[0] > '9'))) {
        return 0;
    }
    float value = 0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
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
