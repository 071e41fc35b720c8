#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/draw_record.h"

namespace velmora {

class Clock;

// The countdown to the coming draw and the pace of the polls for it. The
// clock holds no connection: the poll itself runs on the draw feed, and its
// answer comes back through accept().
class DrawClock {
public:
    explicit DrawClock(const Clock& clock);

    // formatCountdown of the seconds left until the coming draw.
    std::string countdownText();
    // True when a poll may go out now: the coming draw is due, no poll is
    // under way and 6 seconds have passed since the last one ended.
    bool pollDue();
    // A poll goes out.
    void pollStarted();
    // The poll's answer (or its failure) is in; the spacing counts from now.
    void pollFinished();
    // Takes a newest-draw pair: true when its draw differs from the one the
    // clock holds; the clock then holds a copy and counts down to the coming
    // draw.
    bool accept(const LatestDraws& pair);

    const LatestDraws& current() const { return m_current; }
    std::int64_t nextDrawTime() const { return m_nextDrawTime; }
    std::int64_t lastPollTime() const { return m_lastPollTime; }
    bool pollInProgress() const { return m_pollInProgress; }

private:
    const Clock& m_clock;
    LatestDraws m_current;
    std::int64_t m_nextDrawTime = 0;
    std::int64_t m_lastPollTime = 0;
    bool m_pollInProgress = false;
};

// "mm：ss" with a full-width colon, minutes not capped; empty below 0.
std::string formatCountdown(std::int32_t seconds);

// Unix seconds of a local date-time text "YYYY-MM-DD HH:MM[:SS]" (also with
// "/" between the date parts or "T" before the time); none when the text
// cannot be read or names no existing time.
std::optional<std::int64_t> localTimeToUnix(const Clock& clock, std::string_view dateTime);

}  // namespace velmora
