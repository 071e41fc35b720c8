// The chance of a prediction, checked against counts made here by trying the
// orders of the cars that matter and asking the predictor's own verdict.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/draw_numbers.h"
#include "engine/order_chance.h"
#include "engine/plan_catalogue.h"
#include "engine/predictor.h"
#include "support/recording_message_sink.h"

namespace velmora {
namespace {

DrawNumbers numbersOf(const std::array<int, kCarCount>& cars)
{
    DrawNumbers numbers;
    splitDrawNumbers(drawNumbersText(cars), numbers);
    return numbers;
}

// Share of the orders of positions 1..depth (every arrangement of distinct
// cars) that the verdict counts as a hit. The positions after `depth` take the
// remaining cars in an order that changes from one arrangement to the next,
// so a verdict that read them would not count the same.
double countOverLeadingPositions(const Predictor& predictor, const std::string& prediction, int depth)
{
    std::mt19937 shuffle(5);
    std::array<int, kCarCount> cars {};
    std::array<bool, kCarCount + 1> used {};
    long long orders = 0;
    long long hits = 0;
    auto walk = [&](auto&& self, int position) -> void {
        if (position == depth) {
            std::vector<int> rest;
            for (int car = 1; car <= kCarCount; ++car) {
                if (!used[static_cast<std::size_t>(car)]) {
                    rest.push_back(car);
                }
            }
            std::shuffle(rest.begin(), rest.end(), shuffle);
            std::copy(rest.begin(), rest.end(), cars.begin() + depth);
            ++orders;
            hits += predictor.验证预测(numbersOf(cars), prediction);
            return;
        }
        for (int car = 1; car <= kCarCount; ++car) {
            if (!used[static_cast<std::size_t>(car)]) {
                used[static_cast<std::size_t>(car)] = true;
                cars[static_cast<std::size_t>(position)] = car;
                self(self, position + 1);
                used[static_cast<std::size_t>(car)] = false;
            }
        }
    };
    walk(walk, 0);
    return static_cast<double>(hits) / static_cast<double>(orders);
}

// Share of the orders by where one car finishes, each place tried with several
// shuffles of the other cars.
double countOverCarPlaces(const Predictor& predictor, const std::string& prediction, int car)
{
    std::mt19937 shuffle(11);
    long long orders = 0;
    long long hits = 0;
    for (int place = 0; place < kCarCount; ++place) {
        for (int round = 0; round < 4; ++round) {
            std::vector<int> others;
            for (int other = 1; other <= kCarCount; ++other) {
                if (other != car) {
                    others.push_back(other);
                }
            }
            std::shuffle(others.begin(), others.end(), shuffle);
            others.insert(others.begin() + place, car);
            std::array<int, kCarCount> cars {};
            std::copy(others.begin(), others.end(), cars.begin());
            ++orders;
            hits += predictor.验证预测(numbersOf(cars), prediction);
        }
    }
    return static_cast<double>(hits) / static_cast<double>(orders);
}

class HitChanceTest : public ::testing::Test {
protected:
    const Predictor& kind(const std::string& name)
    {
        const Predictor* prototype = catalogue.selectPlanKind(name, name, 3);
        EXPECT_NE(prototype, nullptr) << name;
        clones.push_back(prototype->clone());
        return *clones.back();
    }

