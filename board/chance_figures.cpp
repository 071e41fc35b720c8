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

double longestRunAtMostChance(std::span<const double> missChances, int m)
{
    if (m < 0) {
        return 0.0;
    }
    // runs[r]: the chance that the current run of misses is r and no run so
    // far was longer than m.
    std::vector<double> runs(static_cast<std::size_t>(m) + 1, 0.0);
    runs[0] = 1.0;
    double total = 1.0;
    for (double miss : missChances) {
        const double dropped = runs.back();
        for (std::size_t r = runs.size() - 1; r > 0; --r) {
            runs[r] = runs[r - 1] * miss;
        }
        runs[0] = total * (1.0 - miss);
        total = runs[0] + miss * (total - dropped);
    }
    double sum = 0.0;
    for (double r : runs) {
        sum += r;
    }
    return sum;
}

int medianLongestRun(std::span<const double> missChances)
{
    const int count = static_cast<int>(missChances.size());
    auto reachesHalf = [&](int m) { return longestRunAtMostChance(missChances, m) >= 0.5; };
    // The chance grows with m and is 1 at m = count: double m until it reaches
    // one half, then halve the gap.
    int below = -1;
    int at = 0;
    while (at < count && !reachesHalf(at)) {
        below = at;
        at = std::min(count, at == 0 ? 1 : at * 2);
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

ChanceFigures chanceFigures(const Plan& plan)
{
    ChanceFigures figures;
    figures.periods = plan.periods;
    figures.lineChances.reserve(plan.lines.size());

    // A plan's predictions repeat (冠军单双 has two), so each text is worked
    // out once.
    std::unordered_map<std::string, double> windowChances;
    std::vector<double> missChances;
    double chanceSum = 0.0;
    int run = 0;
    for (const PlanLine& line : plan.lines) {
        auto known = windowChances.find(line.prediction);
        if (known == windowChances.end()) {
            const double p = plan.predictor ? plan.predictor->hitChance(line.prediction) : 0.0;
            known = windowChances.emplace(line.prediction, windowChance(p, plan.periods)).first;
        }
        const double chance = known->second;
        figures.lineChances.push_back(chance);
        if (line.state == LineState::waiting) {
            continue;
        }
        ++figures.closed;
        chanceSum += chance;
        missChances.push_back(1.0 - chance);
        if (line.state == LineState::hit) {
            ++figures.hits;
            run = 0;
        } else {
            ++figures.misses;
            figures.longestMissRun = std::max(figures.longestMissRun, ++run);
        }
    }
    figures.currentMissRun = run;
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
    figures.chanceMedianLongestMissRun = medianLongestRun(missChances);
    return figures;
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
