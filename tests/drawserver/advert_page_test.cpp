#include <gtest/gtest.h>

#include <string>

#include "drawserver/advert_page.h"
#include "drawserver/draw_snapshot.h"

namespace velmora::drawserver {
namespace {

DrawRecord drawOf(std::string period, std::string numbers)
{
    DrawRecord draw;
    draw.tag = std::string(kDrawTag);
    draw.period = std::move(period);
    draw.drawTime = "2026-12-12 17:10:00";
    draw.numbers = std::move(numbers);
    return draw;
}

TEST(AdvertPage, TheTemplateIsFilledAndTheValuesEscaped)
{
    DrawSnapshot snapshot;
    snapshot.newest = {drawOf("100201", "07,04,08,09,03,06,02,01,05,10"), drawOf("<1\"&>", "x")};
    snapshot.latestPeriod = "100201\"><script>";
    snapshot.next = drawOf("100202", "");
    snapshot.nextAt = 1797095400;

    const std::string page = renderAdvertPage(snapshot);
    EXPECT_EQ(page.find("{{"), std::string::npos);
    EXPECT_NE(page.find("<body data-period=\"100201&quot;&gt;&lt;script&gt;\" data-next=\"1797095400\">"),
              std::string::npos);
    EXPECT_NE(page.find("<b>&lt;1&quot;&amp;&gt;</b>"), std::string::npos);
    EXPECT_NE(page.find("下期 100202 · 17:10"), std::string::npos);
    // The script of the template comes with the page.
    EXPECT_NE(page.find("visibilitychange"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST(AdvertPage, NoDrawsYetSaysSo)
{
    const std::string page = renderAdvertPage(DrawSnapshot{});
    EXPECT_NE(page.find("暂无开奖数据"), std::string::npos);
    EXPECT_NE(page.find("data-period=\"\""), std::string::npos);
    EXPECT_EQ(page.find("{{"), std::string::npos);
}

}  // namespace
}  // namespace velmora::drawserver
