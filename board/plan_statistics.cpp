/*
 * Counts a plan's hit and missed lines and builds the summary shown under it: totals, a hit rate
 * rounded half up to two decimals, and the risk warning. The display text joins renderPlan's text
 * with that summary, either built whole or streamed through writePlan.
 */
#include "board/plan_statistics.h"

#include <cmath>

#include "base/text_value.h"
#include "board/plan.h"
#include "board/plan_board.h"
#include "board/plan_render.h"

namespace velmora {
namespace {

// Half up by magnitude; the nudge lifts values whose binary form lies a hair
// below a written half.
double roundTwoDecimals(double value)
{
    // E.g. 1.005 scales to a hair under 100.5; the nudge lifts it so it rounds to 1.01, and
    // copysign rounds negatives by magnitude the same way.
    const double scaled = std::fabs(value) * 100.0 + 1e-12;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5) {
        whole += 1.0;
    }
    return std::copysign(whole / 100.0, value);
}

}  // namespace

PlanStatistics planStatistics(const Plan& plan)
{
    PlanStatistics stats;
    stats.total = plan.lineCount();
    for (const PlanLine& line : plan.lines) {
        if (line.state == LineState::hit) {
            ++stats.hits;
        } else if (line.state == LineState::missed) {
            ++stats.misses;
        }
    }
    return stats;
}

std::string hitRateText(int total, int hits)
{
    if (hits == 0) {
        return "0";
    }
    // Zero hits returned above, so this never divides by zero; e.g. total 3 and hits 2 give 100 /
    // 1.5 = 66.666…, written 66.67.
    const double quotient = static_cast<double>(total) / static_cast<double>(hits);
    return percentText(100.0 / quotient);
}

std::string percentText(double percent)
{
    return numberText(roundTwoDecimals(percent));
}

PlanStatistics keptStatistics(const Plan& plan)
{
    return PlanStatistics {plan.lineCount(), plan.hitLines, plan.missedLines};
}

void appendPlanSummary(std::string& text, const PlanStatistics& stats)
{
    text += "\r\n\r\n当前计划统计：总计";
    text += std::to_string(stats.total);
    text += "期，中";
    text += std::to_string(stats.hits);
    text += "期，挂";
    text += std::to_string(stats.misses);
    text += "期，中奖率为";
    text += hitRateText(stats.total, stats.hits);
    text += "%\r\n彩票有风险，投注需谨慎！";
}

namespace {

std::string displayText(const Plan* plan)
{
    // Without a plan the counts stay zero and the text stays empty, so only the summary with rate
    // 0 is returned.
    PlanStatistics stats;
    std::string text;
    if (plan) {
        stats = planStatistics(*plan);
        text = renderPlan(*plan);
    }
    appendPlanSummary(text, stats);
    return text;
}

}  // namespace

std::string planDisplayText(const PlanBoard& board, const std::string& planName)
{
    return displayText(board.planByName(planName));
}

std::string planDisplayText(const Plan& plan)
{
    return displayText(&plan);
}

void writePlanDisplayText(const Plan& plan, const std::function<void(std::string_view)>& write)
{
    std::string text;
    writePlan(plan, text, write);
    // The counts take a second pass over the lines; what writePlan left in text goes out with the
    // summary in one last write.
    appendPlanSummary(text, planStatistics(plan));
    write(text);
}

}  // namespace velmora
