#include "board/plan_render.h"

#include <functional>

#include "base/text_value.h"
#include "board/plan.h"
#include "engine/predictor.h"

namespace velmora {
namespace {

void appendPeriod(std::string& text, std::optional<std::int64_t> period)
{
    if (period) {
        appendNumberText(text, *period);
    }
}

// Appends the plan text to `text`; with a `spill`, hands the text on and
// empties it whenever it has grown past a piece.
void renderInto(const Plan& plan, std::string& text, const std::function<void(std::string_view)>* spill)
{
    if (plan.lines.empty()) {
        return;
    }
    const bool nameForm = plan.lineForm == LineForm::name;
    const bool singlePeriod = plan.periods == 1;
    constexpr std::size_t kPiece = std::size_t(1) << 16;

    for (const PlanLine& line : plan.lines) {
        appendNumberText(text, line.startPeriod);
        if (!singlePeriod) {
            text += "→";
            appendNumberText(text, line.endPeriod);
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
        if (spill && text.size() >= kPiece) {
            (*spill)(text);
            text.clear();
        }
    }
    if (nameForm) {
        text += "\r\n\r\n ";
        text += plan.lines.back().prediction;
        text += "\r\n";
    }
}

}  // namespace

std::string renderPlan(const Plan& plan)
{
    std::string text;
    if (plan.lines.empty()) {
        return text;
    }
    // Reserve from the first line's size (and room for the summary that follows)
    // so that long plans are built without copying.
    const PlanLine& first = plan.lines.front();
    const std::size_t perLine = 3 * std::to_string(first.startPeriod).size() + plan.name.size()
        + first.prediction.size() + 32;
    text.reserve(perLine * plan.lines.size() + 256);
    renderInto(plan, text, nullptr);
    return text;
}

void writePlan(const Plan& plan, std::string& text, const std::function<void(std::string_view)>& write)
{
    renderInto(plan, text, &write);
}

}  // namespace velmora
