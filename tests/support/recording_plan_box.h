/*
 * Records what is given to a plan box: the latest text, every text in order, the figures, and
 * whether the caret was sent to the end. When given a log, it writes "box.setText <name>" for each
 * text.
 */
#pragma once

#include <string>
#include <vector>

#include "board/plan_box.h"
#include "support/call_log.h"

namespace velmora::testing {

class RecordingPlanBox : public PlanBox {
public:
    RecordingPlanBox() = default;
    // Logs "box.setText name" for each text it is given.
    RecordingPlanBox(CallLog* log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void setText(const std::string& value) override
    {
        text = value;
        texts.push_back(value);
        // A new text resets the caret flag, so caretAtEnd is true only if moveCaretToEnd came
        // after the last setText.
        caretAtEnd = false;
        logCall(m_log, "box.setText " + m_name);
    }
    void moveCaretToEnd() override { caretAtEnd = true; }
    void setFiguresText(const std::string& value) override { figures = value; }

    std::string text;
    std::string figures;
    std::vector<std::string> texts;
    bool caretAtEnd = false;

private:
    CallLog* m_log = nullptr;
    std::string m_name;
};

}  // namespace velmora::testing
