#pragma once

#include <QObject>
#include <QPointer>

#include "trendview/trend_view.h"
#include "shell/ui/trend/trend_window.h"

namespace velmora::ui {

// TrendView over the Qt trend window. Once the window is gone every call
// does nothing.
class TrendWindowView : public QObject, public TrendView {
    Q_OBJECT
public:
    explicit TrendWindowView(TrendWindow* window);

    void setEvents(TrendViewEvents* events) override;
    void setStatusText(const std::string& text) override;
    void showTrend(const DrawStatistics& statistics, const TrendGrid& grid) override;

private:
    QPointer<TrendWindow> m_window;
    TrendViewEvents* m_events = nullptr;
};

}  // namespace velmora::ui