    velmora::testing::RecordingMessageSink sink;
    PlanCatalogue catalogue {sink};
    std::vector<std::unique_ptr<Predictor>> clones;
};

TEST_F(HitChanceTest, KindsThatReadPositionsAgreeWithEveryOrderOfThoseCars)
{
    struct Case {
        const char* plan;
        const char* prediction;
        int depth;        // the leading positions whose orders the count tries
        double expected;  // worked out by hand
    };
    const Case cases[] = {
        {"冠军单双", "单", 1, 0.5},
        {"冠军单双", "双", 1, 0.5},
        {"5号单双", "双", 5, 0.5},
        {"冠军大小", "大", 1, 0.5},
        {"季军大小", "小", 3, 0.5},
        {"冠军单双", "单 ", 1, 0.0},  // not an outcome text
        // 冠亚和: 50 of the 90 ordered pairs have an odd sum; only 1+2, 1+3,
        // 1+4 and 2+3 (either way round) are 5 or less.
        {"冠亚和值单双", "单", 2, 50.0 / 90},
        {"冠亚和值单双", "双", 2, 40.0 / 90},
        {"冠亚和值大小", "大", 2, 82.0 / 90},
        {"冠亚和值大小", "小", 2, 8.0 / 90},
        {"冠军3胆", "01 04 10", 1, 0.3},
        {"亚军1胆", "07", 2, 0.1},
        {"季军5胆", "02 03 05 08 09", 3, 0.5},
        {"冠军2胆", "01 10", 1, 0.2},
        {"前2名5*5注", "13579,246810", 2, 25.0 / 90},
        {"前2名3*2注", "123,45", 2, 6.0 / 90},
        // A group of car 10 alone begins with 1, so it takes car 1 as well.
        {"前2名1*2注", "10,23", 2, 4.0 / 90},
        {"前3名2*2*2注", "12,34,56", 3, 8.0 / 720},
        // Third place may not repeat an odd car already first or second.
        {"前3名5*5*5注", "12345,678910,13579", 3, 100.0 / 720},
        {"前2名5*5注", "13579", 2, 0.0},  // one group short
        {"前2名2*1注", "29,", 2, 0.0},     // an empty last group is none
        // "110" takes car 1 (it begins with 1) and car 10.
        {"前2名2*1注", "110,2", 2, 2.0 / 90},
    };
    for (const Case& c : cases) {
        const Predictor& predictor = kind(c.plan);
        const double counted = countOverLeadingPositions(predictor, c.prediction, c.depth);
        EXPECT_DOUBLE_EQ(predictor.hitChance(c.prediction), counted) << c.plan << " " << c.prediction;
        EXPECT_NEAR(counted, c.expected, 1e-12) << c.plan << " " << c.prediction;
    }
}

TEST_F(HitChanceTest, KindsThatFollowOneCarAgreeWithEveryPlaceOfThatCar)
{
    struct Case {
        const char* plan;
        const char* prediction;
        int car;
        double expected;
    };
    const Case cases[] = {
        {"3号车位置", "01 03 05 07 09", 3, 0.5},
        {"10号车位置", "02 04 06 08 10", 10, 0.5},
        {"1号车位置", "01 02", 1, 0.0},  // fewer positions than the kind picks
        {"前5独胆", "07", 7, 0.5},
        {"前5独胆", "10", 10, 0.5},
        {"前5独胆", "00", 1, 0.0},
    };
    for (const Case& c : cases) {
        const Predictor& predictor = kind(c.plan);
        const double counted = countOverCarPlaces(predictor, c.prediction, c.car);
        EXPECT_DOUBLE_EQ(predictor.hitChance(c.prediction), counted) << c.plan << " " << c.prediction;
        EXPECT_NEAR(counted, c.expected, 1e-12) << c.plan << " " << c.prediction;
    }
}

TEST_F(HitChanceTest, EveryPredictionAKindMakesHasAChanceMatchingTheCount)
{
    // Predictions as the kinds make them, from a run of seeds.
    struct Case {
        const char* plan;
        int depth;
    };
    for (const Case& c : {Case {"冠军3胆", 1}, Case {"亚军7胆", 2}, Case {"前2名5*5注", 2}, Case {"前3名4*3*2注", 3},
             Case {"冠亚和值大小", 2}, Case {"4号大小", 4}}) {
        const Predictor& predictor = kind(c.plan);
        for (std::int32_t seed : {1, 77, 4096, 123456789}) {
            const std::string prediction = predictor.取下期预测(seed);
            EXPECT_DOUBLE_EQ(predictor.hitChance(prediction), countOverLeadingPositions(predictor, prediction, c.depth))
                << c.plan << " " << prediction;
        }
    }
}

TEST(OrderChance, PositionsOutsideTheDrawAndRepeatsAreNotTried)
{
    int asked = 0;
    const int positions[] = {2, 0, 11, 2, -1};
    const double chance = chanceOverPositions(positions, [&](const DrawNumbers& numbers) {
        ++asked;
        return numbers[1] == "04";
    });
    EXPECT_EQ(asked, 10);
    EXPECT_DOUBLE_EQ(chance, 0.1);

    asked = 0;
    EXPECT_DOUBLE_EQ(chanceOverCarPlaces(12, [&](const DrawNumbers&) { return ++asked > 0; }), 1.0);
    EXPECT_EQ(asked, 1);

    EXPECT_EQ(drawPosition(-1), 10);
    EXPECT_EQ(drawPosition(0), std::nullopt);
    EXPECT_EQ(drawPosition(11), std::nullopt);
}

}  // namespace
}  // namespace velmora
