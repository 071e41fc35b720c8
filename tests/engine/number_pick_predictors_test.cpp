/*
 * Exercises the number-pick predictor kinds. ChampionBankerPredictor picks distinct cars for one
 * position, CarPositionPredictor picks positions for one car, and FrontFiveSinglePredictor picks
 * one car for a run of positions. Each kind is configured first. Then 取下期预测 turns a seed into a
 * prediction text using the fixture's RandomSource, and 验证预测 judges a prediction against a draw
 * parsed by drawNumbersOf.
 */
#include "engine/number_pick_predictors.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/random_source.h"
#include "support/draw_numbers_of.h"
#include "support/recording_message_sink.h"

namespace velmora {
namespace {

DrawNumbers draw(const std::string& text)
{
    return testing::drawNumbersOf(text);
}

// Every predictor in a test shares this one random source and message sink.
class NumberPickTest : public ::testing::Test {
protected:
    RandomSource random;
    testing::RecordingMessageSink sink;
};

TEST_F(NumberPickTest, BankerConfigureGeneratesNamesAndDefaultsPeriods)
{
    ChampionBankerPredictor banker(random, sink);
    // A periods argument of 0 falls back to 3. An empty name is built from the position, count and
    // periods, so position 2 with 5 bankers gives 亚军5胆3期.
    banker.configure(2, 5, "", 0);
    EXPECT_EQ(banker.getName(), "亚军5胆3期");
    EXPECT_EQ(banker.getPeriods(), 3);
    EXPECT_EQ(banker.getLineForm(), LineForm::name);

    banker.configure(1, 3, "", 5);
    EXPECT_EQ(banker.getName(), "冠军3胆5期");
    // A name handed to configure is kept as it stands, and the position and count still come from
    // the arguments.
    banker.configure(3, 3, "季军三胆", 1);
    EXPECT_EQ(banker.getName(), "季军三胆");
    EXPECT_EQ(banker.getPeriods(), 1);
}

TEST_F(NumberPickTest, BankerPicksDistinctSortedTwoDigitNumbers)
{
    ChampionBankerPredictor banker(random, sink);
    banker.configure(1, 3, "", 3);
    // Seed 1 draws 41, 18467, 6334: cars 2, 8, 5.
    EXPECT_EQ(banker.取下期预测(1), "02 05 08");
    // The same seed gives the same text again, so the prediction depends on the seed and not on
    // earlier calls.
    EXPECT_EQ(banker.取下期预测(1), "02 05 08");

    banker.configure(1, 1, "", 3);
    EXPECT_EQ(banker.取下期预测(1), "02");

    // Ten bankers out of ten cars leave no choice, so any seed gives every car in order.
    banker.configure(1, 10, "", 3);
    EXPECT_EQ(banker.取下期预测(123), "01 02 03 04 05 06 07 08 09 10");

    std::set<std::string> seen;
    banker.configure(1, 3, "", 3);
    // Different seeds must give varied picks: more than five distinct texts out of twenty seeds.
    for (int seed = 0; seed < 20; ++seed) {
        seen.insert(banker.取下期预测(seed));
    }
    EXPECT_GT(seen.size(), 5u);
}

TEST_F(NumberPickTest, PicksBeyondTenStopAtTen)
{
    // Eleven distinct cars do not exist; the pick must still end.
    ChampionBankerPredictor banker(random, sink);
    banker.configure(1, 11, "", 3);
    EXPECT_EQ(banker.取下期预测(5), "01 02 03 04 05 06 07 08 09 10");
    CarPositionPredictor car(random, sink);
    car.configure(3, 50, "", 3);
    EXPECT_EQ(car.取下期预测(5), "01 02 03 04 05 06 07 08 09 10");
}

TEST_F(NumberPickTest, BankerVerifiesTheCarTextOfItsPosition)
{
    ChampionBankerPredictor banker(random, sink);
    banker.configure(1, 3, "", 3);
    // At position 1 only the first entry counts. Entry 10 is among the bankers, 05 is not, and 01
    // is.
    EXPECT_EQ(banker.验证预测(draw("10,01,02,03,04,05,06,07,08,09"), "01 04 10"), 1);
    EXPECT_EQ(banker.验证预测(draw("05,01,02,03,04,10,06,07,08,09"), "01 04 10"), 0);
    EXPECT_EQ(banker.验证预测(draw("01,05,02,03,04,10,06,07,08,09"), "01 04 10"), 1);

    banker.configure(2, 3, "", 3);
    // Position 2 reads the second entry, so the draw that hit with 01 first now misses on 05.
    EXPECT_EQ(banker.验证预测(draw("01,05,02,03,04,10,06,07,08,09"), "01 04 10"), 0);
    EXPECT_EQ(banker.验证预测(draw("01,04,02,03,05,10,06,07,08,09"), "01 04 10"), 1);
}

TEST_F(NumberPickTest, BankerNeverHitsOnAnEmptyEntryOrOutsideTheDraw)
{
    ChampionBankerPredictor banker(random, sink);
    banker.configure(1, 3, "", 3);
    // An empty first entry misses, and position 11 lies past the ten-entry draw.
    EXPECT_EQ(banker.验证预测(draw(",01,02,03,04,05,06,07,08,09"), "01 04 10"), 0);
    banker.configure(11, 3, "", 3);
    EXPECT_EQ(banker.验证预测(draw("01,02,03,04,05,06,07,08,09,10"), "01 04 10"), 0);
}

TEST_F(NumberPickTest, CarPositionNamesAndVerification)
{
    CarPositionPredictor car(random, sink);
    car.configure(3, 5, "", 0);
    EXPECT_EQ(car.getName(), "3号车位置");
    EXPECT_EQ(car.getPeriods(), 3);
    EXPECT_EQ(car.getLineForm(), LineForm::name);

    // Car 3 in positions 1, 3, 5, 7, 9 hits; in 2 it misses.
    const std::string prediction = "01 03 05 07 09";
    EXPECT_EQ(car.验证预测(draw("03,01,02,04,05,06,07,08,09,10"), prediction), 1);
    EXPECT_EQ(car.验证预测(draw("01,02,03,04,05,06,07,08,09,10"), prediction), 1);
    EXPECT_EQ(car.验证预测(draw("01,02,04,05,06,07,08,09,03,10"), prediction), 1);
    EXPECT_EQ(car.验证预测(draw("01,03,02,04,05,06,07,08,09,10"), prediction), 0);
    EXPECT_EQ(car.验证预测(draw("01,02,04,05,06,07,08,09,10,03"), prediction), 0);

    // Its own predictions are positions that verify against the draw.
    const std::string own = car.取下期预测(77);
    // Five two-digit positions joined by single spaces make 5 × 2 + 4 = 14 characters.
    EXPECT_EQ(own.size(), 14u);
}

TEST_F(NumberPickTest, CarPositionTextOfAnotherFormIsAMiss)
{
    CarPositionPredictor car(random, sink);
    car.configure(3, 5, "", 3);
    const DrawNumbers numbers = draw("03,01,02,04,05,06,07,08,09,10");
    // A position list must hold exactly five entries, each from 01 to 10. Three entries, an empty
    // text, 00, 11, 12, letters or -1 all miss, even though car 3 in position 1 would match 01.
    for (const char* text : {"01 03 05", "", "11 01 02 04 05", "00 01 02 04 05", "01 02 04 05 12", "a b c d e",
             "-1 01 02 04 05"}) {
        EXPECT_EQ(car.验证预测(numbers, text), 0) << text;
    }
    // The five positions need not be sorted: 01 is in the list and car 3 is first.
    EXPECT_EQ(car.验证预测(numbers, "02 04 05 06 01"), 1);
}

TEST_F(NumberPickTest, FrontFiveSingle)
{
    FrontFiveSinglePredictor single(random, sink);
    // With three arguments the periods stay at 3, and this kind uses the bracket line form rather
    // than the banker's name form.
    single.configure(1, 5, "前5独胆");
    EXPECT_EQ(single.getName(), "前5独胆");
    EXPECT_EQ(single.getLineForm(), LineForm::bracket);
    EXPECT_EQ(single.getPeriods(), 3);
    EXPECT_EQ(single.取下期预测(1), "02");

    // Car 10 at position 5 lies inside the run 1..5 and hits; one place later, at position 6, it
    // misses.
    EXPECT_EQ(single.验证预测(draw("01,02,03,04,10,05,06,07,08,09"), "10"), 1);
    EXPECT_EQ(single.验证预测(draw("01,02,03,04,05,10,06,07,08,09"), "10"), 0);
    EXPECT_EQ(single.验证预测(draw("07,02,03,04,05,10,06,01,08,09"), "07"), 1);

    // Only a car number can hit: an empty or foreign text reads 0, like an
    // empty draw entry, and must not match it.
    EXPECT_EQ(single.验证预测(draw(",02,03,04,05,10,06,01,08,09"), ""), 0);
    EXPECT_EQ(single.验证预测(draw(",02,03,04,05,10,06,01,08,09"), "x"), 0);

    // A run reaching past the draw ends at its last position.
    single.configure(8, 5, "");
    // Starting at 8 with five positions covers only 8..10, so car 10 at position 10 hits and car 1
    // at position 1 misses.
    EXPECT_EQ(single.验证预测(draw("01,02,03,04,05,06,07,08,09,10"), "10"), 1);
    EXPECT_EQ(single.验证预测(draw("01,02,03,04,05,06,07,08,09,10"), "01"), 0);
}

}  // namespace
}  // namespace velmora
