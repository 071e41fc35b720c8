#pragma once

#include "engine/predictor.h"

namespace velmora {

// What a two-way prediction calls: odd or even ("单"/"双"), or small or big
// ("小"/"大").
enum class TwoWayRule { parity, size };

// One of two outcomes for the sum of a run of positions. A run of one is the
// car in that position (冠军单双, 5号大小); 冠亚和 is the run of the first two.
// Sums are held to the single car's threshold: above 5 is big.
class TwoWayPredictor : public Predictor {
public:
    using Predictor::Predictor;

    std::unique_ptr<Predictor> clone() const override;
    std::string 取下期预测(std::int32_t seed) const override;
    int 验证预测(const DrawNumbers& numbers, const std::string& prediction) const override;
    double hitChance(const std::string& prediction) const override;

    void configure(TwoWayRule rule, int startPosition, int count, const std::string& displayName);

    TwoWayRule rule() const { return m_rule; }
    int startPosition() const { return m_startPosition; }
    int count() const { return m_count; }

private:
    TwoWayRule m_rule = TwoWayRule::parity;
    int m_startPosition = 0;
    int m_count = 0;
};

}  // namespace velmora
