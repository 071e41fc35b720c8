#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "base/clock.h"

namespace velmora::testing {

// A clock that stands still until a test moves it. Local time is UTC plus
// utcOffsetSeconds. The two counts may be read by other threads (a server
// under test) while the test moves them.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    explicit FakeClock(std::int64_t unixNow) : now(unixNow) {}

    std::int64_t unixNowSeconds() const override { return now; }
    std::int64_t steadyMilliseconds() const override { return steadyMs; }
    std::optional<std::int64_t> localToUnix(const LocalDateTime& local) const override;
    LocalDateTime unixToLocal(std::int64_t unixSeconds) const override;

    // Moves both the wall clock and the steady count.
    void advance(std::int64_t seconds)
    {
        now += seconds;
        steadyMs += seconds * 1000;
    }
    void advanceMilliseconds(std::int64_t milliseconds) { steadyMs += milliseconds; }
    // The wall clock at a local date-time.
    void setLocalNow(const LocalDateTime& local) { now = localToUnix(local).value_or(now); }

    std::atomic<std::int64_t> now = 1'700'000'000;
    std::atomic<std::int64_t> steadyMs = 0;
    std::int64_t utcOffsetSeconds = 0;
};

}  // namespace velmora::testing
