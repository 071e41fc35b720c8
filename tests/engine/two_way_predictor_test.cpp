/*
 * Checks TwoWayPredictor, which predicts one of two outcome texts for one car or for the sum of
 * consecutive cars. configure sets the rule, start position, count and name. 验证预测 compares the
 * predicted text with the outcome read from the draw, and 取下期预测 picks an outcome from the random
 * source after seeding it.
 */
#include "engine/two_way_predictor.h"

#include <gtest/gtest.h>

#include "engine/random_source.h"
#include "support/draw_numbers_of.h"
#include "support/recording_message_sink.h"

namespace velmora {
namespace {

DrawNumbers draw(const std::string& text)
{
    return testing::drawNumbersOf(text);
}

class TwoWayTest : public ::testing::Test {
protected:
    // Builds a fresh predictor on the fixture's random source and sink for each call and returns
    // it by value.
    TwoWayPredictor predictor(TwoWayRule rule, int startPosition, int count, const std::string& name = "")
    {
        TwoWayPredictor made(random, sink);
        made.configure(rule, startPosition, count, name);
        return made;
    }

    RandomSource random;
    testing::RecordingMessageSink sink;
};

TEST_F(TwoWayTest, ConfigureKeepsTheNameAndTheBracketForm)
{
    const TwoWayPredictor parity = predictor(TwoWayRule::parity, 1, 1, "冠军单双");
    EXPECT_EQ(parity.getName(), "冠军单双");
    EXPECT_EQ(parity.getLineForm(), LineForm::bracket);
    EXPECT_EQ(parity.getPeriods(), 3);
    EXPECT_EQ(parity.rule(), TwoWayRule::parity);
    EXPECT_EQ(parity.startPosition(), 1);
    EXPECT_EQ(parity.count(), 1);
}

TEST_F(TwoWayTest, VerdictsOfOneCarAndOfSums)
{
    struct Case {
        TwoWayRule rule;
        int startPosition;
        int count;  // 1: the car in that position
        const char* numbers;
        const char* prediction;
        int expected;
    };
    constexpr auto parity = TwoWayRule::parity;
    constexpr auto size = TwoWayRule::size;
    // Worked sums: 03+10=13 is odd and big. 02+03=5 and 01+04=5 are odd and small, since only a
    // sum above 5 is big. 02+04=6 is even and big, and 01+02=3 is odd and small. A single car uses
    // the same threshold: 06 is even and big, 05 odd and small.
    const Case cases[] = {
        // The champion alone.
        {parity, 1, 1, "06,01,02,03,04,05,07,08,09,10", "双", 1},
        {parity, 1, 1, "06,01,02,03,04,05,07,08,09,10", "单", 0},
        {size, 1, 1, "06,01,02,03,04,05,07,08,09,10", "大", 1},
        {size, 1, 1, "06,01,02,03,04,05,07,08,09,10", "小", 0},
        {parity, 1, 1, "05,01,02,03,04,06,07,08,09,10", "单", 1},
        {parity, 1, 1, "05,01,02,03,04,06,07,08,09,10", "单 ", 0},  // not an outcome text
        {size, 1, 1, "05,01,02,03,04,06,07,08,09,10", "小", 1},
        {parity, 10, 1, "05,01,02,03,04,06,07,08,09,10", "双", 1},
        // One car is read as it stands, however large; 4294967296 is even.
        {parity, 1, 1, "4294967296,01,02,03,04,05,06,07,08,09", "双", 1},
        // 冠亚和 against the single car's threshold: above 5 is big.
        {parity, 1, 2, "03,10,01,02,04,05,06,07,08,09", "单", 1},
        {size, 1, 2, "03,10,01,02,04,05,06,07,08,09", "大", 1},
        {parity, 1, 2, "03,10,01,02,04,05,06,07,08,09", "双", 0},
        {parity, 1, 2, "02,03,01,04,05,06,07,08,09,10", "单", 1},
        {size, 1, 2, "02,03,01,04,05,06,07,08,09,10", "小", 1},
        {parity, 1, 2, "02,03,01,04,05,06,07,08,09,10", "双", 0},
        {parity, 1, 2, "01,04,02,03,05,06,07,08,09,10", "单", 1},
        {size, 1, 2, "01,04,02,03,05,06,07,08,09,10", "小", 1},
        {parity, 1, 2, "01,04,02,03,05,06,07,08,09,10", "双", 0},
        {parity, 1, 2, "02,04,01,03,05,06,07,08,09,10", "双", 1},
        {size, 1, 2, "02,04,01,03,05,06,07,08,09,10", "大", 1},
        {parity, 1, 2, "02,04,01,03,05,06,07,08,09,10", "单", 0},
        {parity, 1, 2, "01,02,03,04,05,06,07,08,09,10", "单", 1},
        {size, 1, 2, "01,02,03,04,05,06,07,08,09,10", "小", 1},
        {parity, 1, 2, "01,02,03,04,05,06,07,08,09,10", "双", 0},
        // Positions outside the draw never hit.
        {parity, 11, 1, "01,02,03,04,05,06,07,08,09,10", "单", 0},
        {parity, 11, 1, "01,02,03,04,05,06,07,08,09,10", "双", 0},
        {size, 10, 2, "01,02,03,04,05,06,07,08,09,10", "大", 0},
        {size, 10, 2, "01,02,03,04,05,06,07,08,09,10", "小", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(predictor(c.rule, c.startPosition, c.count).验证预测(draw(c.numbers), c.prediction), c.expected)
            << (c.rule == parity ? "parity " : "size ") << c.startPosition << "+" << c.count << " " << c.numbers
            << " " << c.prediction;
    }
    // A short draw handed over directly is no draw to index.
    EXPECT_EQ(predictor(parity, 11, 1).验证预测(DrawNumbers {"01"}, "单"), 0);
}

TEST_F(TwoWayTest, OutcomeDependsOnlyOnTheFirstDrawAfterSeeding)
{
    struct Kind {
        TwoWayRule rule;
        int count;
        const char* first;
        const char* second;
    };
    for (std::int32_t seed : {0, 1, 2, 12345, -1, 2147483647}) {
        RandomSource reference;
        // The reference source is seeded with the seed cast to uint32, which also covers -1 and
        // the largest int32.
        reference.seed(static_cast<std::uint32_t>(seed));
        // 1 + next() % 2 equals 1 when the first value is even, which must give the first text of
        // each pair (单 or 小); an odd value gives the second text.
        const bool first = 1 + reference.next() % 2 == 1;
        for (const Kind& kind : {Kind {TwoWayRule::parity, 1, "单", "双"}, Kind {TwoWayRule::parity, 2, "单", "双"},
                 Kind {TwoWayRule::size, 1, "小", "大"}, Kind {TwoWayRule::size, 2, "小", "大"}}) {
            // The same seed yields the same choice whether count is 1 or 2, so the outcome does
            // not depend on how many cars the rule sums.
            EXPECT_EQ(predictor(kind.rule, 1, kind.count).取下期预测(seed), first ? kind.first : kind.second)
                << seed << " " << kind.first << kind.second << " over " << kind.count;
        }
    }
}

}  // namespace
}  // namespace velmora
