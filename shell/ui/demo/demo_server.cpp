/*
 * Fakes the application server from the wall clock: the latest period is counted from a start time
 * fixed at construction, one period every 75 seconds. Each period's ten car numbers come from a
 * shuffle seeded with the period number, so repeated queries agree without any stored state.
 * History reaches back at most to 540 periods before kFirstPeriod.
 */
#include "shell/ui/demo/demo_server.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <numeric>
#include <random>
#include <thread>

#include "base/clock.h"
#include "engine/draw_numbers.h"

namespace velmora::ui {

namespace {

constexpr std::int64_t kIntervalSeconds = 75;
constexpr std::int64_t kFirstPeriod = 733321;
constexpr std::int64_t kHistoryDraws = 60;
// Draws the server keeps before the first one of its history, for longer
// queries such as the trend view's.
constexpr std::int64_t kOlderDraws = 540;
constexpr std::int64_t kFirstWaitSeconds = 207;

std::int64_t nowSeconds()
{
    return systemClock().unixNowSeconds();
}

std::string localTimeText(std::int64_t unixSeconds)
{
    return dateTimeText(systemClock().unixToLocal(unixSeconds));
}

}  // namespace

DemoServer::DemoServer(std::string advertUrl, std::chrono::milliseconds connectDelay)
    : m_advertUrl(std::move(advertUrl))
    , m_connectDelay(connectDelay)
    , m_firstDrawTime(nowSeconds() + kFirstWaitSeconds - kHistoryDraws * kIntervalSeconds)
{
}

Result<AppInfo> DemoServer::connect(const std::string&, std::int32_t)
{
    // This blocks the calling thread for the whole delay before the answer is returned.
    std::this_thread::sleep_for(m_connectDelay);
    AppInfo info;
    info.advert1 = m_advertUrl;
    info.version = "1.15";
    return info;
}

std::int64_t DemoServer::latestPeriod() const
{
    // Integer division holds a period until its 75 seconds are up; it can go below kFirstPeriod
    // only for times before m_firstDrawTime.
    return kFirstPeriod + (nowSeconds() - m_firstDrawTime) / kIntervalSeconds;
}

DrawRecord DemoServer::draw(std::int64_t period) const
{
    std::vector<int> cars(10);
    std::iota(cars.begin(), cars.end(), 1);
    // Seeding with the period number makes the order depend only on the period.
    std::mt19937 random(static_cast<std::uint32_t>(period));
    std::shuffle(cars.begin(), cars.end(), random);
    DrawRecord record;
    record.tag = "PK10";
    record.period = std::to_string(period);
    record.drawTime = localTimeText(m_firstDrawTime + (period - kFirstPeriod) * kIntervalSeconds);
    record.numbers = drawNumbersText(cars);
    // The seed base is drawn from the same generator after the shuffle, so it is also fixed per
    // period, in the range 1 to 2000000000.
    record.seedBase = static_cast<std::int32_t>(random() % 2000000000u) + 1;
    return record;
}

Result<LatestDraws> DemoServer::queryNewestDraw()
{
    const std::int64_t period = latestPeriod();
    // The next period is built in full to get its number and time, then its numbers and seed are
    // cleared because it is not drawn yet.
    LatestDraws pair{draw(period), draw(period + 1)};
    pair.next.numbers.clear();
    pair.next.seedBase = 0;
    return pair;
}

Result<std::string> DemoServer::queryLatestPeriod()
{
    return std::to_string(latestPeriod());
}

Result<std::vector<DrawRecord>> DemoServer::loadRecentDraws(int count)
{
    std::vector<DrawRecord> history;
    const std::int64_t newest = latestPeriod();
    // It goes from the newest period down to count periods, and never below 732781 (kFirstPeriod -
    // 540). With the latest period 733378, count 50 gives 733378 down to 733329, and a count of 0
    // or less gives none.
    for (std::int64_t period = newest; period > newest - count && period >= kFirstPeriod - kOlderDraws; --period) {
        history.push_back(draw(period));
    }
    return history;
}

std::string demoAdvertPage()
{
    const QString html = QStringLiteral(R"(<!doctype html><html><head><meta charset="utf-8"><style>
body{margin:0;font-family:"Microsoft YaHei","Noto Sans CJK SC",sans-serif;background:#f4f6fa;color:#243047;font-size:13px}
.hero{background:linear-gradient(160deg,#2a4a82,#16274b);color:#fff;padding:18px 14px 16px}
.hero h1{margin:0 0 4px;font-size:20px}.hero p{margin:0;color:#c3cee6;font-size:12px}
.card{background:#fff;margin:10px;border-radius:6px;padding:10px 12px;box-shadow:0 1px 3px rgba(20,35,70,.15)}
.card h2{font-size:14px;margin:0 0 6px;border-left:4px solid #d8392b;padding-left:6px}
.card p{margin:4px 0;line-height:1.6;color:#4a5670}
a{color:#2f6bc4;text-decoration:none}.foot{text-align:center;color:#8a93a3;font-size:11px;margin:12px 0}
</style></head><body>
<div class="hero"><h1>Velmora 资讯</h1><p>PK10 开奖提醒与计划说明</p></div>
<div class="card"><h2>冠军单双</h2><p>预测冠军车号的单或双。每条计划在所选的公式期数（1 至 3 期）内有效，开出即为“中”，期满未中为“无”。</p></div>
<div class="card"><h2>使用方法</h2><p>在左侧选择公式期数后点“切换”；点“复制”把整份计划放到剪贴板；“清理计划”按最近 50 期重新生成。</p>
<p><a href="http://127.0.0.1:19200/help">查看完整帮助 &rsaquo;</a></p></div>
<div class="card"><h2>理性购彩</h2><p>计划只是随机生成的参考，不代表任何结果。请量力而行。</p></div>
<div class="foot">Velmora · 演示页面</div></body></html>)");
    // The UTF-8 page is base64-encoded so that it fits in a data: address with no escaping.
    return "data:text/html;charset=utf-8;base64," + html.toUtf8().toBase64().toStdString();
}

}  // namespace velmora::ui
