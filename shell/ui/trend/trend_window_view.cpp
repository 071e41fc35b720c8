#include "shell/ui/trend/trend_window_view.h"

#include <utility>

namespace velmora::ui {

TrendWindowView::TrendWindowView(TrendWindow* window)
{
    follow(window);
}

TrendWindowView::TrendWindowView(std::function<TrendWindow*()> make) : m_make(std::move(make)) {}

TrendWindow* TrendWindowView::window()
{
    if (m_make)
        follow(std::exchange(m_make, nullptr)());
    return m_window;
}

void TrendWindowView::openWindow()
{
    if (TrendWindow* made = window())
        made->openWindow();
}

void TrendWindowView::follow(TrendWindow* window)
{
    m_window = window;
    if (!window)
        return;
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
    if (TrendWindow* made = window())
        made->setStatusText(QString::fromStdString(text));
}

void TrendWindowView::showTrend(const DrawStatistics& statistics, const TrendGrid& grid)
{
    if (TrendWindow* made = window())
        made->showTrend(statistics, grid);
}

}  // namespace velmora::ui
