#pragma once

#include <optional>
#include <vector>

#include "engine/predictor.h"

namespace velmora {

// The kinds that name numbers outright. A prediction is pickCount distinct
// numbers 1..10 drawn after seeding, ascending, each in the two-digit form
// and joined by blanks, such as 02 05 09; what the numbers stand for (cars or
// positions) is the kind's own.
class NumberPickPredictor : public Predictor {
public:
    std::string 取下期预测(std::int32_t seed) const final;

    int pickCount() const { return m_pickCount; }

protected:
    NumberPickPredictor(RandomSource& random, MessageSink& sink, int pickCount);

    void setPickCount(int pickCount) { m_pickCount = pickCount; }

    // For the kinds that may name themselves: their plan line shows the plan
    // name, periods 0 counts as 3, and an empty display name gives way to the
    // generated one.
    void configureNamed(const std::string& displayName, const std::string& generatedName, int periods);
    static int periodsOrDefault(int periods);


private:
    int m_pickCount = 0;
};

// Banker car numbers for one position: hits when the car finishing there is
// among them.
class ChampionBankerPredictor : public NumberPickPredictor {
public:
    ChampionBankerPredictor(RandomSource& random, MessageSink& sink);

    std::unique_ptr<Predictor> clone() const override;
    int 验证预测(const DrawNumbers& numbers, const std::string& prediction) const override;
    double hitChance(const std::string& prediction) const override;

    // An empty display name gives a generated one such as 冠军3胆5期; periods 0
    // counts as 3.
    void configure(int position, int bankerCount, const std::string& displayName, int periods);

    int position() const { return m_position; }
    int bankerCount() const { return pickCount(); }

private:
    int m_position = 0;
};

// A set of positions for one car: hits when that car finishes in one of them.
class CarPositionPredictor : public NumberPickPredictor {
public:
    CarPositionPredictor(RandomSource& random, MessageSink& sink);

    std::unique_ptr<Predictor> clone() const override;
    int 验证预测(const DrawNumbers& numbers, const std::string& prediction) const override;
    double hitChance(const std::string& prediction) const override;

    // An empty display name gives "<car>号车位置"; periods 0 counts as 3.
    void configure(int carNumber, int pickCount, const std::string& displayName, int periods);

    int carNumber() const { return m_carNumber; }

private:
    int m_carNumber = 0;
};

// One car number: hits when that car finishes in the run of positions (the
// first five from the catalogue).
class FrontFiveSinglePredictor : public NumberPickPredictor {
public:
    FrontFiveSinglePredictor(RandomSource& random, MessageSink& sink);

    std::unique_ptr<Predictor> clone() const override;
    int 验证预测(const DrawNumbers& numbers, const std::string& prediction) const override;
    double hitChance(const std::string& prediction) const override;

    void configure(int startPosition, int count, const std::string& displayName);

    int startPosition() const { return m_startPosition; }
    int count() const { return m_count; }

private:
    int m_startPosition = 0;
    int m_count = 0;
};

}  // namespace velmora
