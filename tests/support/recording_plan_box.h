#pragma once

#include <string>
#include <vector>

#include "board/plan_box.h"

namespace velmora::testing {

class RecordingPlanBox : public PlanBox {
public:
    void setText(const std::string& value) override
    {
        text = value;
        texts.push_back(value);
        caretAtEnd = false;
    }
    void moveCaretToEnd() override { caretAtEnd = true; }
    void setFiguresText(const std::string& value) override { figures = value; }

    std::string text;
    std::string figures;
    std::vector<std::string> texts;
    bool caretAtEnd = false;
};

}  // namespace velmora::testing
