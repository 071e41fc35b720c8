#pragma once

#include <string>

namespace velmora {

// The text box that shows one plan. The plan manager only ever replaces the
// whole text and moves the caret to its end.
class PlanBox {
public:
    virtual ~PlanBox() = default;
    virtual void setText(const std::string& text) = 0;
    virtual void moveCaretToEnd() = 0;
    // The plan's record against chance, shown beside the box and never part
    // of its text (which the user copies). Each showing sets it before the
    // text. A box without room for it ignores it.
    virtual void setFiguresText(const std::string&) {}
};

}  // namespace velmora
