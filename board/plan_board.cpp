/*
 * Keeps the board's plans and drives them draw by draw. processDraw splits the draw's numbers once
 * into m_numbers, then for each plan judges the open line, the last in lines, and calls startLine
 * to open the window that follows. Every state change of a stored line goes through setLineState,
 * which keeps the plan's hit and missed counts in step. startLine also drops the oldest line past
 * the bound and raises linesBefore. Plans are found by name through findPlan's 1-based index,
 * where 0 means none.
 */
#include "board/plan_board.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "base/text_value.h"
#include "board/hex_prefix_value.h"
#include "board/plan_render.h"
#include "engine/draw_numbers.h"
#include "engine/plan_catalogue.h"
#include "engine/predictor.h"

namespace velmora {
namespace {

// Low 32 bits of a + b, computed without overflow.
std::int32_t seedSum(std::int64_t a, std::int64_t b)
{
    // Adding as unsigned values wraps instead of overflowing, so any pair of periods and seed
    // bases gives a defined sum.
    return low32(static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)));
}

// The period k places after another, saturating at the ends of the range as
// periodAfter does.
std::int64_t periodPlus(std::int64_t period, std::int64_t k)
{
    std::int64_t sum = 0;
    // On overflow the result clamps to the end it ran past: a negative k can only overflow
    // downward and a positive k upward, so the maximum plus 1 stays the maximum.
    if (__builtin_add_overflow(period, k, &sum)) {
        return k < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return sum;
}

// Moves a line to a state, keeping the plan's counts.
void setLineState(Plan& plan, PlanLine& line, LineState state)
{
    // Only hit and missed lines are counted, so the old state is taken off before the new one is
    // added. Setting a line to its own state leaves both counts as they were.
    const auto count = [&plan](LineState of, int step) {
        if (of == LineState::hit) {
            plan.hitLines += step;
        } else if (of == LineState::missed) {
            plan.missedLines += step;
        }
    };
    count(line.state, -1);
    line.state = state;
    count(state, 1);
}

}  // namespace

PlanBoard::PlanBoard(PlanCatalogue& catalogue)
    : m_catalogue(catalogue)
{
}

void PlanBoard::addPlan(const Predictor& prototype)
{
    Plan plan;
    plan.predictor = prototype.clone();
    plan.name = plan.predictor->getName();
    plan.lineForm = plan.predictor->getLineForm();
    plan.periods = plan.predictor->getPeriods();
    plan.nameHash = static_cast<std::int32_t>(hexPrefixValue(plan.name, 6));
    m_plans.push_back(std::move(plan));
}

bool PlanBoard::addPlanByName(const std::string& planName, const std::string& displayName, int periods)
{
    if (planName.empty()) {
        return false;
    }
    const Predictor* prototype = m_catalogue.selectPlanKind(planName, displayName, periods);
    if (!prototype) {
        return false;
    }
    addPlan(*prototype);
    // If no plan has that name, the added plan keeps its predictor's periods. If an earlier plan
    // has the name, that plan gets them instead.
    setPlanPeriods(periods, displayName, true);
    return true;
}

void PlanBoard::insertPlan(Plan plan, int position)
{
    const auto at = position >= 0 && static_cast<std::size_t>(position) < m_plans.size()
        ? m_plans.begin() + position
        : m_plans.end();
    m_plans.insert(at, std::move(plan));
}

