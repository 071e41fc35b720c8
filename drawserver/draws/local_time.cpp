/*
 * Converts between Unix seconds and fixed-width local date-time text through the system clock.
 * Parsing checks the separators at fixed character positions, reads each field as digits, and
 * leaves the conversion of those fields to the clock.
 */
#include "drawserver/draws/local_time.h"

#include "base/clock.h"

namespace velmora::drawserver {
namespace {

// Reads exactly `digits` decimal digits starting at `at`, and rejects the text on any non-digit.
// Bounds are not tested here, so the caller must have checked the text's length first.
bool readNumber(std::string_view text, std::size_t at, std::size_t digits, int& out)
{
    out = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string localTimeText(std::int64_t unixSeconds)
{
    return dateTimeText(systemClock().unixToLocal(unixSeconds));
}

std::optional<std::int64_t> parseLocalTime(std::string_view text)
{
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':'
        || text[16] != ':') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, 0, 4, year) || !readNumber(text, 5, 2, month) || !readNumber(text, 8, 2, day)
        || !readNumber(text, 11, 2, hour) || !readNumber(text, 14, 2, minute) || !readNumber(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Years before 1970 are refused here. Month, day and time ranges are not checked here; they go
    // unchecked to localToUnix.
    if (year < 1970) {
        return std::nullopt;
    }
    return systemClock().localToUnix({year, month, day, hour, minute, second});
}

}  // namespace velmora::drawserver
