#include "board/plan_manager.h"

#include <algorithm>

#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_box.h"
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
            return;
        }
    }
    m_bindings.push_back({planName, &box});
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
    // A rejected draw leaves the plans as they were; the box is still rewritten.
    m_board.processDraw(draw.period, draw.numbers, draw.seedBase);
    show();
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
    for (const Binding& binding : m_bindings) {
        const Plan* plan = m_board.planByName(binding.planName);
        binding.box->setFiguresText(plan ? chanceFiguresText(chanceFigures(*plan)) : std::string());
        binding.box->setText(planDisplayText(m_board, binding.planName));
        binding.box->moveCaretToEnd();
    }
}

}  // namespace velmora
