#include "board/plan_manager.h"

#include <algorithm>

#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_box.h"
#include "board/plan_statistics.h"

namespace velmora {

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
    m_board.clearAllLines();
    m_board.setPlanPeriods(periods, std::string(), false);
    replayHistory();
    show();
}

void PlanManager::catchUp()
{
    replayHistory();
    show();
}

void PlanManager::replayHistory()
{
    const std::size_t count = std::min(m_replayWindow, m_history.size());
    for (std::size_t k = count; k > 0; --k) {
        const DrawRecord& draw = m_history[k - 1];
        m_board.processDraw(draw.period, draw.numbers, draw.seedBase);
    }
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
