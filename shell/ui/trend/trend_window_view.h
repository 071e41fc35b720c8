#pragma once

#include <QObject>

#include <functional>

#include "trendview/trend_view.h"
#include "shell/ui/theme/side_window.h"
#include "shell/ui/trend/trend_window.h"

namespace velmora::ui {

// TrendView over the Qt trend window, which can be made at its first need
// (opened or told something), so that it costs the start nothing. Once the
// window is gone every call does nothing.
class TrendWindowView : public QObject, public TrendView {
    Q_OBJECT
public:
    // Over a window already made.
    explicit TrendWindowView(TrendWindow* window);
    // Over the window `make` makes at the first need.
    explicit TrendWindowView(std::function<TrendWindow*()> make);

    void openWindow();

    void setEvents(TrendViewEvents* events) override;
    void setStatusText(const std::string& text) override;
    void showTrend(const DrawStatistics& statistics, const TrendGrid& grid) override;

private:
    void follow(TrendWindow& window);

    WindowOnDemand<TrendWindow> m_window;
    TrendViewEvents* m_events = nullptr;
};

}  // namespace velmora::ui
