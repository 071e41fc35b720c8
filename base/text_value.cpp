/*
 * Reads and writes the decimal texts that carry numbers and periods. splitLeadingSign strips
 * blanks and one sign, integerValue builds a saturating 64-bit value from the digits after it, and
 * periodAfter adds an offset with an overflow check before writing the sum back as text.
 */
#include "base/text_value.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace velmora {

LeadingSign splitLeadingSign(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    LeadingSign sign;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign.negative = text[i] == '-';
        ++i;
    }
    sign.rest = text.substr(i);
    return sign;
}

std::int64_t integerValue(std::string_view text)
{
    const auto [negative, digits] = splitLeadingSign(text);
    constexpr std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t value = 0;
    std::size_t i = 0;
    // Eighteen digits never pass the limit, so they need no check.
    const std::size_t unchecked = std::min<std::size_t>(digits.size(), 18);
    // Reading stops at the first non-digit, so "12ab" gives 12 and "ab" gives 0.
    for (; i < unchecked && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        value = value * 10 + std::uint64_t(digits[i] - '0');
    }
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        const auto digit = std::uint64_t(digits[i] - '0');
        // Checked before the multiplication, which could wrap past 2^64.
        if (value > (limit - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        }
        value = value * 10 + digit;
    }
    // value never exceeds INT64_MAX here, so the negation cannot overflow; "-9223372036854775808"
    // reaches INT64_MIN through the saturation branch.
    return negative ? -std::int64_t(value) : std::int64_t(value);
}

std::int32_t low32(std::int64_t value)
{
    // Keeps the low 32 bits, so 4294967297 gives 1 and 2147483648 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t integerValue32(std::string_view text)
{
    return low32(integerValue(text));
}

std::string numberText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

std::string numberText(std::int64_t value)
{
    return std::to_string(value);
}

void appendNumberText(std::string& out, std::int64_t value)
{
    // Twenty-four characters hold any int64; the longest, INT64_MIN, needs twenty.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

std::string periodAfter(std::string_view period, std::int64_t k)
{
    const std::int64_t base = integerValue(period);
    std::int64_t sum = 0;
    // A sum beyond the int64 range is clamped to the end that k pushes toward.
    if (__builtin_add_overflow(base, k, &sum)) {
        sum = k < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return numberText(sum);
}

}  // namespace velmora
