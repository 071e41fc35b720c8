/*
 * Builds the advert pane's HTML and its JSON refresh data from a DrawSnapshot. renderAdvertPage
 * assembles the draw section as HTML, escaping each snapshot text, then places it, the latest
 * period and the next draw time into the built-in template through fillTemplate. renderAdvertData
 * gives the same newest draws, capped at kAdvertDraws, as a JSON object for the page's script.
 */
#include "drawserver/pages/advert_page.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <json/json.h>

#include "base/text_value.h"
#include "drawserver/draws/draw_snapshot.h"
#include "engine/draw_numbers.h"
#include "protocol/json_engine.h"

namespace velmora::drawserver {
namespace {

// Escaping these five characters lets snapshot text appear both in element content and inside
// double-quoted attributes.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Each car gets a class from its parsed value, "c1" to "c10", and any value outside 1 to 10 gets
// "c0". The shown text is the car text escaped, so "03" shows as "03" with value 3, while "11"
// gets "c0". `size` and `id` go in unescaped and are passed only as literals.
std::string badges(const std::string& numbers, const char* size, const char* id = nullptr)
{
    DrawNumbers cars;
    splitDrawNumbers(numbers, cars);
    std::string html = "<div class=\"cars ";
    html += size;
    html += "\"";
    if (id != nullptr) {
        html += " id=\"";
        html += id;
        html += "\"";
    }
    html += ">";
    for (const std::string& car : cars) {
        const std::int64_t value = integerValue(car);
        html += "<span class=\"car c";
        html += value >= 1 && value <= 10 ? numberText(value) : std::string("0");
        html += "\">" + htmlEscape(car) + "</span>";
    }
    html += "</div>";
    return html;
}

// "HH:MM" of a draw time, or the whole text when it has another form.
std::string clockPart(const std::string& drawTime)
{
    // A 19-character time text has its characters 11 to 15 taken, which is the hour and minute in
    // a "date hh:mm:ss" layout.
    return drawTime.size() == 19 ? drawTime.substr(11, 5) : drawTime;
}

// The page template with each "{{name}}" replaced by its value; the values
// are inserted as they are, never searched for names again.
std::string fillTemplate(std::string_view page, const std::vector<std::pair<std::string_view, std::string>>& values)
{
    std::string out;
    out.reserve(page.size() + 4096);
    std::size_t at = 0;
    while (at < page.size()) {
        // A "{{" with no "}}" after it stops the scan, and the rest of the page is copied as it
        // stands.
        const std::size_t open = page.find("{{", at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = page.find("}}", open + 2);
        if (close == std::string_view::npos)
            break;
        out.append(page.substr(at, open - at));
        const std::string_view name = page.substr(open + 2, close - open - 2);
        // The first pair with a matching name wins. A name with no value keeps its "{{name}}" text
        // in the output.
        const auto value = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (value != values.end())
            out += value->second;
        else
            out.append(page.substr(open, close + 2 - open));
        at = close + 2;
    }
    // The min covers the case where the last marker ended exactly at the page's end.
    out.append(page.substr(std::min(at, page.size())));
    return out;
}

}  // namespace

std::string renderAdvertPage(const DrawSnapshot& snapshot)
{
    // The ids and each item's data-period are what the page's script finds
    // when it refreshes in place.
    std::string html;
    // With no draws, a notice card replaces the content, and the template is still filled.
    if (snapshot.newest.empty()) {
        html += "<section class=\"card\"><p class=\"empty\">暂无开奖数据</p></section>\n";
    } else {
        const DrawRecord& latest = snapshot.newest.front();
        html += "<section class=\"card latest\">\n<h1 id=\"latest-title\">" + htmlEscape(latest.tag)
            + " 最新开奖</h1>\n";
        html += "<p class=\"period\" id=\"latest-period\">第 " + htmlEscape(latest.period) + " 期</p>\n";
        html += "<p class=\"time\" id=\"latest-time\">" + htmlEscape(latest.drawTime) + "</p>\n";
        html += badges(latest.numbers, "big", "latest-cars") + "\n";
        // The next-draw line appears only when the next period is known. The count span starts
        // empty and is filled by the page's script.
        if (!snapshot.next.period.empty()) {
            html += "<div class=\"next\"><span id=\"next-draw\">下期 " + htmlEscape(snapshot.next.period) + " · "
                + htmlEscape(clockPart(snapshot.next.drawTime))
                + "</span><span class=\"count\" id=\"count\"></span></div>\n";
        }
        html += "</section>\n<section class=\"card\">\n<h2>最近开奖</h2>\n<ol id=\"recent\">\n";
        // The list shows the newest draws, at most kAdvertDraws.
        const std::size_t shown = std::min<std::size_t>(snapshot.newest.size(), kAdvertDraws);
        for (std::size_t i = 0; i < shown; ++i) {
            const DrawRecord& draw = snapshot.newest[i];
            html += "<li data-period=\"" + htmlEscape(draw.period) + "\"><div class=\"row\"><b>"
                + htmlEscape(draw.period) + "</b><span>" + htmlEscape(clockPart(draw.drawTime)) + "</span></div>"
                + badges(draw.numbers, "small") + "</li>\n";
        }
        html += "</ol>\n</section>\n";
    }
    // The content is made of pieces that were each escaped above, so it is inserted as it is; only
    // the period still needs escaping here.
    return fillTemplate(advertPageTemplate(), {{"period", htmlEscape(snapshot.latestPeriod)},
                                                {"next_at", numberText(snapshot.nextAt)},
                                                {"content", std::move(html)}});
}

std::string renderAdvertData(const DrawSnapshot& snapshot)
{
    // When there is no draw, "period" is empty and "draws" is an empty array, which the page's
    // script can test.
    Json::Value data(Json::objectValue);
    data["period"] = snapshot.latestPeriod;
    // The time is stored as a 64-bit JSON integer, so large Unix times are kept exactly.
    data["next_at"] = Json::Int64(snapshot.nextAt);
    Json::Value next(Json::objectValue);
    next["period"] = snapshot.next.period;
    next["clock"] = clockPart(snapshot.next.drawTime);
    data["next"] = std::move(next);
    Json::Value draws(Json::arrayValue);
    const std::size_t shown = std::min<std::size_t>(snapshot.newest.size(), kAdvertDraws);
    for (std::size_t i = 0; i < shown; ++i) {
        const DrawRecord& record = snapshot.newest[i];
        Json::Value draw(Json::objectValue);
        draw["tag"] = record.tag;
        draw["period"] = record.period;
        draw["time"] = record.drawTime;
        draw["clock"] = clockPart(record.drawTime);
        DrawNumbers cars;
        splitDrawNumbers(record.numbers, cars);
        Json::Value carTexts(Json::arrayValue);
        for (const std::string& car : cars)
            carTexts.append(car);
        draw["cars"] = std::move(carTexts);
        draws.append(std::move(draw));
    }
    data["draws"] = std::move(draws);
    // The JSON is written in compact form for the page's refresh request.
    return json_engine::compactText(data);
}

}  // namespace velmora::drawserver
