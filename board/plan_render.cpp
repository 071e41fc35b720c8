#include "board/plan_render.h"

#include <charconv>

#include "board/plan.h"
#include "engine/predictor.h"

namespace velmora {
namespace {

void appendPeriod(std::string& text, std::int64_t period)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, period).ptr;
    text.append(digits, end);
}

void appendPeriod(std::string& text, std::optional<std::int64_t> period)
{
    if (period) {
        appendPeriod(text, *period);
    }
}

}  // namespace

std::string renderPlan(const Plan& plan)
{
    std::string text;
    if (plan.lines.empty()) {
        return text;
    }
    const bool nameForm = plan.lineForm == kNameLineForm;
    const bool singlePeriod = plan.periods == 1;

    // Reserve from the first line's size (and room for the summary that follows)
    // so that long plans are built without copying.
    const PlanLine& first = plan.lines.front();
    const std::size_t perLine = 3 * std::to_string(first.startPeriod).size() + plan.name.size()
        + first.prediction.size() + 32;
    text.reserve(perLine * plan.lines.size() + 256);

    for (const PlanLine& line : plan.lines) {
        appendPeriod(text, line.startPeriod);
        if (!singlePeriod) {
            text += "→";
            appendPeriod(text, line.endPeriod);
        }
        text += "期 ";
        text += plan.name;
        if (nameForm) {
            text += ' ';
        } else {
            text += "【";
            text += line.prediction;
            text += "】 ";
        }
        switch (line.state) {
        case LineState::hit:
            appendPeriod(text, line.checkedPeriod);
            text += "期→中";
            break;
        case LineState::missed:
            appendPeriod(text, line.checkedPeriod);
            text += "期→无";
            break;
        case LineState::waiting:
            text += "等开";
            break;
        }
        text += "\r\n";
    }
    if (nameForm) {
        text += "\r\n\r\n ";
        text += plan.lines.back().prediction;
        text += "\r\n";
    }
    return text;
}

}  // namespace velmora
