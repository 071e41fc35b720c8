#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/result.h"
#include "engine/draw_record.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/trend_grid.h"
#include "trendview/trend_view.h"

namespace velmora {

class DrawFeed;

// The draw counts the trend view offers, and the one it opens with.
inline constexpr std::array<int, 4> kTrendDrawCounts{50, 100, 200, 500};
inline constexpr int kDefaultTrendDraws = 200;

// Drives the trend view over a longer history of its own. Opening the view
// fetches the newest draws (the chosen count) through the draw feed; the
// program's own history, the one the plans replay, is only read, to add the
// draws that came in while the answer was on its way. From then on every
// draw the program takes in is added to the figures and the chart, until the
// view is closed. When the server cannot be reached, the view shows the
// loaded history and says so.
class TrendController : public TrendViewEvents {
public:
    // history: the program's draw history, newest first.
    TrendController(TrendView& view, DrawFeed& feed, const std::vector<DrawRecord>& history);
    ~TrendController() override;
    TrendController(const TrendController&) = delete;
    TrendController& operator=(const TrendController&) = delete;

    void onTrendOpened() override;
    void onTrendClosed() override;
    void onTrendDrawCountChosen(int count) override;
    void onTrendPositionChosen(int position) override;

    // Draws the program took in, oldest first. refilled: the history was
    // filled again from the server's newest draws (some could not be had),
    // so the longer history is fetched again rather than extended.
    void takeDraws(const std::vector<DrawRecord>& oldestFirst, bool refilled);

    bool isOpen() const { return m_open; }
    bool isLoaded() const { return m_loaded; }
    int drawCount() const { return m_count; }
    int position() const { return m_position; }
    const DrawStatistics& statistics() const { return m_statistics; }
    const TrendGrid& grid() const { return m_grid; }

private:
    void fetch();
    void fetched(int serial, Result<std::vector<DrawRecord>> outcome);
    void load(std::vector<DrawRecord> newestFirst);
    void addNewest(const DrawRecord& draw);
    void trim();
    void recount();
    void showRange();

    TrendView& m_view;
    DrawFeed& m_feed;
    const std::vector<DrawRecord>& m_history;
    int m_count = kDefaultTrendDraws;
    int m_position = 1;
    bool m_open = false;
    bool m_loaded = false;
    int m_lastSerial = 0;
    int m_awaited = 0;  // serial of the fetch whose answer counts; 0 when none
    // The draws shown, newest first: at most m_count usable ones.
    std::vector<DrawRecord> m_draws;
    int m_usable = 0;
    std::string m_fallbackNote;  // set while the loaded history stands in
    DrawStatistics m_statistics;
    TrendGrid m_grid;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace velmora
