#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/draw_numbers.h"
#include "engine/line_form.h"
#include "engine/order_chance.h"

namespace velmora {

class MessageSink;
class RandomSource;

// A prediction rule. The base class is the interface of every plan kind and
// can itself stand in a blank plan record; asked to predict or verify, it only
// reports that the interface was called directly.
//
// Every predictor works with the program-wide RandomSource and MessageSink it
// was made with; clones share them.
class Predictor {
public:
    Predictor(RandomSource& random, MessageSink& sink);
    virtual ~Predictor() = default;

    Predictor& operator=(const Predictor&) = delete;

    virtual std::unique_ptr<Predictor> clone() const;

    int getPeriods() const { return m_periods; }
    void setPeriods(int periods) { m_periods = periods; }
    LineForm getLineForm() const { return m_lineForm; }
    void setLineForm(LineForm lineForm) { m_lineForm = lineForm; }
    std::string getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // The prediction for the next window, chosen from a seed alone.
    virtual std::string 取下期预测(std::int32_t seed) const;
    // 1 when the draw verifies the prediction, 0 otherwise.
    virtual int 验证预测(const DrawNumbers& numbers, const std::string& prediction) const;
    // The chance that one fair draw (every order of the ten cars equally
    // likely) verifies the prediction as 验证预测 does, quirks included. The
    // interface class itself never hits.
    virtual double hitChance(const std::string& prediction) const;

protected:
    Predictor(const Predictor&) = default;

    RandomSource& random() const { return *m_random; }
    // 验证预测 of this prediction as a verdict on one draw, for the chance counts.
    DrawVerdict verdictFor(const std::string& prediction) const;

private:
    RandomSource* m_random;
    MessageSink* m_sink;
    std::string m_name;
    int m_periods = 3;
    LineForm m_lineForm = LineForm::bracket;
};

}  // namespace velmora
