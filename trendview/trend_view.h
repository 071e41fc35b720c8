#pragma once

#include <string>

namespace velmora {

class DrawStatistics;
class TrendGrid;

// What the trend view reports to the logic.
class TrendViewEvents {
public:
    virtual ~TrendViewEvents() = default;
    // The view was opened (or asked for again): it wants the longer history.
    virtual void onTrendOpened() = 0;
    virtual void onTrendClosed() = 0;
    // How many of the newest draws to show: 50, 100, 200 or 500.
    virtual void onTrendDrawCountChosen(int count) = 0;
    // The position whose chart is shown, 1 (冠军) to 10 (第十名).
    virtual void onTrendPositionChosen(int position) = 0;
};

// The trend and miss view as the logic sees it: the window's trend chart and
// miss table, or the console's miss table.
class TrendView {
public:
    virtual ~TrendView() = default;
    // Where the view's events go; nullptr drops them.
    virtual void setEvents(TrendViewEvents* events) = 0;
    // One line about the history shown: loading, its range, or a failure.
    virtual void setStatusText(const std::string& text) = 0;
    // The figures and the chart to show now. The view copies what it needs;
    // the grid's position and the statistics' cap are the choices in force.
    virtual void showTrend(const DrawStatistics& statistics, const TrendGrid& grid) = 0;
};

}  // namespace velmora
