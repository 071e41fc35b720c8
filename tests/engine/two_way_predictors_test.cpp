/*
 * Tests the four two-way predictors (position parity, position size, sum parity, sum size) through
 * configure, getName, getLineForm, 验证预测 and 取下期预测. 验证预测 scores a guess against a draw, with 1 for
 * a hit and 0 otherwise. Every test builds its predictors over the fixture's one RandomSource and
 * RecordingMessageSink. Each predictor is configured with a position counted from 1, or with two
 * numbers for a sum, and is fed draws parsed from comma-separated text. The cases fix the
 * classing: 6 is 双 and 大, 5 is 单 and 小. They also show that a guess must match its text exactly
 * and that a position beyond the draw never hits.
 */
#include "engine/two_way_predictors.h"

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

// Every predictor in a test is built over these two members, so predictors in one test share one
// random source and one message sink.
class TwoWayTest : public ::testing::Test {
protected:
    RandomSource random;
    testing::RecordingMessageSink sink;
};

TEST_F(TwoWayTest, PositionKindsClassifyTheCar)
{
    PositionParityPredictor parity(random, sink);
    parity.configure(1, "冠军单双");
    PositionSizePredictor size(random, sink);
    size.configure(1, "冠军大小");
    EXPECT_EQ(parity.getName(), "冠军单双");
    EXPECT_EQ(parity.getLineForm(), LineForm::bracket);

    // Position 1 holds 06 here and 05 in the next draw. 6 counts as 大 and 5 as 小, which puts the
    // size threshold between 5 and 6.
    const DrawNumbers six = draw("06,01,02,03,04,05,07,08,09,10");
    EXPECT_EQ(parity.验证预测(six, "双"), 1);
    EXPECT_EQ(parity.验证预测(six, "单"), 0);
    EXPECT_EQ(size.验证预测(six, "大"), 1);
    EXPECT_EQ(size.验证预测(six, "小"), 0);

    const DrawNumbers five = draw("05,01,02,03,04,06,07,08,09,10");
    EXPECT_EQ(parity.验证预测(five, "单"), 1);
    // The trailing space makes this a miss, so the guess is compared as it stands, with no
    // trimming.
    EXPECT_EQ(parity.验证预测(five, "单 "), 0);
    EXPECT_EQ(size.验证预测(five, "小"), 1);

    PositionParityPredictor tenth(random, sink);
    // Position 10 of `five` holds 10, which is even, so 双 hits; the empty name does not affect
    // scoring.
    tenth.configure(10, "");
    EXPECT_EQ(tenth.验证预测(five, "双"), 1);
}

TEST_F(TwoWayTest, SumKindsUseTheSingleCarThreshold)
{
    SumParityPredictor parity(random, sink);
    parity.configure(1, 2, "冠亚和值单双");
    SumSizePredictor size(random, sink);
    size.configure(1, 2, "冠亚和值大小");

    struct Case {
        const char* numbers;
        const char* parity;
        const char* size;
    };
    // Traced sums of the first two numbers: 3+10=13 gives 单 大, 2+3=5 and 1+4=5 give 单 小, 2+4=6
    // gives 双 大, and 1+2=3 gives 单 小. A sum of 6 is already 大, the same threshold as a single car.
    for (const Case& c : {Case {"03,10,01,02,04,05,06,07,08,09", "单", "大"},
             Case {"02,03,01,04,05,06,07,08,09,10", "单", "小"}, Case {"01,04,02,03,05,06,07,08,09,10", "单", "小"},
             Case {"02,04,01,03,05,06,07,08,09,10", "双", "大"}, Case {"01,02,03,04,05,06,07,08,09,10", "单", "小"}}) {
        const DrawNumbers numbers = draw(c.numbers);
        EXPECT_EQ(parity.验证预测(numbers, c.parity), 1) << c.numbers;
        EXPECT_EQ(size.验证预测(numbers, c.size), 1) << c.numbers;
        // The opposite parity must miss, so one draw never scores both guesses as hits.
        EXPECT_EQ(parity.验证预测(numbers, std::string(c.parity) == "单" ? "双" : "单"), 0) << c.numbers;
    }
}

TEST_F(TwoWayTest, OutcomeDependsOnlyOnTheFirstDrawAfterSeeding)
{
    PositionParityPredictor parity(random, sink);
    PositionSizePredictor size(random, sink);
    SumParityPredictor sumParity(random, sink);
    SumSizePredictor sumSize(random, sink);
    // The negative seeds are cast to uint32_t, so -1 seeds as 4294967295. All four predictors
    // share `random`, so each 取下期预测 call must reseed from its argument, or the later predictors
    // would see later draws.
    for (std::int32_t seed : {0, 1, 2, 12345, -1, 2147483647}) {
        RandomSource reference;
        reference.seed(static_cast<std::uint32_t>(seed));
        // The reference source is seeded the same way, and its first draw decides every answer: an
        // even next() gives 单 and 小, an odd one gives 双 and 大.
        const bool first = 1 + reference.next() % 2 == 1;
        EXPECT_EQ(parity.取下期预测(seed), first ? "单" : "双");
        EXPECT_EQ(sumParity.取下期预测(seed), first ? "单" : "双");
        EXPECT_EQ(size.取下期预测(seed), first ? "小" : "大");
        EXPECT_EQ(sumSize.取下期预测(seed), first ? "小" : "大");
    }
}

TEST_F(TwoWayTest, PositionsOutsideTheDrawNeverHit)
{
    const DrawNumbers numbers = draw("01,02,03,04,05,06,07,08,09,10");
    PositionParityPredictor parity(random, sink);
    // Position 11 lies past the ten numbers, so neither parity guess hits.
    parity.configure(11, "");
    EXPECT_EQ(parity.验证预测(numbers, "单"), 0);
    EXPECT_EQ(parity.验证预测(numbers, "双"), 0);
    SumSizePredictor sum(random, sink);
    // With 10 and 2 on a ten-number draw, the test counts the sum as reaching outside the draw, so
    // neither 大 nor 小 hits.
    sum.configure(10, 2, "");
    EXPECT_EQ(sum.验证预测(numbers, "大"), 0);
    EXPECT_EQ(sum.验证预测(numbers, "小"), 0);
    // A short draw handed over directly is no draw to index.
    EXPECT_EQ(parity.验证预测(DrawNumbers {"01"}, "单"), 0);
}

}  // namespace
}  // namespace velmora
