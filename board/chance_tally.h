#pragma once

#include <vector>

#include "board/chance_figures.h"

namespace velmora {

struct Plan;
struct PlanLine;

// A plan's figures against chance, kept up to date as its lines close, so
// that a draw costs the same however long the record: each closed line is
// counted once. Only the chance median goes over the closed lines again, on
// the rare line that raises it (it never falls as lines are added). Lines
// dropped off the top or another window width need a fresh start.
class ChanceTally {
public:
    // Starts from the plan as it stands.
    void reset(const Plan& plan);
    // Counts a line of the plan that closed after every line counted so far.
    void addClosed(const Plan& plan, const PlanLine& line);
    // What chanceFigures gives for the plan, but without lineChances.
    const ChanceFigures& figures() const;

private:
    ChanceFigures m_figures;
    double m_chanceSum = 0.0;
    std::vector<double> m_missChances;  // of the closed lines, oldest first
    LongestRunChance m_medianRun {0};   // over them, for the median's run length
};

}  // namespace velmora
