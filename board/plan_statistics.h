#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class PlanBoard;
struct Plan;

// Counts over one plan's lines; the open line counts only in the total.
struct PlanStatistics {
    int total = 0;
    int hits = 0;
    int misses = 0;

    bool operator==(const PlanStatistics&) const = default;
};

PlanStatistics planStatistics(const Plan& plan);

// The same counts as the board keeps them in the plan, without a pass over
// its lines; equal to planStatistics for any plan the board built.
PlanStatistics keptStatistics(const Plan& plan);

// The summary that ends the plan box, appended to `text`: two blank lines,
// the counts with the rate, and the risk warning.
void appendPlanSummary(std::string& text, const PlanStatistics& stats);

// The hit rate 100 / (total / hits) rounded half up to two decimals and
// written without trailing zeros: 66.67, 12.5, 100. No hits (or no lines)
// gives "0".
std::string hitRateText(int total, int hits);

// A percentage rounded half up to two decimals and written as the rate is:
// 87.5, 55.56, 100, 0.
std::string percentText(double percent);

// The full content of the plan box: the plan text, then the two-line summary
// with the counts, the rate and the risk warning. A name that is not on the
// board gives the summary alone, with zero counts.
std::string planDisplayText(const PlanBoard& board, const std::string& planName);

// The same for a plan at hand.
std::string planDisplayText(const Plan& plan);

// The same text handed to `write` a piece at a time.
void writePlanDisplayText(const Plan& plan, const std::function<void(std::string_view)>& write);

}  // namespace velmora
