/*
 * Calendar arithmetic on proleptic Gregorian dates counted in days from 1970-01-01, together with
 * checks on date and time fields and their conversion to a local Unix time.
 */
#include "base/calendar.h"

#include <ctime>

namespace velmora {

std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // The year is counted from March, so February's leap day falls at the end of a year: January
    // and February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Worked example: 1970-01-01 gives year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
    // 135080, and so returns 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days)
{
    // The inverse of daysFromCivil: 0 gives era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
    // monthIndex 10, and so 1970-01-01.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, int(dayOfYear - (153 * monthIndex + 2) / 5 + 1)};
}

int daysInMonth(std::int64_t year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Because && short-circuits, isValidDateTime calls this only with a month from 1 to 12.
    return month == 2 && leap ? 29 : days[month - 1];
}

bool isValidDateTime(std::int64_t year, int month, int day, int hour, int minute, int second)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 && hour <= 23
        && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<std::int64_t> localDateTimeToUnix(int year, int month, int day, int hour, int minute, int second)
{
    if (!isValidDateTime(year, month, day, hour, minute, second)) {
        return std::nullopt;
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 lets mktime decide from the local zone whether daylight saving time applies.
    fields.tm_isdst = -1;
    const std::time_t result = std::mktime(&fields);
    // The fields were validated beforehand, so mktime does not roll them over; a result of -1 is
    // taken as a failure.
    if (result == std::time_t(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(result);
}

}  // namespace velmora
