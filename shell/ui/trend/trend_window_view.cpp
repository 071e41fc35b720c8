#include "shell/ui/trend/trend_window_view.h"

namespace velmora::ui {

TrendWindowView::TrendWindowView(TrendWindow* window) : m_window(window)
{
    connect(window, &TrendWindow::opened, this, [this] {
        if (m_events)
            m_events->onTrendOpened();
    });
    connect(window, &TrendWindow::closed, this, [this] {
        if (m_events)
            m_events->onTrendClosed();
    });
    connect(window, &TrendWindow::positionChosen, this, [this](int position) {
        if (m_events)
            m_events->onTrendPositionChosen(position);
    });
    connect(window, &TrendWindow::drawCountChosen, this, [this](int count) {
        if (m_events)
            m_events->onTrendDrawCountChosen(count);
    });
}

void TrendWindowView::setEvents(TrendViewEvents* events)
{
    m_events = events;
}

void TrendWindowView::setStatusText(const std::string& text)
{
    if (m_window)
        m_window->setStatusText(QString::fromStdString(text));
}

void TrendWindowView::showTrend(const DrawStatistics& statistics, const TrendGrid& grid)
{
    if (m_window)
        m_window->showTrend(statistics, grid);
}

}  // namespace velmora::ui
