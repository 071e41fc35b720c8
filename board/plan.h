#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/line_form.h"
#include "engine/numbers_text.h"

namespace velmora {

class Predictor;

enum class LineState : std::int32_t {
    waiting = 0,  // window open: no hit yet, last period not drawn
    missed = 1,   // last period drawn without a hit
    hit = 2,      // a draw of the window verified the prediction
};

// "waiting", "missed" or "hit": a line's state where files and documents
// name it.
const char* lineStateName(LineState state);

// One prediction and the window of consecutive periods it stays in play.
// Periods are held as their values: the board makes every period it stores
// from a value, and the plan text writes them in plain decimal. Long
// histories keep hundreds of thousands of lines, so a line stays small.
struct PlanLine {
    std::int64_t startPeriod = 0;
    std::int64_t endPeriod = 0;
    LineState state = LineState::waiting;
    std::string prediction;
    std::optional<std::int64_t> checkedPeriod;  // the last draw verified against the line
    NumbersText checkedNumbers;                 // that draw's numbers text

    bool operator==(const PlanLine&) const = default;
};

// A running plan: its predictor and everything it predicted, oldest line
// first. Copies are deep (the predictor is cloned).
struct Plan {
    std::string name;
    std::unique_ptr<Predictor> predictor;
    std::int32_t nameHash = 0;  // added to every prediction seed
    std::deque<PlanLine> lines;
    LineForm lineForm = LineForm::bracket;
    int periods = 3;  // window of each new line

    // Kept by the board as lines close and go, so that what one draw changed
    // is known without a pass over the lines: the hit and the missed lines
    // among `lines`, and how many lines the plan had before lines.front()
    // (dropped off the top or cleared), which numbers every line it ever had.
    int hitLines = 0;
    int missedLines = 0;
    std::int64_t linesBefore = 0;

    Plan();
    ~Plan();
    Plan(const Plan& other);
    Plan& operator=(const Plan& other);
    Plan(Plan&& other) noexcept;
    Plan& operator=(Plan&& other) noexcept;

    int lineCount() const { return static_cast<int>(lines.size()); }
};

}  // namespace velmora
