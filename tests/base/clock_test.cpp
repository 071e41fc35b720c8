/*
 * Checks the calendar arithmetic and both clocks. Day numbers and civil dates must convert into
 * each other exactly. A fake clock must turn local times into Unix seconds and back under a fixed
 * offset, refuse dates that do not exist, and wrap its tick count at 32 bits. The system clock
 * must agree with the C library's local calendar and current time.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "base/calendar.h"
#include "support/fake_clock.h"

namespace velmora::testing {
namespace {

TEST(Calendar, CivilFromDaysUndoesDaysFromCivil)
{
    // Every day from 1900 to 2100, leap days and century years among them.
    for (std::int64_t days = daysFromCivil(1900, 1, 1); days <= daysFromCivil(2100, 12, 31); ++days) {
        const CivilDate date = civilFromDays(days);
        ASSERT_EQ(daysFromCivil(date.year, date.month, date.day), days);
        // A round trip alone would also pass for two matching mistakes, so each date is also
        // checked to fall inside its own month.
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, daysInMonth(date.year, date.month));
    }
}

TEST(FakeClock, LocalTimeFollowsTheOffsetBothWays)
{
    struct Case {
        std::int64_t offset;
        LocalDateTime local;
    };
    // Offsets of zero, east and west, with a leap day at its last second and the first of March
    // after the leap day of 2000, a century year that is a leap year.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {8 * 3600, {2024, 2, 29, 23, 59, 59}},
        {-5 * 3600, {2000, 3, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        clock.utcOffsetSeconds = c.offset;
        const auto unix = clock.localToUnix(c.local);
        ASSERT_TRUE(unix.has_value());
        EXPECT_EQ(clock.unixToLocal(*unix), c.local);
    }
}

TEST(FakeClock, RefusesADayThatDoesNotExist)
{
    FakeClock clock;
    // 29 February in a year that is not a leap year and 31 April do not exist; each must give no
    // value at all rather than rolling over into the next month.
    EXPECT_FALSE(clock.localToUnix({2023, 2, 29, 12, 0, 0}).has_value());
    EXPECT_FALSE(clock.localToUnix({2024, 4, 31, 12, 0, 0}).has_value());
}

TEST(FakeClock, TickCountWrapsAt32Bits)
{
    FakeClock clock;
    // 2^32 + 5 ms: only the low 32 bits, 5, show in the tick count; advance(1) is then expected to
    // move the tick count by 1000.
    clock.steadyMs = (std::int64_t(1) << 32) + 5;
    EXPECT_EQ(clock.tickCount(), 5);
    clock.advance(1);
    EXPECT_EQ(clock.tickCount(), 1005);
}

TEST(SystemClock, LocalTimeAgreesWithTheSystemCalendar)
{
    const Clock& clock = systemClock();
    const auto unixSeconds = clock.localToUnix({2024, 5, 1, 12, 34, 56});
    ASSERT_TRUE(unixSeconds.has_value());
    const std::time_t t = static_cast<std::time_t>(*unixSeconds);
    const std::tm local = *std::localtime(&t);
    // tm_year counts from 1900 and tm_mon from zero, so 124 and 4 stand for 2024 and May.
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 4);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 34);
    EXPECT_EQ(local.tm_sec, 56);
    EXPECT_EQ(clock.unixToLocal(*unixSeconds), (LocalDateTime{2024, 5, 1, 12, 34, 56}));

    EXPECT_FALSE(clock.localToUnix({2023, 2, 29, 0, 0, 0}).has_value());
    EXPECT_FALSE(clock.localToUnix({2024, 4, 31, 0, 0, 0}).has_value());
}

TEST(SystemClock, NowIsTheSystemTime)
{
    // The clock's reading must lie between two readings of time() taken just before and just after
    // it.
    const auto before = std::time(nullptr);
    const auto now = systemClock().unixNowSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

}  // namespace
}  // namespace velmora::testing
