#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What one showing changed in a plan box's text. The text is read as lines,
// each ending in "\r\n" but the last, which may be empty (n line ends make
// n + 1 lines). The change takes `droppedLines` off the top, then replaces
// the last `replacedLines` lines of what is left with `text`.
struct PlanTextChange {
    std::size_t droppedLines = 0;
    std::size_t replacedLines = 0;
    std::string text;
};

// Where a change cuts a text, as byte offsets into the text before it: the
// end of the lines dropped and the start of the lines replaced.
struct PlanTextCut {
    std::size_t droppedBytes = 0;
    std::size_t replacedFrom = 0;
};

// None when the text has fewer lines than the change takes away.
std::optional<PlanTextCut> findPlanTextCut(std::string_view text, const PlanTextChange& change);

// Applies the change to a text held whole. False, with the text as it was,
// when the text has fewer lines than the change takes away.
bool applyPlanTextChange(std::string& text, const PlanTextChange& change);

// The text box that shows one plan. The plan manager sets the whole text
// after a rebuild and changes it after a draw, and then moves the caret to
// the end.
class PlanBox {
public:
    virtual ~PlanBox() = default;
    virtual void setText(const std::string& text) = 0;
    // Applies a change to the text set before. A box that keeps no text of
    // its own declines (the default) and is given the whole text instead;
    // so does one that cannot apply this change.
    virtual bool changeText(const PlanTextChange&) { return false; }
    virtual void moveCaretToEnd() = 0;
    // The plan's record against chance, shown beside the box and never part
    // of its text (which the user copies). Each showing sets it before the
    // text. A box without room for it ignores it.
    virtual void setFiguresText(const std::string&) {}
};

}  // namespace velmora
