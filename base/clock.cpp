/*
 * Implements the clock interface with the standard library's system and steady clocks and the C
 * library's local-time conversion, behind one shared instance returned by systemClock(). tickCount
 * and localNow are built only from the virtual readings, so a fake clock that overrides those four
 * readings gets them too. dateTimeText formats a local date-time without reading any clock.
 */
#include "base/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/calendar.h"

namespace velmora {

namespace {

class SystemClock final : public Clock {
public:
    std::int64_t unixNowSeconds() const override
    {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }

    std::int64_t steadyMilliseconds() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    std::optional<std::int64_t> localToUnix(const LocalDateTime& local) const override
    {
        // A day that does not exist (30 February) is not a time, although
        // mktime would move it into the next month.
        return localDateTimeToUnix(local.year, local.month, local.day, local.hour, local.minute, local.second);
    }

    LocalDateTime unixToLocal(std::int64_t unixSeconds) const override
    {
        const std::time_t time = static_cast<std::time_t>(unixSeconds);
        std::tm parts{};
#ifdef _WIN32
        // The Windows and POSIX forms take their arguments in opposite order, and both fill the
        // caller's struct rather than a shared static one.
        localtime_s(&parts, &time);
#else
        localtime_r(&time, &parts);
#endif
        // The broken-down fields count years from 1900 and months from 0, hence the additions.
        return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
    }
};

}  // namespace

Clock::~Clock() = default;

std::int32_t Clock::tickCount() const
{
    // Going through unsigned keeps the low 32 bits: 3000000000 ms gives -1294967296, and 2^32+100
    // ms gives 100, so only differences between readings stay meaningful across a wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(steadyMilliseconds()));
}

LocalDateTime Clock::localNow() const
{
    return unixToLocal(unixNowSeconds());
}

Clock& systemClock()
{
    // Function-local static: built on the first call and shared by every later one.
    static SystemClock clock;
    return clock;
}

std::string dateTimeText(const LocalDateTime& local)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                  local.minute, local.second);
    return text;
}

}  // namespace velmora
