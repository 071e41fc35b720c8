/*
 * Checks the advert page and its JSON data built from a draw snapshot. Template placeholders must
 * be filled with HTML-escaped values, and an empty snapshot must still render a page.
 * makeDrawSnapshot must build both page and data from the newest draws, capped at kAdvertDraws,
 * along with the next draw's period and clock.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "drawserver/pages/advert_page.h"
#include "drawserver/draws/draw_snapshot.h"

namespace velmora::drawserver {
namespace {

// Every draw gets the standard tag and the same draw time, so each clock reads 17:10.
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
    // The second draw's period holds HTML specials to test escaping in element text, while
    // latestPeriod tests escaping inside an attribute.
    snapshot.newest = {drawOf("100201", "07,04,08,09,03,06,02,01,05,10"), drawOf("<1\"&>", "x")};
    snapshot.latestPeriod = "100201\"><script>";
    snapshot.next = drawOf("100202", "");
    snapshot.nextAt = 1797095400;

    const std::string page = renderAdvertPage(snapshot);
    EXPECT_EQ(page.find("{{"), std::string::npos);
    EXPECT_NE(page.find("<body data-period=\"100201&quot;&gt;&lt;script&gt;\" data-next=\"1797095400\">"),
              std::string::npos);
    EXPECT_NE(page.find("<b>&lt;1&quot;&amp;&gt;</b>"), std::string::npos);
    // The next draw shows its period and only the hour and minute of its draw time.
    EXPECT_NE(page.find("下期 100202 · 17:10"), std::string::npos);
    // The script of the template comes with the page.
    EXPECT_NE(page.find("visibilitychange"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST(AdvertPage, NoDrawsYetSaysSo)
{
    const std::string page = renderAdvertPage(DrawSnapshot{});
    EXPECT_NE(page.find("暂无开奖数据"), std::string::npos);
    // The attribute stays present with an empty value rather than being dropped.
    EXPECT_NE(page.find("data-period=\"\""), std::string::npos);
    EXPECT_EQ(page.find("{{"), std::string::npos);
}

TEST(AdvertPage, TheDataHoldsWhatThePageShows)
{
    std::vector<DrawRecord> newest;
    // Thirty draws, newest first, from 100230 down to 100201.
    for (int period = 100230; period > 100200; --period)
        newest.push_back(drawOf(std::to_string(period), "07,04,08,09,03,06,02,01,05,10"));
    // A quote and a closing script tag in the tag must come back unchanged after JSON parsing.
    newest.front().tag = "PK\"10</script>";
    const auto snapshot = makeDrawSnapshot(std::move(newest), drawOf("100231", ""), 1797095400);

    Json::Value data;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const std::string& text = snapshot->advertData;
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &data, &errors)) << errors << text;
    EXPECT_EQ(data["period"].asString(), "100230");
    EXPECT_EQ(data["next_at"].asInt64(), 1797095400);
    EXPECT_EQ(data["next"]["period"].asString(), "100231");
    EXPECT_EQ(data["next"]["clock"].asString(), "17:10");
    ASSERT_EQ(data["draws"].size(), unsigned(kAdvertDraws));
    const Json::Value& latest = data["draws"][0];
    EXPECT_EQ(latest["tag"].asString(), "PK\"10</script>");
    EXPECT_EQ(latest["period"].asString(), "100230");
    EXPECT_EQ(latest["time"].asString(), "2026-12-12 17:10:00");
    EXPECT_EQ(latest["clock"].asString(), "17:10");
    ASSERT_EQ(latest["cars"].size(), 10u);
    EXPECT_EQ(latest["cars"][0].asString(), "07");
    // Index kAdvertDraws - 1 holding 100211 means twenty of the thirty draws are kept, 100230 down
    // to 100211.
    EXPECT_EQ(data["draws"][kAdvertDraws - 1]["period"].asString(), "100211");

    // The page itself carries the ids its script updates in place.
    for (const char* id : {"latest-title", "latest-period", "latest-time", "latest-cars", "next-draw", "recent"})
        EXPECT_NE(snapshot->advertPage.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
    // The page list stops at the same draw as the data: 100211 is listed, 100210 is not.
    EXPECT_NE(snapshot->advertPage.find("<li data-period=\"100211\">"), std::string::npos);
    EXPECT_EQ(snapshot->advertPage.find("<li data-period=\"100210\">"), std::string::npos);
}

TEST(AdvertPage, NoDrawsYetGivesEmptyData)
{
    const auto snapshot = makeDrawSnapshot({}, DrawRecord{}, 0);
    // The exact text fixes the key order and the compact form with no spaces; next stays an object
    // holding empty strings.
    EXPECT_EQ(snapshot->advertData, R"({"draws":[],"next":{"clock":"","period":""},"next_at":0,"period":""})");
}

}  // namespace
}  // namespace velmora::drawserver
