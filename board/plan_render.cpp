/*
 * Builds the plan text line by line: periods, plan name, the prediction in brackets unless the
 * plan uses the name form, and state, then a name-form footer. renderPlan fills one reserved
 * string, writePlan spills pieces to a callback, and the append functions give parts of the same
 * text.
 */
#include "board/plan_render.h"

#include <algorithm>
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

void appendLine(const Plan& plan, const PlanLine& line, std::string& text)
{
    appendNumberText(text, line.startPeriod);
    // One-period plans show only the start, as in 120期; others show a range, as in 120→122期.
    if (plan.periods != 1) {
        text += "→";
        appendNumberText(text, line.endPeriod);
    }
    text += "期 ";
    text += plan.name;
    if (plan.lineForm == LineForm::name) {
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

// Appends the plan text to `text`; with a `spill`, hands the text on and
// empties it whenever it has grown past a piece.
void renderInto(const Plan& plan, std::string& text, const std::function<void(std::string_view)>* spill)
{
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    for (const PlanLine& line : plan.lines) {
        appendLine(plan, line, text);
        // The size check runs only after whole lines, so every spilled piece ends at a line end;
        // the footer and the last partial piece stay in text.
        if (spill && text.size() >= kPiece) {
            (*spill)(text);
            text.clear();
        }
    }
    appendPlanFooter(plan, text);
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
    // Each line is sized as three periods as wide as the first start, plus name, prediction and 32
    // bytes of labels; e.g. start 1000, a 5-byte name and a 10-byte prediction give 12 + 5 + 10 +
    // 32 = 59 bytes.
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

void appendPlanLines(const Plan& plan, std::size_t first, std::size_t end, std::string& text)
{
    // end is clamped to the line count, so a large end takes the rest.
    end = std::min(end, plan.lines.size());
    for (std::size_t i = first; i < end; ++i) {
        appendLine(plan, plan.lines[i], text);
    }
}

void appendPlanFooter(const Plan& plan, std::string& text)
{
    // Name-form lines omit the prediction, so the newest line's prediction is repeated below them;
    // a plan without lines gets no footer.
    if (plan.lineForm == LineForm::name && !plan.lines.empty()) {
        text += "\r\n\r\n ";
        text += plan.lines.back().prediction;
        text += "\r\n";
    }
}

}  // namespace velmora
