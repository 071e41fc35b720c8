/*
 * requestMissTable sets a pending flag and opens the trend through the events object; while it is
 * set, status texts print, and the first showTrend prints the miss table for position 1 and clears
 * it, leaving the grid unused.
 */
#include "shell/console/console_trend_view.h"

#include "engine/trend/miss_table.h"
#include "shell/console/console_terminal.h"

namespace velmora {

void ConsoleTrendView::requestMissTable()
{
    if (m_events == nullptr) {
        m_terminal.printLine("遗漏统计还不能显示：程序尚未启动完成");
        return;
    }
    m_pending = true;
    m_events->onTrendOpened();
}

void ConsoleTrendView::setStatusText(const std::string& text)
{
    if (m_pending) {
        m_terminal.printLine(text);
    }
}

void ConsoleTrendView::showTrend(const DrawStatistics& statistics, const TrendGrid&)
{
    if (!m_pending) {
        return;
    }
    m_pending = false;
    m_terminal.printLine(missTableText(statistics, 1));
}

}  // namespace velmora
