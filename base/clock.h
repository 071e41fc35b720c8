#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// A date and time of day on the computer's local clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// Every reading of time goes through here: the wall clock, a monotonic count
// for spacing and timeouts, and the computer's time zone. systemClock() is the
// computer's; tests move a fake one.
class Clock {
public:
    virtual ~Clock();

    // Unix seconds, UTC.
    virtual std::int64_t unixNowSeconds() const = 0;
    // Milliseconds since some fixed start; never goes back.
    virtual std::int64_t steadyMilliseconds() const = 0;
    // Unix seconds of a local date-time; none when it does not exist.
    virtual std::optional<std::int64_t> localToUnix(const LocalDateTime& local) const = 0;
    // The local date-time of Unix seconds.
    virtual LocalDateTime unixToLocal(std::int64_t unixSeconds) const = 0;

    // The steady count as a 32-bit value that wraps, as a tick count does.
    std::int32_t tickCount() const;
    LocalDateTime localNow() const;
};

// The computer's clock and time zone.
Clock& systemClock();

// "YYYY-MM-DD HH:MM:SS", as draw times are written.
std::string dateTimeText(const LocalDateTime& local);

}  // namespace velmora
