#include "board/chance_figures.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "board/plan.h"
#include "board/plan_statistics.h"
#include "engine/predictor.h"

namespace velmora {
namespace {

std::string percentOf(double fraction)
{
    return percentText(fraction * 100.0) + "%";
}

}  // namespace

RateInterval wilsonInterval(int hits, int trials)
{
    if (trials <= 0) {
        return {};
    }
    const double n = trials;
    const double rate = hits / n;
    const double z2 = kWilsonZ * kWilsonZ;
    const double scale = 1.0 + z2 / n;
    const double centre = (rate + z2 / (2.0 * n)) / scale;
    const double half = kWilsonZ * std::sqrt(rate * (1.0 - rate) / n + z2 / (4.0 * n * n)) / scale;
    // At no hits or no misses the bound is exactly 0 or 1; rounding must not
    // move it.
    RateInterval interval {std::max(0.0, centre - half), std::min(1.0, centre + half)};
    if (hits <= 0) {
        interval.low = 0.0;
    }
    if (hits >= trials) {
        interval.high = 1.0;
    }
    return interval;
}

double windowChance(double hitChance, int periods)
{
    return 1.0 - std::pow(1.0 - hitChance, std::max(periods, 1));
}

// The chance that the current run of misses is r and no run so far was
// longer than m, for r = 0..m. A window moves every run one longer with its
// miss chance and starts a run of 0 with the rest; the run that would grow
// past m drops out.
//
// Moving every run is one product: the run that started at window t holds
// start[t] times the product of the miss chances since, kept as one running
// `scale` (start[t] is stored divided by the scale of its time). A ring of
// m + 1 starts then makes each window constant work.
LongestRunChance::LongestRunChance(int m)
    : m_start(static_cast<std::size_t>(std::max(m, 0)) + 1, 0.0)
    , m_none(m < 0)
{
    m_start[m_newest] = 1.0;
}

void LongestRunChance::add(std::span<const double> missChances)
{
    // Held in locals over the loop, which the compiler cannot do for members
    // that the ring's writes might alias.
    std::vector<double>& start = m_start;
    const std::size_t size = start.size();
    std::size_t newest = m_newest;
    double scale = m_scale;
    double total = m_total;
    for (double miss : missChances) {
        const std::size_t oldest = newest + 1 == size ? 0 : newest + 1;  // its run is m long and cannot grow
        const double dropped = start[oldest] * scale;
        const double fresh = total * (1.0 - miss);
        total = std::max(0.0, fresh + miss * (total - dropped));
        if (miss < 1e-100) {
            // A window (all but) sure to hit ends every run; what it leaves
            // of longer runs is below anything a double can add to the rest.
            std::fill(start.begin(), start.end(), 0.0);
            scale = 1.0;
            newest = oldest;
            start[newest] = total;
            continue;
        }
        if (scale * miss < 1e-150) {
            for (double& value : start) {
                value *= scale;
            }
            scale = 1.0;
        }
        scale *= miss;
        start[oldest] = fresh / scale;
        newest = oldest;
    }
    m_newest = newest;
    m_scale = scale;
    m_total = total;
}

double LongestRunChance::chance() const
{
    if (m_none) {
        return 0.0;
    }
    double sum = 0.0;
    for (double value : m_start) {
        sum += value * m_scale;
    }
    return sum;
}

double longestRunAtMostChance(std::span<const double> missChances, int m)
{
    LongestRunChance run(m);
    run.add(missChances);
    return run.chance();
}

int medianLongestRun(std::span<const double> missChances)
{
    const int count = static_cast<int>(missChances.size());
    if (count == 0) {
        return 0;
    }
    auto reachesHalf = [&](int m) { return longestRunAtMostChance(missChances, m) >= 0.5; };
    // The chance grows with m and is 1 at m = count. Start from the typical
    // longest run of windows that all miss with the mean chance, about
    // log(n·(1 − q)) / log(1 / q), widen the step until the answer lies
    // between two tried values, then halve the gap.
    double mean = 0.0;
    for (double miss : missChances) {
        mean += miss;
    }
    mean /= count;
    int guess = 0;
    if (mean > 0.0 && mean < 1.0) {
        const double typical = std::log(count * (1.0 - mean)) / -std::log(mean);
        guess = static_cast<int>(std::clamp(std::round(typical), 0.0, static_cast<double>(count)));
    }
    int below = -1;  // tried and short of one half (-1: nothing is)
    int at = count;  // reaches one half
    if (reachesHalf(guess)) {
        at = guess;
        for (int step = 1; at > 0; step *= 2) {
            const int lower = std::max(0, at - step);
            if (!reachesHalf(lower)) {
                below = lower;
                break;
            }
            at = lower;
        }
    } else {
        below = guess;
        for (int step = 1; below < count; step *= 2) {
            const int higher = std::min(count, below + step);
            if (reachesHalf(higher)) {
                at = higher;
                break;
            }
            below = higher;
        }
    }
    while (at - below > 1) {
        const int middle = below + (at - below) / 2;
        if (reachesHalf(middle)) {
            at = middle;
        } else {
            below = middle;
        }
    }
    return at;
}

double lineWindowChance(const Plan& plan, const std::string& prediction)
{
    const double p = plan.predictor ? plan.predictor->hitChance(prediction) : 0.0;
    return windowChance(p, plan.periods);
}

ChanceFigures chanceFigures(const Plan& plan)
{
    // A plan's predictions repeat (冠军单双 has two), so each text is worked
    // out once.
    std::unordered_map<std::string, double> windowChances;
    std::vector<double> chances;
    std::vector<LineState> states;
    chances.reserve(plan.lines.size());
    states.reserve(plan.lines.size());
    for (const PlanLine& line : plan.lines) {
        auto known = windowChances.find(line.prediction);
        if (known == windowChances.end()) {
            known = windowChances.emplace(line.prediction, lineWindowChance(plan, line.prediction)).first;
        }
        chances.push_back(known->second);
        states.push_back(line.state);
    }
    ChanceFigures figures = chanceFigures(plan.periods, chances, states);
    figures.lineChances = std::move(chances);
    return figures;
}

ChanceFigures chanceFigures(int periods, std::span<const double> lineChances, std::span<const LineState> lineStates)
{
    ChanceFigures figures;
    figures.periods = periods;
    std::vector<double> missChances;
    double chanceSum = 0.0;
    int run = 0;
    const std::size_t count = std::min(lineChances.size(), lineStates.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double chance = lineChances[i];
        const LineState state = lineStates[i];
        if (state == LineState::waiting) {
            continue;
        }
        ++figures.closed;
        chanceSum += chance;
        missChances.push_back(1.0 - chance);
        if (state == LineState::hit) {
            ++figures.hits;
            run = 0;
        } else {
            ++figures.misses;
            figures.longestMissRun = std::max(figures.longestMissRun, ++run);
        }
    }
    figures.currentMissRun = run;
    settleChanceFigures(figures, chanceSum);
    figures.chanceMedianLongestMissRun = medianLongestRun(missChances);
    return figures;
}

void settleChanceFigures(ChanceFigures& figures, double chanceSum)
{
    figures.hitRate = 0.0;
    figures.chanceRate = 0.0;
    figures.wilsonLow = 0.0;
    figures.wilsonHigh = 0.0;
    figures.verdict = ChanceVerdict::noSignificantDifference;
    if (figures.closed > 0) {
        figures.hitRate = static_cast<double>(figures.hits) / figures.closed;
        figures.chanceRate = chanceSum / figures.closed;
        const RateInterval interval = wilsonInterval(figures.hits, figures.closed);
        figures.wilsonLow = interval.low;
        figures.wilsonHigh = interval.high;
        if (figures.chanceRate < interval.low) {
            figures.verdict = ChanceVerdict::aboveChance;
        } else if (figures.chanceRate > interval.high) {
            figures.verdict = ChanceVerdict::belowChance;
        }
    }
}

std::string chanceVerdictText(ChanceVerdict verdict)
{
    switch (verdict) {
    case ChanceVerdict::aboveChance:
        return "显著高于随机";
    case ChanceVerdict::belowChance:
        return "显著低于随机";
    case ChanceVerdict::noSignificantDifference:
        break;
    }
    return "与随机无显著差异";
}

std::string chanceFiguresText(const ChanceFigures& figures)
{
    // The labels are padded with ideographic spaces to one width, so the
    // values line up under any font that gives Chinese characters one width.
    const auto count = [](int value) { return std::to_string(value) + "期"; };
    std::string text;
    text += "已结束　　　" + count(figures.closed) + "（中" + count(figures.hits) + "，挂" + count(figures.misses)
        + "）\r\n";
    text += "实际中奖率　" + percentOf(figures.hitRate) + "（95%区间 " + percentOf(figures.wilsonLow) + "～"
        + percentOf(figures.wilsonHigh) + "）\r\n";
    text += "随机中奖率　" + percentOf(figures.chanceRate) + "\r\n";
    text += "对照结论　　" + chanceVerdictText(figures.verdict) + "\r\n";
    text += "最长连挂　　" + count(figures.longestMissRun) + "（随机中位数 " + count(figures.chanceMedianLongestMissRun)
        + "）\r\n";
    text += "当前连挂　　" + count(figures.currentMissRun) + "\r\n";
    text += "计划只是随机选择，过去的中奖不能预测以后的开奖。";
    return text;
}

}  // namespace velmora
