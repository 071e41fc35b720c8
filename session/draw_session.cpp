/*
 * Keeps the draw history newest first and drives the plan board through the plan manager. Each
 * poll's draws are either fed to the manager one at a time, oldest first, or, when a replacement
 * list arrives, merged into the history and replayed by one full rebuild. Before feeding draws one
 * by one, take records each plan's open line so it can report which lines closed. Every rebuild
 * bumps m_rebuilds, which a removed plan carries so restorePlan can tell whether it must rebuild
 * too. Plan names are kept in tab order beside the board's own order.
 */
#include "session/draw_session.h"

#include <algorithm>
#include <utility>

#include "base/text_value.h"
#include "board/plan_board.h"
#include "board/plan_manager.h"
#include "engine/plan_catalogue.h"

namespace velmora {

// The catalogue, board and manager are built in that order, each from the one before; the manager
// also holds m_history, which is declared before it.
DrawSession::DrawSession(MessageSink& messages, int periods)
    : m_catalogue(std::make_unique<PlanCatalogue>(messages))
    , m_board(std::make_unique<PlanBoard>(*m_catalogue))
    , m_manager(std::make_unique<PlanManager>(*m_board, m_history))
    , m_periods(periods)
{
}

DrawSession::~DrawSession() = default;

bool DrawSession::setPeriods(int periods)
{
    // Equal periods change nothing; before start there is no history, so only the value is stored.
    if (periods == m_periods) {
        return false;
    }
    m_periods = periods;
    if (m_started) {
        rebuildPlans();
    }
    return true;
}

bool DrawSession::addPlan(const std::string& kind, const std::string& name, PlanBox& box)
{
    m_manager->bind(box, name);
    // A name is listed once even when added again, and the box is bound before the board is asked.
    if (!follows(name)) {
        m_planNames.push_back(name);
    }
    if (!m_board->addPlanByName(kind, name, m_periods)) {
        return false;
    }
    if (m_started) {
        m_manager->catchUp();
    }
    return true;
}

std::optional<RemovedPlan> DrawSession::removePlan(const std::string& name)
{
    if (!follows(name)) {
        return std::nullopt;
    }
    std::optional<RemovedPlan> removed;
    // The plan is copied before it leaves the board and stamped with the rebuild count; a listed
    // name with no board plan yields no value but is still dropped from the list.
    if (const Plan* plan = m_board->planByName(name)) {
        removed = RemovedPlan{*plan, m_rebuilds};
    }
    m_manager->unbind(name);
    m_board->removePlan(name);
    std::erase(m_planNames, name);
    return removed;
}

void DrawSession::restorePlan(RemovedPlan removed, int index, PlanBox& box)
{
    const std::string name = removed.plan.name;
    // An index outside the list appends the name at the end.
    const auto at = index >= 0 && static_cast<std::size_t>(index) < m_planNames.size()
        ? m_planNames.begin() + index
        : m_planNames.end();
    m_planNames.insert(at, name);
    // Board order follows tab order, as when the plans were added.
    int position = 0;
    for (const std::string& other : m_planNames) {
        if (other == name) {
            break;
        }
        // Only names with a board plan count: for names [A, X, B] where X never reached the board,
        // restoring C at index 2 gives [A, X, C, B] and position 1.
        position += m_board->planByName(other) != nullptr ? 1 : 0;
    }
    // A differing count means the other plans were rebuilt after the removal, so the restored
    // plan's record would not match theirs.
    const bool rebuiltMeanwhile = removed.rebuilds != m_rebuilds;
    m_board->insertPlan(std::move(removed.plan), position);
    m_manager->bind(box, name);
    if (rebuiltMeanwhile) {
        rebuildPlans();
    } else {
        m_manager->catchUp();
    }
}

bool DrawSession::follows(const std::string& name) const
{
    return std::find(m_planNames.begin(), m_planNames.end(), name) != m_planNames.end();
}

void DrawSession::start(std::vector<DrawRecord> newestFirst)
{
    m_history = std::move(newestFirst);
    m_started = true;
    rebuildPlans();
}

bool DrawSession::newerThanHistory(const DrawRecord& draw) const
{
    // Periods compare as integers against the history's newest; an empty history takes any draw,
    // and equal or older periods are refused, so a repeated draw is not added twice.
    return m_history.empty() || integerValue(draw.period) > integerValue(m_history.front().period);
}

void DrawSession::addToHistory(const DrawRecord& draw, SessionChange& change)
{
    m_history.insert(m_history.begin(), draw);
    change.added.push_back(draw);
}

SessionChange DrawSession::take(const DrawBatch& batch)
{
    SessionChange change;
    if (batch.replacement) {
        // The replacement list is newest first, so it is walked backwards; inserting oldest first
        // at the front keeps the history newest first.
        for (auto older = batch.replacement->rbegin(); older != batch.replacement->rend(); ++older) {
            if (newerThanHistory(*older)) {
                addToHistory(*older, change);
            }
        }
        if (newerThanHistory(batch.newest)) {
            addToHistory(batch.newest, change);
        }
        if (!change.added.empty()) {
            // One rebuild replays all the added draws, and closedLines stays empty.
            rebuildPlans();
            change.rebuilt = true;
        }
        return change;
    }
    // The marks must be taken before any draw reaches the manager, since closedSince compares the
    // plans against them.
    const std::vector<OpenMark> marks = openMarks();
    const auto apply = [this, &change](const DrawRecord& draw) {
        if (newerThanHistory(draw)) {
            addToHistory(draw, change);
            m_manager->onNewDraw(draw);
        }
    };
    for (const DrawRecord& skipped : batch.skipped) {
        apply(skipped);
    }
    apply(batch.newest);
    change.closedLines = closedSince(marks);
    return change;
}

void DrawSession::rebuild()
{
    rebuildPlans();
}

void DrawSession::rebuildPlans()
{
    ++m_rebuilds;
    m_manager->rebuild(m_periods);
}

int DrawSession::planCount() const
{
    return m_board->planCount();
}

const Plan& DrawSession::plan(int index) const
{
    return m_board->plan(index);
}

const Plan* DrawSession::planByName(const std::string& name) const
{
    return m_board->planByName(name);
}

std::vector<DrawSession::OpenMark> DrawSession::openMarks() const
{
    std::vector<OpenMark> marks;
    for (int i = 1; i <= m_board->planCount(); ++i) {
        const Plan& plan = m_board->plan(i);
        OpenMark mark;
        mark.name = plan.name;
        mark.lineCount = plan.lines.size();
        if (!plan.lines.empty() && plan.lines.back().state == LineState::waiting) {
            mark.open = plan.lines.back();
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<ClosedLine> DrawSession::closedSince(const std::vector<OpenMark>& marks) const
{
    std::vector<ClosedLine> closed;
    const int count = m_board->planCount();
    // Plans are paired with marks by position, and a plan whose name differs is skipped.
    for (int i = 1; i <= count && static_cast<std::size_t>(i) <= marks.size(); ++i) {
        const Plan& plan = m_board->plan(i);
        const OpenMark& mark = marks[static_cast<std::size_t>(i - 1)];
        if (plan.name != mark.name) {
            continue;
        }
        // The lines from the one open before: it and any opened since may
        // have closed. A plan that keeps a bounded number of lines may have
        // dropped the oldest meanwhile, so the open line is looked up.
        std::size_t first = mark.lineCount;
        if (mark.open) {
            first = plan.lines.size();
            for (std::size_t k = plan.lines.size(); k > 0; --k) {
                const PlanLine& line = plan.lines[k - 1];
                if (line.startPeriod == mark.open->startPeriod && line.endPeriod == mark.open->endPeriod
                    && line.prediction == mark.open->prediction) {
                    // If no line matches, first stays at the end and nothing is reported for this
                    // plan.
                    first = k - 1;
                    break;
                }
            }
        }
        for (std::size_t k = first; k < plan.lines.size(); ++k) {
            if (plan.lines[k].state != LineState::waiting) {
                closed.push_back({plan.name, plan.lineForm, plan.periods, plan.lines[k]});
            }
        }
    }
    return closed;
}

}  // namespace velmora
