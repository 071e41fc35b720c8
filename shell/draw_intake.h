#pragma once

namespace velmora {

struct AppContext;
struct PollOutcome;

// Draws the program loads at start and replays into the plans.
inline constexpr int kHistoryCount = 50;

// Shows the polled newest draw, then applies what the poll brought to the
// plans, the draw history and the history list: the skipped draws oldest
// first, then the new draw, each once and only when newer than the
// history's newest. When the skipped draws could not all be had, the
// server's newest draws are added instead and the plans rebuilt, so the
// record shown is again the one a rebuild over the history gives.
void takePolledDraws(AppContext& context, const PollOutcome& outcome);

}  // namespace velmora
