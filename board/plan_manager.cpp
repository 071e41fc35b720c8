#include "board/plan_manager.h"

#include <algorithm>
#include <string_view>

#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_box.h"
#include "board/plan_render.h"
#include "board/plan_replay.h"
#include "board/plan_statistics.h"

namespace velmora {
namespace {

// The newest draws of a history kept newest first, at most `window` of them,
// oldest first. (A plain pair of iterators: clang 14's view of the standard
// library's ranges cannot take a reversed one.)
struct OldestFirst {
    std::vector<DrawRecord>::const_reverse_iterator first;
    std::vector<DrawRecord>::const_reverse_iterator last;
    auto begin() const { return first; }
    auto end() const { return last; }
};

OldestFirst newestDraws(const std::vector<DrawRecord>& newestFirst, std::size_t window)
{
    const auto count = static_cast<std::ptrdiff_t>(std::min(window, newestFirst.size()));
    return {newestFirst.rend() - count, newestFirst.rend()};
}

std::size_t lineEnds(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) {
        ++count;
    }
    return count;
}

// The plan text from its last line on: that line, what follows the lines and
// the summary from the counts the board keeps.
std::string lastLineAndSummary(const Plan& plan)
{
    std::string text;
    appendPlanLines(plan, plan.lines.size() - 1, plan.lines.size(), text);
    appendPlanFooter(plan, text);
    appendPlanSummary(text, keptStatistics(plan));
    return text;
}

}  // namespace

PlanManager::PlanManager(PlanBoard& board, const std::vector<DrawRecord>& history, std::size_t replayWindow)
    : m_board(board)
    , m_history(history)
    , m_replayWindow(replayWindow)
{
}

void PlanManager::bind(PlanBox& box, const std::string& planName)
{
    for (Binding& binding : m_bindings) {
        if (binding.planName == planName) {
            binding.box = &box;
            binding.openLine = -1;
            return;
        }
    }
    Binding binding;
    binding.planName = planName;
    binding.box = &box;
    m_bindings.push_back(std::move(binding));
}

void PlanManager::unbind(const std::string& planName)
{
    std::erase_if(m_bindings, [&planName](const Binding& binding) { return binding.planName == planName; });
}

std::vector<std::string> PlanManager::shownPlans() const
{
    std::vector<std::string> names;
    for (const Binding& binding : m_bindings) {
        names.push_back(binding.planName);
    }
    return names;
}

void PlanManager::onNewDraw(const DrawRecord& draw)
{
    // A rejected draw leaves the plans as they were; each box is still given
    // its text.
    m_board.processDraw(draw.period, draw.numbers, draw.seedBase);
    for (Binding& binding : m_bindings) {
        showChange(binding);
    }
}

void PlanManager::rebuild(int periods)
{
    rebuildPlans(m_board, periods, newestDraws(m_history, m_replayWindow));
    show();
}

void PlanManager::catchUp()
{
    replayDraws(m_board, newestDraws(m_history, m_replayWindow));
    show();
}

void PlanManager::show()
{
    for (Binding& binding : m_bindings) {
        showWhole(binding);
    }
}

void PlanManager::showWhole(Binding& binding)
{
    binding.openLine = -1;
    const Plan* plan = m_board.planByName(binding.planName);
    if (plan) {
        binding.chance.reset(*plan);
    }
    binding.box->setFiguresText(plan ? chanceFiguresText(binding.chance.figures()) : std::string());
    const std::string text = planDisplayText(m_board, binding.planName);
    binding.box->setText(text);
    binding.box->moveCaretToEnd();

    // Later draws change this text from its open line on, which needs the
    // counts the board keeps to be the ones shown and every plan line to be
    // one text line (a line break inside a name or a prediction is not).
    if (!plan || plan->lines.empty() || plan->lines.back().state != LineState::waiting
        || keptStatistics(*plan) != planStatistics(*plan)) {
        return;
    }
    const std::string tail = lastLineAndSummary(*plan);
    const std::size_t tailEnds = lineEnds(tail);
    if (!text.ends_with(tail) || lineEnds(text) != plan->lines.size() - 1 + tailEnds) {
        return;
    }
    binding.firstLine = plan->linesBefore;
    binding.openLine = plan->linesBefore + plan->lineCount() - 1;
    binding.tailLines = tailEnds + 1;
    binding.periods = plan->periods;
}

void PlanManager::showChange(Binding& binding)
{
    const Plan* plan = m_board.planByName(binding.planName);
    if (!plan || binding.openLine < 0 || plan->periods != binding.periods) {
        showWhole(binding);
        return;
    }
    // The line shown open is still there (a clear numbers the lines after
    // it anew), and the lines before it may have gone off the top.
    const std::int64_t dropped = plan->linesBefore - binding.firstLine;
    const std::int64_t open = binding.openLine - plan->linesBefore;
    if (dropped < 0 || open < 0 || open >= plan->lineCount()) {
        showWhole(binding);
        return;
    }
    const auto first = static_cast<std::size_t>(open);
    const std::size_t last = plan->lines.size() - 1;
    PlanTextChange change;
    change.droppedLines = static_cast<std::size_t>(dropped);
    change.replacedLines = binding.tailLines;
    appendPlanLines(*plan, first, last, change.text);
    const std::size_t tailFrom = change.text.size();
    change.text += lastLineAndSummary(*plan);
    const std::size_t tailEnds = lineEnds(std::string_view(change.text).substr(tailFrom));
    if (lineEnds(change.text) - tailEnds != last - first || plan->lines.back().state != LineState::waiting) {
        showWhole(binding);
        return;
    }

    if (dropped > 0) {
        binding.chance.reset(*plan);
    } else {
        for (std::size_t i = first; i < plan->lines.size(); ++i) {
            if (plan->lines[i].state != LineState::waiting) {
                binding.chance.addClosed(*plan, plan->lines[i]);
            }
        }
    }
    binding.box->setFiguresText(chanceFiguresText(binding.chance.figures()));
    if (!binding.box->changeText(change)) {
        binding.box->setText(planDisplayText(*plan));
    }
    binding.box->moveCaretToEnd();
    binding.firstLine = plan->linesBefore;
    binding.openLine = plan->linesBefore + plan->lineCount() - 1;
    binding.tailLines = tailEnds + 1;
}

}  // namespace velmora
