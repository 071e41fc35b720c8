#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/chance_tally.h"
#include "engine/draw_record.h"

namespace velmora {

class PlanBoard;
class PlanBox;

inline constexpr std::size_t kReplayWindow = 50;

// Ties the board to the plan boxes: applies new draws, rebuilds every plan
// from the draw history and shows each bound plan's text with its statistics
// in its own box. It reads the board and the history (newest first) but owns
// neither, nor the boxes.
class PlanManager {
public:
    PlanManager(PlanBoard& board, const std::vector<DrawRecord>& history, std::size_t replayWindow = kReplayWindow);

    // Shows the plan in the box from now on; a plan bound already moves to
    // the new box. The box must outlive the binding.
    void bind(PlanBox& box, const std::string& planName);
    // Stops showing the plan; its box is not touched again.
    void unbind(const std::string& planName);

    // Applies the draw with its own seed base, then shows each bound plan by
    // changing only what the draw changed in its box: the line that was
    // open, the lines opened since, what follows the lines and the lines
    // dropped off the top. The work does not grow with the lines shown,
    // except that lines dropped off the top have the figures against chance
    // worked out afresh.
    void onNewDraw(const DrawRecord& draw);

    // Clears every plan's lines, sets their periods and replays the newest
    // draws of the history (at most the replay window), oldest first, each
    // with its own seed base; then shows the plan once.
    void rebuild(int periods);

    // Replays the newest draws of the history as rebuild does, but without
    // clearing: plans that have seen those draws keep their lines (the board
    // leaves a draw alone that a plan's open line has passed), so only a
    // plan added since catches up. Then shows every plan.
    void catchUp();

    // Gives each bound plan's box the plan's figures against chance, then
    // its whole text with its statistics, and moves the caret to the end.
    void show();

    // The bound plans, in the order they were bound.
    std::vector<std::string> shownPlans() const;

private:
    struct Binding {
        std::string planName;
        PlanBox* box = nullptr;
        // What the box was last given, for changing it after a draw. Lines
        // are numbered as Plan::linesBefore numbers them; no open line: the
        // next showing gives the whole text.
        std::int64_t firstLine = 0;
        std::int64_t openLine = -1;
        std::size_t tailLines = 0;  // text lines from the open line's start to the end
        int periods = 0;
        ChanceTally chance;
    };

    void showWhole(Binding& binding);
    void showChange(Binding& binding);

    PlanBoard& m_board;
    const std::vector<DrawRecord>& m_history;
    std::size_t m_replayWindow;
    std::vector<Binding> m_bindings;
};

}  // namespace velmora
