#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct Plan;
enum class LineState : std::int32_t;

// Where the chance rate lies against the 95 % interval of the observed rate.
enum class ChanceVerdict {
    noSignificantDifference,  // inside the interval
    aboveChance,              // below it: the plan hit more often than chance explains
    belowChance,              // above it: the plan hit less often
};

// A plan's record held against blind chance. Only closed lines count (hit or
// missed; the open line does not). Rates are fractions; with nothing closed
// they are all 0.
struct ChanceFigures {
    int periods = 0;  // the window k of every line
    int closed = 0;
    int hits = 0;
    int misses = 0;
    double hitRate = 0.0;
    double wilsonLow = 0.0;
    double wilsonHigh = 0.0;
    double chanceRate = 0.0;  // mean window chance of the closed lines
    ChanceVerdict verdict = ChanceVerdict::noSignificantDifference;
    int longestMissRun = 0;
    int currentMissRun = 0;  // misses after the last hit; all of them when none hit
    int chanceMedianLongestMissRun = 0;
    std::vector<double> lineChances;  // each line's window chance, oldest first, the open line included
};

// The figures of one plan. A line's window chance is 1 - (1 - p)^k: p is the
// chance that one fair draw verifies its prediction (the predictor's
// hitChance, worked out once for each prediction text) and k the plan's
// periods, also for a line that a skipped draw closed early.
ChanceFigures chanceFigures(const Plan& plan);

// Sets the rates, their interval and the verdict from the counts of closed
// lines and the sum of their window chances.
void settleChanceFigures(ChanceFigures& figures, double chanceSum);

// The same from each line's window chance and state, oldest first, for
// lines kept elsewhere than in a plan (only closed lines count, so the open
// line may be left out). The figures hold no line chances.
ChanceFigures chanceFigures(int periods, std::span<const double> lineChances,
                            std::span<const LineState> lineStates);

// The window chance of a line of the plan that predicts this.
double lineWindowChance(const Plan& plan, const std::string& prediction);

// The figures as aligned lines, then the plain sentence that plans are random
// choices. Lines are joined by "\r\n", as in the plan box; the last has none.
std::string chanceFiguresText(const ChanceFigures& figures);

// The texts of the verdict, in the program's words.
std::string chanceVerdictText(ChanceVerdict verdict);

inline constexpr double kWilsonZ = 1.959963984540054;  // two-sided 95 %

struct RateInterval {
    double low = 0.0;
    double high = 0.0;
};

// The 95 % Wilson score interval of hits out of trials; 0 to 0 without trials.
RateInterval wilsonInterval(int hits, int trials);

// 1 - (1 - hitChance)^periods; a window of less than one period counts as one.
double windowChance(double hitChance, int periods);

// The chance that no run of misses is longer than m, for windows taken in
// order, each missing with its own chance.
double longestRunAtMostChance(std::span<const double> missChances, int m);

// The same worked out window by window, so that a window added later costs
// constant work: longestRunAtMostChance is this over all the windows.
class LongestRunChance {
public:
    explicit LongestRunChance(int m);
    // Adds windows after those added before, in order.
    void add(std::span<const double> missChances);
    // Over the windows added so far (1 before any; 0 for m below 0).
    double chance() const;

private:
    std::vector<double> m_start;
    std::size_t m_newest = 0;
    double m_scale = 1.0;
    double m_total = 1.0;
    bool m_none = false;
};

// The smallest m for which that chance reaches one half.
int medianLongestRun(std::span<const double> missChances);

}  // namespace velmora
