#pragma once

#include <iterator>
#include <type_traits>
#include <utility>

#include "board/plan_board.h"

namespace velmora {

// Plans rebuilt from a draw history: the draws go to the board one by one,
// oldest first, each with its own seed base, so the plans come out as they
// would have had they followed the draws as they were drawn. The plan
// manager replays the newest draws it holds; velmora-backtest a whole file.

// A draw as the board applies it: period, numbers and seed base as one of
// the PlanBoard::processDraw overloads takes them (texts, or a period's value
// with numbers held compactly).
template <typename Draw>
concept ReplayableDraw = requires(PlanBoard& board, const Draw& draw) {
    board.processDraw(draw.period, draw.numbers, draw.seedBase);
};

// Applies the draws in the order given, which must be oldest first. A plan
// leaves alone a draw its open line has passed, so replaying draws the plans
// have seen only catches up plans added since.
template <typename Draws>
    requires ReplayableDraw<std::remove_cvref_t<decltype(*std::begin(std::declval<Draws&>()))>>
void replayDraws(PlanBoard& board, Draws&& draws)
{
    for (const auto& draw : draws) {
        board.processDraw(draw.period, draw.numbers, draw.seedBase);
    }
}

// Clears every plan's lines and gives every plan the periods: the board as it
// stood before its first draw.
void restartPlans(PlanBoard& board, int periods);

// Every plan as if it had followed only these draws (oldest first).
template <typename Draws>
    requires ReplayableDraw<std::remove_cvref_t<decltype(*std::begin(std::declval<Draws&>()))>>
void rebuildPlans(PlanBoard& board, int periods, Draws&& draws)
{
    restartPlans(board, periods);
    replayDraws(board, std::forward<Draws>(draws));
}

}  // namespace velmora
