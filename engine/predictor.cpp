/*
 * Base of the plan kinds. It stores pointers to the shared random source and message sink, which
 * is how clones share them. Direct predict and verify calls only report through the sink.
 * verdictFor wraps 验证预测 as a DrawVerdict for the chance counts.
 */
#include "engine/predictor.h"

#include "engine/message_sink.h"

namespace velmora {

Predictor::Predictor(RandomSource& random, MessageSink& sink)
    : m_random(&random)
    , m_sink(&sink)
{
}

std::unique_ptr<Predictor> Predictor::clone() const
{
    // Copying the object copies the two pointers, so the clone uses the same generator and sink.
    return std::unique_ptr<Predictor>(new Predictor(*this));
}

std::string Predictor::取下期预测(std::int32_t) const
{
    m_sink->showMessage("错误！接口类函数 取下期预测（） 被直接调用");
    return {};
}

int Predictor::验证预测(const DrawNumbers&, const std::string&) const
{
    m_sink->showMessage("错误！接口类函数 验证预测 被直接调用");
    return 0;
}

double Predictor::hitChance(const std::string&) const
{
    return 0.0;
}

DrawVerdict Predictor::verdictFor(const std::string& prediction) const
{
    // The lambda captures this and prediction by reference, so the verdict must not be used after
    // either one is gone.
    return [this, &prediction](const DrawNumbers& numbers) { return 验证预测(numbers, prediction) != 0; };
}

}  // namespace velmora
