/*
 * Converts between the fake's unix seconds and local date-times, with local time taken as UTC plus
 * utcOffsetSeconds.
 */
#include "support/fake_clock.h"

#include "base/calendar.h"

namespace velmora::testing {

std::optional<std::int64_t> FakeClock::localToUnix(const LocalDateTime& local) const
{
    if (!isValidDateTime(local.year, local.month, local.day, local.hour, local.minute, local.second)) {
        return std::nullopt;
    }
    // Days since the epoch times 86400 plus the time of day, minus the offset to get back to UTC.
    return daysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600 + local.minute * 60
        + local.second - utcOffsetSeconds;
}

LocalDateTime FakeClock::unixToLocal(std::int64_t unixSeconds) const
{
    const std::int64_t local = unixSeconds + utcOffsetSeconds;
    std::int64_t days = local / 86400;
    std::int64_t seconds = local % 86400;
    // Division truncates toward zero: a local time of -1 gives days 0 and seconds -1, which
    // becomes day -1 at 86399, that is 23:59:59.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    return {int(date.year), date.month, date.day, int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
}

}  // namespace velmora::testing
