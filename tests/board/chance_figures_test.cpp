/*
 * Checks the chance figures of a plan: the Wilson interval of its hit rate, the chance hit rate
 * from each line's own prediction, the verdict, the miss runs and the chance median of the longest
 * miss run. Small cases are worked by hand, equal chances are checked against a closed form for
 * runs in Bernoulli trials, and long mixed histories against a plain dynamic programme kept here.
 * A fixture builds plans of real kinds from the catalogue, and the last test checks that a tally
 * kept line by line matches chanceFigures worked out from the whole plan.
 */
#include "board/chance_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "board/chance_tally.h"
#include "board/plan.h"
#include "board/plan_board.h"
#include "engine/plan_catalogue.h"
#include "engine/predictor.h"
#include "support/recording_message_sink.h"

namespace velmora {
namespace {

// P(no run of r or more misses in n windows, each missing with q): the
// classical closed form for runs in Bernoulli trials (Feller, XIII.7).
double noRunOfAtLeast(int n, int r, double q)
{
    // q is each window's miss chance and p its hit chance; x = p·q^r is the term the two
    // alternating sums are built from.
    const double p = 1.0 - q;
    const double x = p * std::pow(q, r);
    // C(a, b) as a running product; after step i it equals C(a − b + i, i), a whole number, so the
    // doubles stay exact while the values are small.
    auto binomial = [](int a, int b) {
        double c = 1.0;
        for (int i = 1; i <= b; ++i) {
            c = c * (a - b + i) / i;
        }
        return c;
    };
    double first = 0.0;
    for (int j = 0; j * (r + 1) <= n; ++j) {
        first += std::pow(-1.0, j) * binomial(n - j * r, j) * std::pow(x, j);
    }
    double second = 0.0;
    // With fewer windows than r the second sum is empty and the first has only j = 0, so the
    // result is 1: no run of r can fit.
    for (int j = 0; n >= r && j * (r + 1) <= n - r; ++j) {
        second += std::pow(-1.0, j) * binomial(n - (j + 1) * r, j) * std::pow(x, j);
    }
    return first - std::pow(q, r) * second;
}

TEST(ChanceFigures, WilsonIntervalOfWorkedCases)
{
    struct Case {
        int hits;
        int trials;
        double low;
        double high;
    };
    // 7 of 10: z² = 3.841459, scale 1 + z²/10 = 1.384146, centre
    // (0.7 + 0.192073) / 1.384146 = 0.644493, half-width
    // z·√(0.021 + 0.009604) / 1.384146 = 0.247715.
    const Case cases[] = {
        {7, 10, 0.39677814746114537, 0.8922087325936989},
        {0, 5, 0.0, 0.43448246478317476},
        {5, 5, 0.5655175352168251, 1.0},
        {1, 2, 0.09453120573423074, 0.9054687942657693},
        {50, 100, 0.4038315303659956, 0.5961684696340044},
        {0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const RateInterval interval = wilsonInterval(c.hits, c.trials);
        EXPECT_NEAR(interval.low, c.low, 1e-12) << c.hits << "/" << c.trials;
        EXPECT_NEAR(interval.high, c.high, 1e-12) << c.hits << "/" << c.trials;
    }
    // Exact equality: with no hits or all hits the bound must come out as exactly 0 or 1, not
    // merely near it.
    EXPECT_EQ(wilsonInterval(0, 5).low, 0.0);
    EXPECT_EQ(wilsonInterval(5, 5).high, 1.0);
}

TEST(ChanceFigures, LongestRunOfSmallCasesWorkedByHand)
{
    const std::vector<double> none;
    // With no windows the median longest run is 0 and a longest run of at most 0 is certain.
    EXPECT_EQ(medianLongestRun(none), 0);
    EXPECT_DOUBLE_EQ(longestRunAtMostChance(none, 0), 1.0);

    // One window missing half the time: no miss at all already has one half.
    EXPECT_EQ(medianLongestRun(std::vector<double> {0.5}), 0);
    EXPECT_EQ(medianLongestRun(std::vector<double> {0.6}), 1);
    // Two such windows: both hit with 1/4, never two misses with 3/4.
    EXPECT_DOUBLE_EQ(longestRunAtMostChance(std::vector<double> {0.5, 0.5}, 0), 0.25);
    EXPECT_DOUBLE_EQ(longestRunAtMostChance(std::vector<double> {0.5, 0.5}, 1), 0.75);
    EXPECT_EQ(medianLongestRun(std::vector<double> {0.5, 0.5}), 1);

    // Misses of 0.9, 0.1, 0.9: no miss 0.1·0.9·0.1; two in a row is M1M2 or
    // M2M3, 0.09 + 0.09 − 0.081; all three 0.081.
    const std::vector<double> uneven {0.9, 0.1, 0.9};
    EXPECT_NEAR(longestRunAtMostChance(uneven, 0), 0.009, 1e-15);
    EXPECT_NEAR(longestRunAtMostChance(uneven, 1), 0.901, 1e-15);
    EXPECT_NEAR(longestRunAtMostChance(uneven, 2), 0.919, 1e-15);
    EXPECT_DOUBLE_EQ(longestRunAtMostChance(uneven, 3), 1.0);
    EXPECT_EQ(medianLongestRun(uneven), 1);

    EXPECT_EQ(medianLongestRun(std::vector<double>(4, 1.0)), 4);  // windows that can never hit
    EXPECT_EQ(medianLongestRun(std::vector<double>(4, 0.0)), 0);
}

TEST(ChanceFigures, LongestRunWithEqualChancesFollowsTheClosedForm)
{
    // The closed form is an alternating sum; up to 100 windows it stays within
    // 1e-8 even where the chance itself is tiny.
    for (int n : {1, 7, 30, 100}) {
        for (double q : {0.125, 0.5, 0.7}) {
            const std::vector<double> misses(static_cast<std::size_t>(n), q);
            int median = -1;
            // The median is the smallest m whose chance of a longest run of at most m reaches one
            // half; the loop stops once that chance is within 1e-12 of 1, since larger m change
            // nothing.
            for (int m = 0; m <= n; ++m) {
                const double closed = noRunOfAtLeast(n, m + 1, q);
                EXPECT_NEAR(longestRunAtMostChance(misses, m), closed, 1e-8) << n << " " << q << " " << m;
                if (median < 0 && closed >= 0.5) {
                    median = m;
                }
                if (closed > 1.0 - 1e-12) {
                    break;
                }
            }
            EXPECT_EQ(medianLongestRun(misses), median) << n << " " << q;
        }
    }
    // 100 fair coins: a longest run of at most 5 has 0.4539, of at most 6 0.6825.
    EXPECT_EQ(medianLongestRun(std::vector<double>(100, 0.5)), 6);
    // 1000 windows missing with 1/8: at most 2 has 0.1798, at most 3 0.8080.
    const std::vector<double> thousand(1000, 0.125);
    EXPECT_NEAR(longestRunAtMostChance(thousand, 2), noRunOfAtLeast(1000, 3, 0.125), 1e-9);
    EXPECT_NEAR(longestRunAtMostChance(thousand, 3), noRunOfAtLeast(1000, 4, 0.125), 1e-9);
    EXPECT_EQ(medianLongestRun(thousand), 3);
}

// The plain dynamic programme, one shift of every run per window.
double longestRunAtMostByShifting(const std::vector<double>& misses, int m)
{
    // runs[r] is the chance that the history so far has no miss run longer than m and ends in
    // exactly r misses.
    std::vector<double> runs(static_cast<std::size_t>(m) + 1, 0.0);
    runs[0] = 1.0;
    for (double miss : misses) {
        // The total is taken before the shift: a hit ends any run, so all of it moves to runs[0],
        // weighted by the hit chance.
        double total = 0.0;
        for (double r : runs) {
            total += r;
        }
        // A miss lengthens every run by one; the old runs[m] has no slot above it, so runs longer
        // than m drop out. The loop goes downwards so each runs[r − 1] is read before it is
        // overwritten.
        for (std::size_t r = runs.size() - 1; r > 0; --r) {
            runs[r] = runs[r - 1] * miss;
        }
        runs[0] = total * (1.0 - miss);
    }
    double total = 0.0;
    for (double r : runs) {
        total += r;
    }
    return total;
}

TEST(ChanceFigures, LongHistoriesOfMixedChancesKeepTheirPrecision)
{
    // Thousands of windows take the running product of miss chances far
    // below what a double holds; sure hits and sure misses come in between.
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> misses;
    for (int i = 0; i < 20000; ++i) {
        const int kind = static_cast<int>(generator() % 50);
        // About one window in fifty always misses, one always hits and one misses with 1e-200; the
        // rest miss with uniform chances.
        misses.push_back(kind == 0 ? 0.0 : kind == 1 ? 1.0 : kind == 2 ? 1e-200 : uniform(generator));
    }
    for (int m : {0, 1, 3, 8, 20}) {
        const double expected = longestRunAtMostByShifting(misses, m);
        // The tolerance is absolute near zero and relative above it, since the expected chance can
        // be tiny.
        EXPECT_NEAR(longestRunAtMostChance(misses, m), expected, 1e-12 + expected * 1e-9) << m;
    }
    const int median = medianLongestRun(misses);
    // The median is checked by its definition: at least one half at the median, below one half one
    // step down.
    EXPECT_GE(longestRunAtMostByShifting(misses, median), 0.5);
    EXPECT_LT(longestRunAtMostByShifting(misses, median - 1), 0.5);
}

class ChanceFiguresPlanTest : public ::testing::Test {
protected:
    // A plan of a real kind with lines of the given predictions and states.
    Plan plan(const std::string& name, int periods,
        const std::vector<std::pair<std::string, LineState>>& lines)
    {
        // Lines are consecutive windows from period 100, each spanning the given number of
        // periods; only closed lines get a checked period, at their end, and the predictor is a
        // clone of the catalogue's prototype for the kind.
        Plan result;
        const Predictor* prototype = catalogue.selectPlanKind(name, name, periods);
        EXPECT_NE(prototype, nullptr) << name;
        result.name = name;
        result.predictor = prototype->clone();
        result.periods = periods;
        std::int64_t start = 100;
        for (const auto& [prediction, state] : lines) {
            PlanLine line;
            line.startPeriod = start;
            line.endPeriod = start + periods - 1;
            line.state = state;
            line.prediction = prediction;
            if (state != LineState::waiting) {
                line.checkedPeriod = line.endPeriod;
            }
            result.lines.push_back(line);
            start += periods;
        }
        return result;
    }

    // Declared before the catalogue so that it is built first, because the catalogue is given the
    // sink when it is constructed.
    testing::RecordingMessageSink sink;
    PlanCatalogue catalogue {sink};
};

constexpr LineState H = LineState::hit;
constexpr LineState M = LineState::missed;
constexpr LineState W = LineState::waiting;

TEST_F(ChanceFiguresPlanTest, EachLineTakesTheWindowChanceOfItsOwnPrediction)
{
    struct Case {
        const char* plan;
        int periods;
        const char* prediction;
        double chance;
    };
    // A window's chance is one minus the chance of missing in each of its periods: 0.875 is 1 −
    // 0.5³ over three periods, and 1 − (50/90)² is a two-period window whose prediction misses
    // with 50/90 in each period.
    const Case cases[] = {
        {"冠军单双", 3, "单", 0.875},
        {"冠军单双", 1, "双", 0.5},
        {"冠亚和值单双", 1, "单", 50.0 / 90},  // 55.56 %
        {"冠亚和值单双", 1, "双", 40.0 / 90},  // 44.44 %
        {"冠亚和值单双", 2, "双", 1 - (50.0 / 90) * (50.0 / 90)},
        {"冠亚和值大小", 1, "大", 82.0 / 90},  // 91.11 %
        {"冠军3胆", 2, "01 02 03", 1 - 0.7 * 0.7},
        {"前2名5*5注", 3, "13579,246810", 1 - std::pow(65.0 / 90, 3)},
    };
    for (const Case& c : cases) {
        // One missed line and one still open, both with the same prediction, so the chance rate
        // over the closed lines equals the line's own chance.
        const ChanceFigures figures = chanceFigures(plan(c.plan, c.periods, {{c.prediction, M}, {c.prediction, W}}));
        ASSERT_EQ(figures.lineChances.size(), 2u);
        EXPECT_NEAR(figures.lineChances[0], c.chance, 1e-15) << c.plan << " " << c.prediction;
        EXPECT_NEAR(figures.lineChances[1], c.chance, 1e-15) << c.plan;  // the open line has its chance too
        EXPECT_NEAR(figures.chanceRate, c.chance, 1e-15) << c.plan;
        EXPECT_EQ(figures.periods, c.periods);
    }
}

TEST_F(ChanceFiguresPlanTest, CountsRatesAndRunsOverTheClosedLinesOnly)
{
    const ChanceFigures figures = chanceFigures(
        plan("冠亚和值单双", 1, {{"单", H}, {"双", M}, {"双", M}, {"单", H}, {"单", M}, {"双", M}, {"双", M}, {"单", W}}));
    EXPECT_EQ(figures.closed, 7);
    EXPECT_EQ(figures.hits, 2);
    EXPECT_EQ(figures.misses, 5);
    EXPECT_DOUBLE_EQ(figures.hitRate, 2.0 / 7);
    const RateInterval interval = wilsonInterval(2, 7);
    EXPECT_EQ(figures.wilsonLow, interval.low);
    EXPECT_EQ(figures.wilsonHigh, interval.high);
    // Three lines of 单 (50/90) and four of 双 (40/90); the open line does not count.
    EXPECT_NEAR(figures.chanceRate, (3 * 50.0 / 90 + 4 * 40.0 / 90) / 7, 1e-15);
    EXPECT_EQ(figures.verdict, ChanceVerdict::noSignificantDifference);
    EXPECT_EQ(figures.longestMissRun, 3);
    EXPECT_EQ(figures.currentMissRun, 3);
    // Miss chances of the closed lines in order: a line of the first prediction misses with 40/90,
    // a line of the other with 50/90.
    const std::vector<double> misses {40.0 / 90, 50.0 / 90, 50.0 / 90, 40.0 / 90, 40.0 / 90, 50.0 / 90, 50.0 / 90};
    EXPECT_EQ(figures.chanceMedianLongestMissRun, medianLongestRun(misses));
    EXPECT_EQ(figures.lineChances.size(), 8u);

    const ChanceFigures noHit = chanceFigures(plan("冠军单双", 1, {{"单", M}, {"双", M}}));
    EXPECT_EQ(noHit.currentMissRun, 2);
    EXPECT_EQ(noHit.longestMissRun, 2);
    EXPECT_EQ(noHit.chanceMedianLongestMissRun, 1);  // 1/4 for none, 3/4 for at most one
}

TEST_F(ChanceFiguresPlanTest, SaysWhereTheChanceRateLies)
{
    // Twenty lines of a prediction that hits half the time: all hits and all misses must lie
    // clearly on either side of chance, while alternating hits and misses match it.
    std::vector<std::pair<std::string, LineState>> allHits(20, {"单", H});
    std::vector<std::pair<std::string, LineState>> allMisses(20, {"单", M});
    std::vector<std::pair<std::string, LineState>> even;
    for (int i = 0; i < 20; ++i) {
        even.emplace_back("单", i % 2 ? H : M);
    }
    EXPECT_EQ(chanceFigures(plan("冠军单双", 1, allHits)).verdict, ChanceVerdict::aboveChance);
    EXPECT_EQ(chanceFigures(plan("冠军单双", 1, allMisses)).verdict, ChanceVerdict::belowChance);
    EXPECT_EQ(chanceFigures(plan("冠军单双", 1, even)).verdict, ChanceVerdict::noSignificantDifference);
    EXPECT_EQ(chanceVerdictText(ChanceVerdict::noSignificantDifference), "与随机无显著差异");
    EXPECT_EQ(chanceVerdictText(ChanceVerdict::aboveChance), "显著高于随机");
    EXPECT_EQ(chanceVerdictText(ChanceVerdict::belowChance), "显著低于随机");
}

TEST_F(ChanceFiguresPlanTest, NothingClosedGivesZeros)
{
    // An empty plan and one with only an open line both have nothing closed, so every figure must
    // be zero.
    for (const Plan& p : {plan("冠军单双", 3, {}), plan("冠军单双", 3, {{"单", W}})}) {
        const ChanceFigures figures = chanceFigures(p);
        EXPECT_EQ(figures.closed, 0);
        EXPECT_EQ(figures.hitRate, 0.0);
        EXPECT_EQ(figures.wilsonLow, 0.0);
        EXPECT_EQ(figures.wilsonHigh, 0.0);
        EXPECT_EQ(figures.chanceRate, 0.0);
        EXPECT_EQ(figures.verdict, ChanceVerdict::noSignificantDifference);
        EXPECT_EQ(figures.chanceMedianLongestMissRun, 0);
    }
}

TEST_F(ChanceFiguresPlanTest, ALineClosedByASkippedDrawCountsWithThePlansPeriods)
{
    PlanBoard board(catalogue);
    ASSERT_TRUE(board.addPlanByName("冠军单双", "冠军单双", 3));
    ASSERT_TRUE(board.processDraw("500", "02,01,03,04,05,06,07,08,09,10", 9));
    // 501 to 503 never come: the window 500..502 closes at 502 when 504 does.
    ASSERT_TRUE(board.processDraw("504", "02,01,03,04,05,06,07,08,09,10", 9));
    const Plan& plan = board.plan(1);
    const auto closedEarly = std::find_if(plan.lines.begin(), plan.lines.end(), [](const PlanLine& line) {
        return line.state == LineState::missed && line.checkedNumbers.empty();
    });
    // The window closed by the jump to 504 has no checked numbers, which is how the line is found;
    // its chance is still that of a full three-period window, 0.875.
    ASSERT_NE(closedEarly, plan.lines.end());
    const ChanceFigures figures = chanceFigures(plan);
    EXPECT_EQ(figures.lineChances[static_cast<std::size_t>(closedEarly - plan.lines.begin())], 0.875);
}

TEST_F(ChanceFiguresPlanTest, TextShowsTheFiguresAlignedAndThePlainSentence)
{
    // Three closed lines, two hits: 66.67 %. Each window misses with 0.125, so three closed
    // windows have no miss at all with 0.875³ ≈ 0.67, at least one half, and the chance median of
    // the longest miss run is 0. The last closed line hit, so the current run is 0; the open line
    // does not count.
    const ChanceFigures figures = chanceFigures(plan("冠军单双", 3, {{"单", H}, {"双", M}, {"单", H}, {"单", W}}));
    EXPECT_EQ(chanceFiguresText(figures),
        "已结束　　　3期（中2期，挂1期）\r\n"
        "实际中奖率　66.67%（95%区间 20.77%～93.85%）\r\n"
        "随机中奖率　87.5%\r\n"
        "对照结论　　与随机无显著差异\r\n"
        "最长连挂　　1期（随机中位数 0期）\r\n"
        "当前连挂　　0期\r\n"
        "计划只是随机选择，过去的中奖不能预测以后的开奖。");
}

// Compares every figure except lineChances, which the tally leaves empty.
void expectSameFigures(const ChanceFigures& kept, const ChanceFigures& fresh)
{
    EXPECT_EQ(kept.periods, fresh.periods);
    EXPECT_EQ(kept.closed, fresh.closed);
    EXPECT_EQ(kept.hits, fresh.hits);
    EXPECT_EQ(kept.misses, fresh.misses);
    EXPECT_EQ(kept.hitRate, fresh.hitRate);
    EXPECT_EQ(kept.wilsonLow, fresh.wilsonLow);
    EXPECT_EQ(kept.wilsonHigh, fresh.wilsonHigh);
    EXPECT_EQ(kept.chanceRate, fresh.chanceRate);
    EXPECT_EQ(kept.verdict, fresh.verdict);
    EXPECT_EQ(kept.longestMissRun, fresh.longestMissRun);
    EXPECT_EQ(kept.currentMissRun, fresh.currentMissRun);
    EXPECT_EQ(kept.chanceMedianLongestMissRun, fresh.chanceMedianLongestMissRun);
}

TEST_F(ChanceFiguresPlanTest, TallyKeptLineByLineEqualsTheFiguresWorkedOutAfresh)
{
    struct Case {
        const char* plan;
        int periods;
        std::vector<std::string> predictions;
    };
    const Case cases[] = {
        {"冠亚和值单双", 1, {"单", "双"}},     // two chances, mixed
        {"冠军3胆", 1, {"01 02 03"}},          // misses 70 % of the time: the median keeps rising
        {"冠亚和值大小", 1, {"大", "小"}},     // far apart
        {"前2名5*5注", 3, {"13579,246810"}},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        // Starts from one open line; each step closes it with a 30 % hit chance, gives it to the
        // tally and opens the next window right after it with a randomly chosen prediction.
        Plan p = plan(c.plan, c.periods, {{c.predictions[0], W}});
        ChanceTally tally;
        tally.reset(p);
        for (int i = 0; i < 400; ++i) {
            // Fetched again at each step, since the push_back below may move the lines in memory.
            PlanLine& open = p.lines.back();
            open.state = random() % 100 < 30 ? H : M;
            tally.addClosed(p, open);
            PlanLine next = open;
            next.startPeriod = open.endPeriod + 1;
            next.endPeriod = next.startPeriod + c.periods - 1;
            next.state = W;
            next.prediction = c.predictions[random() % c.predictions.size()];
            p.lines.push_back(next);

            const ChanceFigures fresh = chanceFigures(p);
            expectSameFigures(tally.figures(), fresh);
            EXPECT_TRUE(tally.figures().lineChances.empty());
            if (i == 200) {
                // A fresh start midway carries on the same.
                tally.reset(p);
                expectSameFigures(tally.figures(), fresh);
            }
        }
        // After 400 lines the chance median of the longest miss run must have risen above 0 for
        // each kind.
        EXPECT_GT(tally.figures().chanceMedianLongestMissRun, 0);
    }
}

}  // namespace
}  // namespace velmora