int PlanBoard::findPlan(const std::string& name) const
{
    for (std::size_t i = 0; i < m_plans.size(); ++i) {
        if (m_plans[i].name == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void PlanBoard::setPlanPeriods(int periods, const std::string& name, bool onePlanOnly)
{
    if (onePlanOnly) {
        if (const int index = findPlan(name)) {
            m_plans[static_cast<std::size_t>(index - 1)].periods = periods;
        }
        return;
    }
    for (auto& plan : m_plans) {
        plan.periods = periods;
    }
}

void PlanBoard::clearAllLines()
{
    for (auto& plan : m_plans) {
        // The cleared lines go into linesBefore, so the numbering of lines goes on across the
        // clear.
        plan.linesBefore += plan.lineCount();
        plan.lines.clear();
        plan.hitLines = 0;
        plan.missedLines = 0;
    }
}

bool PlanBoard::removePlan(const std::string& name)
{
    const int index = findPlan(name);
    if (index == 0) {
        return false;
    }
    m_plans.erase(m_plans.begin() + (index - 1));
    return true;
}

bool PlanBoard::copyPlanByName(const std::string& name, Plan& out) const
{
    const Plan* plan = planByName(name);
    if (!plan) {
        return false;
    }
    out = *plan;
    return true;
}

const Plan& PlanBoard::plan(int index) const
{
    if (index < 1 || index > planCount()) {
        throw std::out_of_range("plan index " + std::to_string(index) + " is not on the board");
    }
    return m_plans[static_cast<std::size_t>(index - 1)];
}

const Plan* PlanBoard::planByName(const std::string& name) const
{
    const int index = findPlan(name);
    return index == 0 ? nullptr : &m_plans[static_cast<std::size_t>(index - 1)];
}

std::string PlanBoard::renderPlanByName(const std::string& name) const
{
    const Plan* plan = planByName(name);
    return plan ? renderPlan(*plan) : std::string();
}

bool PlanBoard::processDraw(std::string_view period, std::string_view numbersText, std::int32_t seedBase)
{
    return processDraw(integerValue(period), NumbersText(numbersText), seedBase);
}

bool PlanBoard::processDraw(std::int64_t p, const NumbersText& checkedNumbers, std::int32_t seedBase)
{
    std::array<char, NumbersText::kUsualLength> buffer;
    // The split happens before any plan is touched, so a text that does not split leaves every
    // plan unchanged.
    if (!splitDrawNumbers(checkedNumbers.view(buffer), m_numbers)) {
        return false;
    }
    // By here m_numbers already holds this draw, but no line moves.
    if (seedBase == 0) {
        return true;
    }
    const std::int32_t seed = seedSum(p, seedBase);

    for (auto& plan : m_plans) {
        if (!plan.lines.empty()) {
            PlanLine& open = plan.lines.back();
            // A draw before the open window, or one it has already seen, is
            // not this line's to judge.
            if (p < open.startPeriod || (open.checkedPeriod && p <= *open.checkedPeriod)) {
                continue;
            }
            // A draw past the window: its last period was never seen, so the
            // line missed there; the next one opens as for a fresh plan.
            if (p > open.endPeriod) {
                setLineState(plan, open, LineState::missed);
                open.checkedPeriod = open.endPeriod;
                open.checkedNumbers = NumbersText();
                // A base of p - 1 opens the window at p: with p = 20 and periods 3 it runs from 20
                // to 22, and the check below judges it against this draw.
                startLine(plan, periodPlus(p, -1), seed);
            }
        }
        if (plan.lines.empty()) {
            // The first window starts at this draw and is verified by it at once.
            startLine(plan, periodPlus(p, -1), seed);
        }
        // Whichever branch ran, this is the line that p falls in: either the old open line or the
        // one just opened at p.
        PlanLine& line = plan.lines.back();
        line.checkedPeriod = p;
        line.checkedNumbers = checkedNumbers;
        const bool hit = plan.predictor->验证预测(m_numbers, line.prediction) != 0;
        if (hit) {
            setLineState(plan, line, LineState::hit);
            // The next window starts right after p: with p = 22 and periods 3 it runs from 23 to
            // 25.
            startLine(plan, p, seed);
        } else if (line.endPeriod == p) {
            setLineState(plan, line, LineState::missed);
            startLine(plan, p, seed);
        } else {
            setLineState(plan, line, LineState::waiting);
        }
    }
    return true;
}

void PlanBoard::startLine(Plan& plan, std::int64_t basePeriod, std::int32_t seed)
{
    PlanLine line;
    line.startPeriod = periodPlus(basePeriod, 1);
    line.endPeriod = periodPlus(basePeriod, plan.periods);
    line.state = LineState::waiting;
    line.prediction = plan.predictor->取下期预测(seedSum(seed, plan.nameHash));
    // At the bound, the oldest line goes first. Setting it to waiting takes it off its count, and
    // linesBefore grows so that the numbers of the kept lines stay the same.
    if (m_maxLines > 0 && plan.lineCount() >= m_maxLines) {
        setLineState(plan, plan.lines.front(), LineState::waiting);
        plan.lines.pop_front();
        ++plan.linesBefore;
    }
    plan.lines.push_back(std::move(line));
}

}  // namespace velmora
