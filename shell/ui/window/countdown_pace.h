#pragma once

#include <cstdint>

namespace velmora::ui {

// The countdown counts whole seconds of the wall clock, and a poll falls due
// on one too, so nothing the logic shows or does changes between two of them.
// The window's timer therefore wakes just after each whole second (the
// countdown then turns with the clock, and with the web page beside it) and
// hands the logic the three ticks of 100 ms it acts on.
inline constexpr int kCountdownTicksPerWake = 3;
// How late after the second the timer wakes, so that it reads the new one.
inline constexpr int kCountdownWakeAfterSecondMs = 2;

// Milliseconds from nowMs (since the epoch) to the next wake: between 1 and
// 1000.
constexpr int msToCountdownWake(std::int64_t nowMs)
{
    const int intoSecond = static_cast<int>(((nowMs % 1000) + 1000) % 1000);
    const int delay = 1000 - intoSecond + kCountdownWakeAfterSecondMs;
    return delay > 1000 ? delay - 1000 : delay;
}

}  // namespace velmora::ui
