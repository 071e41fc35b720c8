#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_grid.h"
#include "trendview/trend_view.h"

namespace velmora::testing {

// A trend view without a display: keeps the last figures it was shown.
class RecordingTrendView : public TrendView {
public:
    void setEvents(TrendViewEvents* value) override { events = value; }
    void setStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void showTrend(const DrawStatistics& shownStatistics, const TrendGrid& shownGrid) override
    {
        statistics = shownStatistics;
        grid = shownGrid;
        ++shows;
    }

    // The periods of the chart's rows, newest first.
    std::vector<std::string> rowPeriods() const
    {
        std::vector<std::string> periods;
        for (std::size_t i = 0; grid && i < grid->rowCount(); ++i) {
            periods.push_back(grid->row(i).period);
        }
        return periods;
    }

    TrendViewEvents* events = nullptr;
    std::vector<std::string> statusTexts;
    std::optional<DrawStatistics> statistics;
    std::optional<TrendGrid> grid;
    int shows = 0;
};

}  // namespace velmora::testing
