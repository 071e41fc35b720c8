/*
 * Passes each plan-service call on to one of three owned objects: a PlanCatalogue built on the
 * message sink, a PlanBoard built on the catalogue, and a PlanManager built on the board and the
 * draw history. The header's member order must stay catalogue, board, manager, since each is
 * constructed from the one before.
 */
#include "shell/board_plan_service.h"

#include "board/plan_board.h"
#include "board/plan_manager.h"
#include "engine/plan_catalogue.h"

namespace velmora {

BoardPlanService::BoardPlanService(MessageSink& messages, const std::vector<DrawRecord>& history)
    : m_catalogue(std::make_unique<PlanCatalogue>(messages))
    , m_board(std::make_unique<PlanBoard>(*m_catalogue))
    , m_manager(std::make_unique<PlanManager>(*m_board, history))
{
}

// Members are destroyed in reverse order, so the manager goes before the board it was built on,
// and the board before the catalogue.
BoardPlanService::~BoardPlanService() = default;

void BoardPlanService::bind(PlanBox& planBox, const std::string& planName)
{
    m_manager->bind(planBox, planName);
}

bool BoardPlanService::addPlanByName(const std::string& planName, const std::string& displayName, int periods)
{
    return m_board->addPlanByName(planName, displayName, periods);
}

void BoardPlanService::setMaxLines(int maxLines)
{
    m_board->setMaxLines(maxLines);
}

void BoardPlanService::onNewDraw(const DrawRecord& draw)
{
    m_manager->onNewDraw(draw);
}

void BoardPlanService::rebuild(int periods)
{
    m_manager->rebuild(periods);
}

int BoardPlanService::planCount() const
{
    return m_board->planCount();
}

const Plan& BoardPlanService::plan(int index) const
{
    return m_board->plan(index);
}

void BoardPlanService::catchUp()
{
    m_manager->catchUp();
}

void BoardPlanService::removePlan(const std::string& planName)
{
    m_manager->unbind(planName);
    m_board->removePlan(planName);
}

}  // namespace velmora
