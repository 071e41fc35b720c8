/*
 * Clears every plan's lines and sets their periods, as before any draw.
 */
#include "board/plan_replay.h"

#include <string>

namespace velmora {

void restartPlans(PlanBoard& board, int periods)
{
    board.clearAllLines();
    board.setPlanPeriods(periods, std::string(), false);
}

}  // namespace velmora
