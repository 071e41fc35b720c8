/*
 * Gives each line state its name and gives Plan its copies: a copy clones the predictor instead of
 * sharing it and copies every other field, while moves and destruction are the defaults.
 */
#include "board/plan.h"

#include "engine/predictor.h"

namespace velmora {

const char* lineStateName(LineState state)
{
    switch (state) {
    case LineState::hit:
        return "hit";
    case LineState::missed:
        return "missed";
    case LineState::waiting:
        break;
    }
    return "waiting";
}

Plan::Plan() = default;
Plan::~Plan() = default;
Plan::Plan(Plan&& other) noexcept = default;
Plan& Plan::operator=(Plan&& other) noexcept = default;

Plan::Plan(const Plan& other)
    : name(other.name)
    , predictor(other.predictor ? other.predictor->clone() : nullptr)
    , nameHash(other.nameHash)
    , lines(other.lines)
    , lineForm(other.lineForm)
    , periods(other.periods)
    , hitLines(other.hitLines)
    , missedLines(other.missedLines)
    , linesBefore(other.linesBefore)
{
}

Plan& Plan::operator=(const Plan& other)
{
    if (this != &other) {
        // The copy is built in full before anything is moved in, so if building it throws, this
        // plan is left as it was.
        Plan copy(other);
        *this = std::move(copy);
    }
    return *this;
}

}  // namespace velmora
