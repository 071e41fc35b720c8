/*
 * Keeps the trend figures and chart for the chosen draw count and position, over a draw list of
 * its own. Opening the view fetches that many newest draws from the feed. fetched sorts the answer
 * newest first, keeps one record per period and puts newer draws from the program's history in
 * front. load then trims the list to m_count usable draws and rebuilds m_statistics and m_grid.
 * While the view is open and loaded, takeDraws adds newer draws one by one; a refill, a larger
 * count or reopening after a close fetches again, and only the answer to the latest serial is
 * used.
 */
#include "trendview/trend_controller.h"

#include <algorithm>
#include <utility>

#include "base/text_value.h"
#include "engine/trend/trend_draw.h"
#include "feed/draw_feed.h"

namespace velmora {

namespace {

// A draw counts only when readTrendDraw can read it; the read draw itself is discarded.
bool usable(const DrawRecord& draw)
{
    TrendDraw read;
    return readTrendDraw(draw, read);
}

bool offered(int count)
{
    return std::find(kTrendDrawCounts.begin(), kTrendDrawCounts.end(), count) != kTrendDrawCounts.end();
}

}  // namespace

// m_count and m_position are declared before m_statistics and m_grid, so their default values are
// already set when these two are built.
TrendController::TrendController(TrendView& view, DrawFeed& feed, const std::vector<DrawRecord>& history)
    : m_view(view)
    , m_feed(feed)
    , m_history(history)
    , m_statistics(static_cast<std::size_t>(m_count))
    , m_grid(m_position, static_cast<std::size_t>(m_count))
{
    m_view.setEvents(this);
}

TrendController::~TrendController()
{
    m_view.setEvents(nullptr);
}

// Reopening shows what is loaded without fetching. While a fetch is awaited, nothing new starts
// and its answer fills the view.
void TrendController::onTrendOpened()
{
    m_open = true;
    if (m_loaded) {
        showRange();
        m_view.showTrend(m_statistics, m_grid);
    } else if (m_awaited == 0) {
        fetch();
    }
}

void TrendController::onTrendClosed()
{
    // The next opening fetches again; nothing is kept meanwhile.
    m_open = false;
    m_loaded = false;
    // Clearing the awaited serial, together with m_open being false, makes fetched drop an answer
    // still on its way.
    m_awaited = 0;
    m_draws.clear();
    m_draws.shrink_to_fit();
    m_usable = 0;
    recount();
}

void TrendController::onTrendDrawCountChosen(int count)
{
    if (!offered(count) || count == m_count) {
        return;
    }
    m_count = count;
    if (!m_open) {
        recount();
        return;
    }
    // Fewer draws than are held need no exchange; more do.
    if (m_loaded && m_awaited == 0 && count <= m_usable) {
        // E.g. with 200 loaded and 100 chosen, trim drops the oldest draws until 100 usable remain
        // and everything is recounted; choosing 500 after that would fetch.
        trim();
        recount();
        showRange();
        m_view.showTrend(m_statistics, m_grid);
        return;
    }
    fetch();
}

void TrendController::onTrendPositionChosen(int position)
{
    if (position < 1 || position > kPositionCount || position == m_position) {
        return;
    }
    m_position = position;
    // Only the grid depends on the position; the statistics hold every position and are kept as
    // they are.
    m_grid = TrendGrid(m_position, static_cast<std::size_t>(m_count));
    m_grid.addHistory(m_draws);
    if (m_open && m_loaded) {
        m_view.showTrend(m_statistics, m_grid);
    }
}

void TrendController::takeDraws(const std::vector<DrawRecord>& oldestFirst, bool refilled)
{
    // Before the answer is in, the draws reach the view through the history
    // the answer is completed from.
    if (!m_open || !m_loaded || m_awaited != 0) {
        return;
    }
    if (refilled) {
        fetch();
        return;
    }
    bool added = false;
    for (const DrawRecord& draw : oldestFirst) {
        // Only draws newer than the newest held are added, so repeats and overlap add nothing. The
        // list comes oldest first and each draw goes to the front, so m_draws stays newest first.
        if (m_draws.empty() || integerValue(draw.period) > integerValue(m_draws.front().period)) {
            addNewest(draw);
            added = true;
        }
    }
    if (added) {
        showRange();
        m_view.showTrend(m_statistics, m_grid);
    }
}

void TrendController::fetch()
{
    // A new serial supersedes any fetch still awaited. The weak pointer expires with the
    // controller, which holds the only m_alive, so an answer arriving after that touches nothing.
    const int serial = ++m_lastSerial;
    m_awaited = serial;
    m_view.setStatusText("正在获取最近" + std::to_string(m_count) + "期开奖……");
    std::weak_ptr<bool> alive = m_alive;
    m_feed.fetchRecentDraws(m_count, [this, alive, serial](Result<std::vector<DrawRecord>> outcome) {
        if (alive.lock()) {
            fetched(serial, std::move(outcome));
        }
    });
}

void TrendController::fetched(int serial, Result<std::vector<DrawRecord>> outcome)
{
    // An answer for a count since changed, or for a view since closed, is
    // not the one waited for.
    if (serial != m_awaited || !m_open) {
        return;
    }
    m_awaited = 0;
    // A failure and an empty answer are treated alike: the list is empty, the note says why, and
    // the history below supplies the draws.
    std::vector<DrawRecord> draws = outcome ? std::move(*outcome) : std::vector<DrawRecord>();
    m_fallbackNote.clear();
    if (draws.empty()) {
        const std::string why = outcome || outcome.failure().message.empty() ? "服务器没有返回开奖数据"
                                                                            : outcome.failure().message;
        m_fallbackNote = "无法获取更多开奖（" + why + "），显示已载入的开奖";
        draws.clear();
    }
    // Newest first by numeric period, then one record per period. The stable sort keeps the
    // received order among equal periods and unique keeps the first of them, e.g. 5, 7, 7, 6
    // becomes 7, 6, 5.
    std::stable_sort(draws.begin(), draws.end(), [](const DrawRecord& a, const DrawRecord& b) {
        return integerValue(a.period) > integerValue(b.period);
    });
    draws.erase(std::unique(draws.begin(), draws.end(),
                            [](const DrawRecord& a, const DrawRecord& b) {
                                return integerValue(a.period) == integerValue(b.period);
                            }),
                draws.end());
    // Draws the program took in while the answer was on its way.
    std::vector<DrawRecord> newer;
    // m_history is newest first, so copying stops at the first draw not newer than the answer's
    // newest; with an empty answer the whole history is taken.
    for (const DrawRecord& draw : m_history) {
        if (!draws.empty() && integerValue(draw.period) <= integerValue(draws.front().period)) {
            break;
        }
        newer.push_back(draw);
    }
    draws.insert(draws.begin(), newer.begin(), newer.end());
    load(std::move(draws));
}

void TrendController::load(std::vector<DrawRecord> newestFirst)
{
    m_draws = std::move(newestFirst);
    m_usable = 0;
    for (const DrawRecord& draw : m_draws) {
        m_usable += usable(draw) ? 1 : 0;
    }
    trim();
    recount();
    m_loaded = true;
    showRange();
    m_view.showTrend(m_statistics, m_grid);
}

void TrendController::addNewest(const DrawRecord& draw)
{
    // Unusable draws are kept in m_draws but are neither counted nor added to the models.
    m_draws.insert(m_draws.begin(), draw);
    if (usable(draw)) {
        ++m_usable;
        // The models drop their oldest draw themselves once full.
        m_statistics.addDraw(draw);
        m_grid.addDraw(draw);
        trim();
    }
}

void TrendController::trim()
{
    // Drops the oldest draws while more than m_count are usable, then drops unusable ones left at
    // the back. E.g. count 2 and [U, X, U, U, X] newest first: X goes, then the oldest U, leaving
    // [U, X, U].
    while (m_usable > m_count || (!m_draws.empty() && m_usable == m_count && !usable(m_draws.back()))) {
        if (usable(m_draws.back())) {
            --m_usable;
        }
        m_draws.pop_back();
    }
}

void TrendController::recount()
{
    m_statistics = DrawStatistics(static_cast<std::size_t>(m_count));
    m_statistics.addHistory(m_draws);
    m_grid = TrendGrid(m_position, static_cast<std::size_t>(m_count));
    m_grid.addHistory(m_draws);
}

void TrendController::showRange()
{
    const int shown = m_statistics.draws();
    std::string text;
    if (shown == 0) {
        text = "没有可用的开奖数据";
    } else {
        text = "共" + std::to_string(shown) + "期：" + m_statistics.firstPeriod() + " 至 "
            + m_statistics.lastPeriod();
        // The remark that the server had only these draws is added only when fewer than m_count
        // are shown and no fallback note stands.
        if (m_fallbackNote.empty() && shown < m_count) {
            text += "（服务器只有这些）";
        }
    }
    m_view.setStatusText(m_fallbackNote.empty() ? text : m_fallbackNote + "，" + text);
}

}  // namespace velmora
