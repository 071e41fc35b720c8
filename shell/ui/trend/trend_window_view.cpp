/*
 * Adapts the Qt trend window to the TrendView interface. Calls from the logic go to the window
 * held by m_window, and the window's signals become TrendViewEvents calls. A window passed in is
 * asked for at once; one from a maker waits until a call first needs it.
 */
#include "shell/ui/trend/trend_window_view.h"

#include <utility>

namespace velmora::ui {

TrendWindowView::TrendWindowView(TrendWindow* window) : TrendWindowView([window] { return window; })
{
    // Asked for now, so the window's signals are followed from the start.
    m_window.get();
}

TrendWindowView::TrendWindowView(std::function<TrendWindow*()> make)
    : m_window(std::move(make), [this](TrendWindow& window) { follow(window); })
{
}

void TrendWindowView::openWindow()
{
    m_window.open();
}

void TrendWindowView::follow(TrendWindow& window)
{
    connect(&window, &TrendWindow::opened, this, [this] {
        // While no events object is set, the signal is dropped.
        if (m_events)
            m_events->onTrendOpened();
    });
    connect(&window, &TrendWindow::closed, this, [this] {
        if (m_events)
            m_events->onTrendClosed();
    });
    connect(&window, &TrendWindow::positionChosen, this, [this](int position) {
        if (m_events)
            m_events->onTrendPositionChosen(position);
    });
    connect(&window, &TrendWindow::drawCountChosen, this, [this](int count) {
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
    if (TrendWindow* made = m_window.get())
        made->setStatusText(QString::fromStdString(text));
}

void TrendWindowView::showTrend(const DrawStatistics& statistics, const TrendGrid& grid)
{
    if (TrendWindow* made = m_window.get())
        made->showTrend(statistics, grid);
}

}  // namespace velmora::ui
