#include "engine/number_pick_predictors.h"

#include "base/text_split.h"
#include "base/text_value.h"
#include "engine/order_chance.h"
#include "engine/pick_numbers.h"
#include "engine/random_source.h"

namespace velmora {
namespace {

bool isPosition(std::int64_t value)
{
    return value >= 1 && value <= kCarCount;
}

// Hands the first pickCount numbers of a prediction to visit, which returns
// false to stop; false, without a call, unless there are that many and each
// of them is 1..10. The text is read twice rather than copied: a replay
// verifies every open line at every draw.
template <typename Visit>
bool visitPickedNumbers(const std::string& prediction, int pickCount, Visit&& visit)
{
    if (pickCount < 0) {
        return false;
    }
    const auto count = static_cast<std::size_t>(pickCount);
    const bool ours = visitFirstPieces(prediction, " ", count,
                                       [](std::string_view piece) { return isPosition(integerValue(piece)); });
    return ours && visitFirstPieces(prediction, " ", count, [&visit](std::string_view piece) {
               return visit(static_cast<int>(integerValue(piece)));
           });
}

}  // namespace

NumberPickPredictor::NumberPickPredictor(RandomSource& random, MessageSink& sink, int pickCount)
    : Predictor(random, sink)
    , m_pickCount(pickCount)
{
}

std::string NumberPickPredictor::取下期预测(std::int32_t seed) const
{
    random().seed(static_cast<std::uint32_t>(seed));
    std::string text;
    for (int number : pickDistinctNumbers(random(), m_pickCount)) {
        if (!text.empty()) {
            text += ' ';
        }
        text += carNumberText(number);
    }
    return text;
}

void NumberPickPredictor::configureNamed(const std::string& displayName, const std::string& generatedName, int periods)
{
    setLineForm(LineForm::name);
    setName(displayName.empty() ? generatedName : displayName);
    setPeriods(periodsOrDefault(periods));
}

int NumberPickPredictor::periodsOrDefault(int periods)
{
    return periods == 0 ? 3 : periods;
}

ChampionBankerPredictor::ChampionBankerPredictor(RandomSource& random, MessageSink& sink)
    : NumberPickPredictor(random, sink, 0)
{
}

std::unique_ptr<Predictor> ChampionBankerPredictor::clone() const
{
    return std::unique_ptr<Predictor>(new ChampionBankerPredictor(*this));
}

void ChampionBankerPredictor::configure(
    int position, int bankerCount, const std::string& displayName, int periods)
{
    m_position = position;
    setPickCount(bankerCount);
    static const char* const placeNames[] = {"冠军", "亚军", "季军"};
    std::string generated = position >= 1 && position <= 3 ? placeNames[position - 1] : "";
    generated += std::to_string(bankerCount) + "胆" + std::to_string(periodsOrDefault(periods)) + "期";
    configureNamed(displayName, generated, periods);
}

int ChampionBankerPredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    // The car text is searched verbatim, so it relies on the draw writing car
    // numbers in the same two-digit form. An empty entry would be found
    // anywhere; it names no car and cannot hit.
    const auto car = positionValue(numbers, m_position);
    if (!car || car->empty()) {
        return 0;
    }
    return prediction.find(*car) != std::string::npos ? 1 : 0;
}

double ChampionBankerPredictor::hitChance(const std::string& prediction) const
{
    const auto entry = drawPosition(m_position);
    std::vector<int> entries;
    if (entry) {
        entries.push_back(*entry);
    }
    return chanceOverPositions(entries, verdictFor(prediction));
}

CarPositionPredictor::CarPositionPredictor(RandomSource& random, MessageSink& sink)
    : NumberPickPredictor(random, sink, 0)
{
}

std::unique_ptr<Predictor> CarPositionPredictor::clone() const
{
    return std::unique_ptr<Predictor>(new CarPositionPredictor(*this));
}

void CarPositionPredictor::configure(int carNumber, int pickCount, const std::string& displayName, int periods)
{
    m_carNumber = carNumber;
    setPickCount(pickCount);
    configureNamed(displayName, std::to_string(carNumber) + "号车位置", periods);
}

int CarPositionPredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    // A text without pickCount positions 1..10 up front is not one of ours: a miss.
    bool hit = false;
    visitPickedNumbers(prediction, pickCount(), [&](int p) {
        if (static_cast<std::size_t>(p) <= numbers.size()
            && integerValue(numbers[static_cast<std::size_t>(p - 1)]) == m_carNumber) {
            hit = true;
        }
        return !hit;
    });
    return hit ? 1 : 0;
}

double CarPositionPredictor::hitChance(const std::string& prediction) const
{
    // Only where the car finishes decides the verdict.
    return chanceOverCarPlaces(m_carNumber, verdictFor(prediction));
}

// A single car number is a pick of one.
FrontFiveSinglePredictor::FrontFiveSinglePredictor(RandomSource& random, MessageSink& sink)
    : NumberPickPredictor(random, sink, 1)
{
}

std::unique_ptr<Predictor> FrontFiveSinglePredictor::clone() const
{
    return std::unique_ptr<Predictor>(new FrontFiveSinglePredictor(*this));
}

void FrontFiveSinglePredictor::configure(int startPosition, int count, const std::string& displayName)
{
    m_startPosition = startPosition;
    m_count = count;
    setName(displayName);
}

int FrontFiveSinglePredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    // Only a car number can hit; an empty or foreign text would otherwise
    // match an empty draw entry, both reading as 0.
    const std::int64_t car = integerValue(prediction);
    if (!isPosition(car)) {
        return 0;
    }
    for (int i = 0; i < m_count; ++i) {
        const auto value = positionNumber(numbers, m_startPosition + i);
        if (!value) {
            break;
        }
        if (*value == car) {
            return 1;
        }
    }
    return 0;
}

double FrontFiveSinglePredictor::hitChance(const std::string& prediction) const
{
    // Only where the named car finishes decides the verdict.
    return chanceOverCarPlaces(clampToInt(integerValue(prediction)), verdictFor(prediction));
}

}  // namespace velmora
