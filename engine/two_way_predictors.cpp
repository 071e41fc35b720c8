/*
 * Four predictors, each making a two-way call on one position's number or on the sum of a run of
 * positions. 取下期预测 picks one side of the pair from a seed, and 验证预测 scores a prediction against a
 * draw as 1 or 0. hitChance passes that same scorer, with the draw entries it reads, to
 * chanceOverPositions. configure sets the position or run and the display name; until it is called
 * they stay 0. The position pair and the sum pair share helpers and differ only in what they take
 * from the draw.
 */
#include "engine/two_way_predictors.h"

#include <optional>

#include "engine/draw_outcome.h"
#include "engine/order_chance.h"
#include "engine/pick_numbers.h"
#include "engine/random_source.h"

namespace velmora {
namespace {

// The seed is converted to unsigned, so -1 becomes 4294967295. The source is reseeded before its
// one draw; randomInRange(1, 2) giving 1 picks first, and any other value picks second.
std::string pickOneOf(RandomSource& random, std::int32_t seed, DrawOutcome first, DrawOutcome second)
{
    random.seed(static_cast<std::uint32_t>(seed));
    return drawOutcomeText(random.randomInRange(1, 2) == 1 ? first : second);
}

int parityHit(const std::optional<std::int64_t>& value, const std::string& prediction)
{
    // When positionNumber or runSum gave no number, the result is 0 whatever the prediction says.
    if (!value) {
        return 0;
    }
    // A hit needs the prediction to equal, exactly, the text drawOutcomeText gives for the
    // number's outcome; any other text scores 0.
    return prediction == drawOutcomeText(parityOutcome(*value)) ? 1 : 0;
}

int sizeHit(const std::optional<std::int64_t>& value, const std::string& prediction)
{
    if (!value) {
        return 0;
    }
    // The same exact-text comparison as parityHit, against the small/big outcome instead.
    return prediction == drawOutcomeText(sizeOutcome(*value)) ? 1 : 0;
}

// The draw entries a verdict on one position reads: none for position 0 (the
// empty text) and outside the draw, where the verdict never changes.
std::vector<int> positionRead(int position)
{
    const auto entry = drawPosition(position);
    return entry ? std::vector<int> {*entry} : std::vector<int> {};
}

// The draw entries a run sum reads. A run reaching outside the draw is never
// summed, so then the verdict reads nothing that could change it.
std::vector<int> runRead(int startPosition, int count)
{
    std::vector<int> entries;
    for (int i = 0; i < count; ++i) {
        const int position = startPosition + i;
        // Position 0 adds no entry but does not void the run: a start of 0 with count 2 reads only
        // position 1's entry.
        if (position == 0) {
            continue;
        }
        const auto entry = drawPosition(position);
        // One position outside the draw voids the whole run, even when the others map: the result
        // is empty rather than partial.
        if (!entry) {
            return {};
        }
        entries.push_back(*entry);
    }
    return entries;
}

double chanceOf(const Predictor& predictor, const std::vector<int>& entries, const std::string& prediction)
{
    // The predicate calls this predictor's own 验证预测, so the chance is taken over the same test
    // that later scores the prediction.
    return chanceOverPositions(
        entries, [&](const DrawNumbers& numbers) { return predictor.验证预测(numbers, prediction) != 0; });
}

}  // namespace

std::unique_ptr<Predictor> PositionParityPredictor::clone() const
{
    // The implicit copy carries the configured m_position along.
    return std::unique_ptr<Predictor>(new PositionParityPredictor(*this));
}

void PositionParityPredictor::configure(int position, const std::string& displayName)
{
    m_position = position;
    setName(displayName);
}

std::string PositionParityPredictor::取下期预测(std::int32_t seed) const
{
    // Odd is the first choice, so it is the pick when randomInRange gives 1.
    return pickOneOf(random(), seed, DrawOutcome::Odd, DrawOutcome::Even);
}

int PositionParityPredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    return parityHit(positionNumber(numbers, m_position), prediction);
}

double PositionParityPredictor::hitChance(const std::string& prediction) const
{
    // positionRead gives one entry, or none when the position is 0 or lies outside the draw.
    return chanceOf(*this, positionRead(m_position), prediction);
}

std::unique_ptr<Predictor> PositionSizePredictor::clone() const
{
    return std::unique_ptr<Predictor>(new PositionSizePredictor(*this));
}

void PositionSizePredictor::configure(int position, const std::string& displayName)
{
    m_position = position;
    setName(displayName);
}

std::string PositionSizePredictor::取下期预测(std::int32_t seed) const
{
    // Small is the first choice and Big the second, as in the sum predictor.
    return pickOneOf(random(), seed, DrawOutcome::Small, DrawOutcome::Big);
}

int PositionSizePredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    return sizeHit(positionNumber(numbers, m_position), prediction);
}

double PositionSizePredictor::hitChance(const std::string& prediction) const
{
    return chanceOf(*this, positionRead(m_position), prediction);
}

std::unique_ptr<Predictor> SumParityPredictor::clone() const
{
    return std::unique_ptr<Predictor>(new SumParityPredictor(*this));
}

void SumParityPredictor::configure(int startPosition, int count, const std::string& displayName)
{
    m_startPosition = startPosition;
    m_count = count;
    setName(displayName);
}

std::string SumParityPredictor::取下期预测(std::int32_t seed) const
{
    return pickOneOf(random(), seed, DrawOutcome::Odd, DrawOutcome::Even);
}

int SumParityPredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    return parityHit(runSum(numbers, m_startPosition, m_count), prediction);
}

double SumParityPredictor::hitChance(const std::string& prediction) const
{
    // A run reaching outside the draw hands chanceOverPositions no entries.
    return chanceOf(*this, runRead(m_startPosition, m_count), prediction);
}

std::unique_ptr<Predictor> SumSizePredictor::clone() const
{
    return std::unique_ptr<Predictor>(new SumSizePredictor(*this));
}

void SumSizePredictor::configure(int startPosition, int count, const std::string& displayName)
{
    m_startPosition = startPosition;
    m_count = count;
    setName(displayName);
}

std::string SumSizePredictor::取下期预测(std::int32_t seed) const
{
    return pickOneOf(random(), seed, DrawOutcome::Small, DrawOutcome::Big);
}

int SumSizePredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    return sizeHit(runSum(numbers, m_startPosition, m_count), prediction);
}

double SumSizePredictor::hitChance(const std::string& prediction) const
{
    return chanceOf(*this, runRead(m_startPosition, m_count), prediction);
}

}  // namespace velmora
