/*
 * Tracks when the coming draw is due and paces polls for it: accept stores each new draw pair and
 * parses its coming draw time, countdownText shows the seconds left, and pollDue allows a poll
 * only after that time, with none running and six seconds past the time pollStarted or
 * pollFinished last stamped.
 */
#include "shell/draw_clock.h"

#include <cctype>

#include "base/text_value.h"
#include "base/clock.h"

namespace velmora {

namespace {

constexpr std::int64_t kPollSpacingSeconds = 6;

std::string twoDigits(std::int32_t value)
{
    std::string text = std::to_string(value);
    // One digit is padded: 5 gives "05", while 123 stays "123".
    return value < 10 ? "0" + text : text;
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Reads at most maxDigits digits and fails below minDigits; digits read stay consumed even on
    // failure.
    bool number(int minDigits, int maxDigits, int& value)
    {
        int digits = 0;
        value = 0;
        while (m_pos < m_text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++digits;
        }
        return digits >= minDigits;
    }
    bool oneOf(std::string_view characters)
    {
        if (m_pos < m_text.size() && characters.find(m_text[m_pos]) != std::string_view::npos) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }
    bool atEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

DrawClock::DrawClock(const Clock& clock) : m_clock(clock) {}

std::string DrawClock::countdownText()
{
    return formatCountdown(low32(m_nextDrawTime - m_clock.unixNowSeconds()));
}

bool DrawClock::pollDue()
{
    const std::int64_t now = m_clock.unixNowSeconds();
    // m_nextDrawTime starts at 0, so before any draw is accepted only the spacing and the running
    // flag hold polls back.
    return !m_pollInProgress && now >= m_lastPollTime + kPollSpacingSeconds && now >= m_nextDrawTime;
}

void DrawClock::pollStarted()
{
    m_lastPollTime = m_clock.unixNowSeconds();
    m_pollInProgress = true;
}

void DrawClock::pollFinished()
{
    m_lastPollTime = m_clock.unixNowSeconds();
    m_pollInProgress = false;
}

bool DrawClock::accept(const LatestDraws& pair)
{
    // Only the period is compared, so a pair repeating the held period is ignored whatever its
    // other fields say.
    if (pair.current.period == m_current.current.period) {
        return false;
    }
    m_current = pair;
    // A coming draw time that cannot be read counts as already past, so the
    // poll goes on every 6 seconds until a readable answer arrives.
    m_nextDrawTime = localTimeToUnix(m_clock, pair.next.drawTime).value_or(0);
    return true;
}

std::string formatCountdown(std::int32_t seconds)
{
    if (seconds < 0) {
        return {};
    }
    // Minutes are not capped: 3725 seconds give "62：05".
    return twoDigits(seconds / 60) + "：" + twoDigits(seconds % 60);
}

std::optional<std::int64_t> localTimeToUnix(const Clock& clock, std::string_view dateTime)
{
    Reader reader(dateTime);
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    reader.skipBlanks();
    if (!reader.number(4, 4, year) || !reader.oneOf("-/") || !reader.number(1, 2, month) || !reader.oneOf("-/")
        || !reader.number(1, 2, day)) {
        return std::nullopt;
    }
    if (!reader.oneOf(" T")) {
        return std::nullopt;
    }
    reader.skipBlanks();
    if (!reader.number(1, 2, hour) || !reader.oneOf(":") || !reader.number(2, 2, minute)) {
        return std::nullopt;
    }
    // Seconds are optional and stay 0; a colon after the minutes must be followed by exactly two
    // digits.
    if (reader.oneOf(":") && !reader.number(2, 2, second)) {
        return std::nullopt;
    }
    reader.skipBlanks();
    // Day 31 passes here for any month; hour 24 or minute 60 does not.
    if (!reader.atEnd() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59
        || second > 59) {
        return std::nullopt;
    }
    return clock.localToUnix({year, month, day, hour, minute, second});
}

}  // namespace velmora
