/*
 * Tests the draw-time helpers and DrawClock against a clock the test moves. formatCountdown turns
 * seconds into minutes and seconds, and localTimeToUnix reads server time text using the clock's
 * UTC offset. DrawClock takes the newest draw pair with accept, works out the next draw time and
 * the countdown from the pending draw's time, and decides through pollDue when a poll may run. The
 * test calls pollStarted and pollFinished around a poll so the clock can allow only one poll at a
 * time and space them out.
 */
#include <gtest/gtest.h>

#include "support/fake_server_access.h"
#include "shell/draw_clock.h"
#include "support/fake_clock.h"

namespace velmora::testing {
namespace {

TEST(FormatCountdown, WritesMinutesAndSecondsWithAFullWidthColon)
{
    const struct {
        std::int32_t seconds;
        const char* text;
    } cases[] = {
        {0, "00：00"}, {9, "00：09"}, {65, "01：05"}, {599, "09：59"}, {3600, "60：00"}, {6000, "100：00"},
        {-1, ""},       {-600, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatCountdown(c.seconds), c.text) << c.seconds;
    }
}

TEST(LocalTimeToUnix, ReadsTheServerFormAsLocalTime)
{
    FakeClock clock;
    clock.utcOffsetSeconds = 8 * 3600;
    // With an offset of 8 hours, local noon is 8 hours earlier in Unix time. Slashes, unpadded
    // fields, missing seconds and a T separator are read too.
    EXPECT_EQ(localTimeToUnix(clock, "2024-05-01 12:00:00"), 1714564800 - 8 * 3600);
    EXPECT_EQ(localTimeToUnix(clock, "2024/5/1 12:00"), 1714564800 - 8 * 3600);
    EXPECT_EQ(localTimeToUnix(clock, "2024-05-01T12:00:07"), 1714564807 - 8 * 3600);
}

TEST(LocalTimeToUnix, UnreadableTextsGiveNone)
{
    FakeClock clock;
    // Empty text, a date alone, an out-of-range month, day, hour or minute, trailing text and a
    // two-digit year all give none.
    for (const char* text : {"", "soon", "2024-05-01", "2024-13-01 12:00:00", "2024-02-30 12:00:00",
                             "2024-05-01 24:00:00", "2024-05-01 12:60:00", "2024-05-01 12:00:00 extra",
                             "24-05-01 12:00:00"}) {
        EXPECT_EQ(localTimeToUnix(clock, text), std::nullopt) << text;
    }
}

class DrawClockTest : public ::testing::Test {
protected:
    DrawClockTest() { clock.now = kNow; }

    // The draw 1001 is out; 1002 comes five minutes later.
    static LatestDraws pair(long long period, const std::string& nextTime = "2023-11-14 22:18:20")
    {
        // The first draw is the one just drawn; the second is the pending one, whose time sets the
        // countdown.
        return LatestDraws{makeDraw(period), makeDraw(period + 1, nextTime)};
    }

    static constexpr std::int64_t kNow = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    FakeClock clock;
    DrawClock drawClock{clock};
};

TEST_F(DrawClockTest, ANewDrawMovesTheCountdownToTheComingOne)
{
    EXPECT_TRUE(drawClock.pollDue());  // nothing known yet: due at once
    ASSERT_TRUE(drawClock.accept(pair(1001)));
    EXPECT_EQ(drawClock.current(), pair(1001));
    // The default pending time is five minutes after kNow, so the next draw is at kNow + 300 and
    // the countdown shows 05：00.
    EXPECT_EQ(drawClock.nextDrawTime(), kNow + 300);
    EXPECT_EQ(drawClock.countdownText(), "05：00");

    clock.advance(300);
    EXPECT_EQ(drawClock.countdownText(), "00：00");
    clock.advance(1);
    // One second past the draw time, the countdown becomes empty instead of going negative.
    EXPECT_EQ(drawClock.countdownText(), "");
}

TEST_F(DrawClockTest, TheSameDrawAgainChangesNothing)
{
    ASSERT_TRUE(drawClock.accept(pair(1001)));
    // The same period again is refused even with a different time, and the earlier next-draw time
    // stays.
    EXPECT_FALSE(drawClock.accept(pair(1001, "2023-11-14 23:00:00")));
    EXPECT_EQ(drawClock.nextDrawTime(), kNow + 300);
}

TEST_F(DrawClockTest, PollsOnlyWhenDueAndSixSecondsAfterTheLastEnded)
{
    ASSERT_TRUE(drawClock.accept(pair(1001)));
    clock.advance(299);
    EXPECT_FALSE(drawClock.pollDue());  // the draw is not due yet
    clock.advance(1);
    ASSERT_TRUE(drawClock.pollDue());

    drawClock.pollStarted();
    EXPECT_TRUE(drawClock.pollInProgress());
    clock.advance(20);
    EXPECT_FALSE(drawClock.pollDue());  // one poll at a time, however long it takes

    drawClock.pollFinished();  // failed after 20 s: the spacing counts from here
    // The poll finished at kNow + 320, so it is due again at 326 and not at 325.
    EXPECT_EQ(drawClock.lastPollTime(), kNow + 320);
    clock.advance(5);
    EXPECT_FALSE(drawClock.pollDue());
    clock.advance(1);
    EXPECT_TRUE(drawClock.pollDue());
}

TEST_F(DrawClockTest, UnreadableDrawTimeKeepsPolling)
{
    ASSERT_TRUE(drawClock.accept(pair(1001, "later")));
    // An unreadable time leaves the next draw time at 0 and the countdown empty, and a poll stays
    // due.
    EXPECT_EQ(drawClock.nextDrawTime(), 0);
    EXPECT_EQ(drawClock.countdownText(), "");
    EXPECT_TRUE(drawClock.pollDue());
}

}  // namespace
}  // namespace velmora::testing
