/*
 * Renders the public draw page as one HTML string: a fixed head with styles and a script, then a
 * body whose data-period and data-next attributes carry the latest period and the next draw time
 * in Unix seconds. The body shows the latest draw with large number badges and, when known, the
 * next period with a countdown, then up to kAdvertDraws recent draws with small badges. Every
 * snapshot text passes through htmlEscape. The script counts down from data-next and swaps in a
 * fresh body when /newphase reports a period other than data-period.
 */
#include "drawserver/advert_page.h"

#include <algorithm>

#include "base/text_value.h"
#include "drawserver/draw_snapshot.h"
#include "engine/draw_numbers.h"

namespace velmora::drawserver {
namespace {

// Replaces the five characters that have meaning in HTML text and in quoted attributes, so one
// escape serves both the body text and the data-period attribute.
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

std::string badges(const std::string& numbers, const char* size)
{
    DrawNumbers cars;
    // Each entry of cars becomes one badge, in the order splitDrawNumbers gives.
    splitDrawNumbers(numbers, cars);
    std::string html = "<div class=\"cars ";
    html += size;
    html += "\">";
    for (const std::string& car : cars) {
        const std::int64_t value = integerValue(car);
        html += "<span class=\"car c";
        // The colour class follows the value: 1 to 10 pick c1 to c10, and any other value gets c0,
        // which the head styles grey; the badge text is the entry itself, escaped.
        html += value >= 1 && value <= 10 ? numberText(value) : std::string("0");
        html += "\">" + htmlEscape(car) + "</span>";
    }
    html += "</div>";
    return html;
}

// "HH:MM" of a draw time, or the whole text when it has another form.
std::string clockPart(const std::string& drawTime)
{
    // A 19-character text is taken as a full date and time whose characters 11 to 15 are the hour
    // and minute; any other length is shown whole.
    return drawTime.size() == 19 ? drawTime.substr(11, 5) : drawTime;
}

// The script ticks once a second, aligned to the second, and stops while the page is hidden until
// it becomes visible again. It polls /newphase every 60 s, or every 5 s once data-next has passed,
// and fetches /advert only when the reply differs from data-period; it then copies in the new body
// and both attributes, so the countdown restarts without a page reload. Only one poll runs at a
// time.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
<title>PK10 开奖</title>
<style>
*{box-sizing:border-box;margin:0;padding:0}
body{font:13px/1.45 "Microsoft YaHei","Noto Sans CJK SC","PingFang SC",sans-serif;color:#24303f;background:#eef2f7}
main{max-width:420px;margin:0 auto;padding:8px}
.card{background:#fff;border-radius:8px;box-shadow:0 1px 3px rgba(20,40,80,.12);padding:9px 8px;margin-bottom:8px}
.latest{background:linear-gradient(160deg,#16324f,#1f4f7a);color:#fff}
h1{font-size:13px;font-weight:600;opacity:.85;letter-spacing:1px}
.period{font-size:20px;font-weight:700;margin:2px 0 0}
.time{font-size:12px;opacity:.75;margin-bottom:7px}
.cars{display:grid;grid-template-columns:repeat(10,1fr);gap:2px}
.small{max-width:250px}
.car{display:inline-flex;align-items:center;justify-content:center;border-radius:4px;font-weight:700;color:#fff;
  text-shadow:0 1px 1px rgba(0,0,0,.35);font-family:Arial,Helvetica,sans-serif}
.big .car{aspect-ratio:1/1.12;font-size:clamp(12px,3.4vw,17px)}
.small .car{aspect-ratio:1;font-size:10.5px;border-radius:3px}
.c1{background:#f2c200;color:#2b2200;text-shadow:none}.c2{background:#1f6fe0}.c3{background:#4a4a4a}
.c4{background:#f57c00}.c5{background:#00a9bf}.c6{background:#6a3fc1}
.c7{background:#c9c9c9;color:#262626;text-shadow:none}.c8{background:#e53935}.c9{background:#8b1a1a}
.c10{background:#2e9d3a}.c0{background:#9aa5b1}
.next{display:flex;justify-content:space-between;align-items:baseline;margin-top:8px;padding-top:7px;
  border-top:1px solid rgba(255,255,255,.18);font-size:12px}
.count{font-size:16px;font-weight:700;color:#ffd54f;font-variant-numeric:tabular-nums}
h2{font-size:13px;font-weight:700;color:#16324f;margin-bottom:4px}
ol{list-style:none}
li{padding:5px 0 6px;border-top:1px solid #e7ecf2}
li:first-child{border-top:0}
.row{display:flex;justify-content:space-between;font-size:12px;margin-bottom:3px}
.row b{color:#16324f}
.row span{color:#7a8796}
.empty{color:#7a8796;text-align:center;padding:20px 0}
</style>
<script>
(function () {
  // The countdown text changes once a second: the page wakes then, writes
  // only a changed text, and sleeps while it cannot be seen.
  function pad(n) { return (n < 10 ? "0" : "") + n; }
  var shown = null;
  function tick() {
    var el = document.getElementById("count");
    if (!el) return;
    var left = Math.floor(Number(document.body.getAttribute("data-next")) - Date.now() / 1000);
    var text = left >= 0 ? pad(Math.floor(left / 60)) + "\uFF1A" + pad(left % 60) : "\u6B63\u5728\u5F00\u5956\u2026\u2026";
    if (text !== shown || el.textContent !== text) { el.textContent = text; shown = text; }
  }
  var busy = false, lastPoll = Date.now(), timer = 0;
  function refresh() {
    busy = true;
    fetch("/newphase", {cache: "no-store"}).then(function (r) { return r.text(); }).then(function (period) {
      if (!period || period === document.body.getAttribute("data-period")) return;
      return fetch("/advert", {cache: "no-store"}).then(function (r) { return r.text(); }).then(function (html) {
        var doc = new DOMParser().parseFromString(html, "text/html");
        document.body.innerHTML = doc.body.innerHTML;
        document.body.setAttribute("data-period", doc.body.getAttribute("data-period"));
        document.body.setAttribute("data-next", doc.body.getAttribute("data-next"));
        shown = null;
        tick();
      });
    }).catch(function () {}).then(function () { busy = false; });
  }
  function second() {
    timer = 0;
    if (document.hidden) return;
    tick();
    var now = Date.now();
    var due = Number(document.body.getAttribute("data-next")) * 1000 <= now;
    if (!busy && now - lastPoll >= (due ? 5000 : 60000)) { lastPoll = now; refresh(); }
    timer = setTimeout(second, 1000 - now % 1000 + 5);
  }
  document.addEventListener("visibilitychange", function () {
    if (!document.hidden && !timer) second();
  });
  document.addEventListener("DOMContentLoaded", second);
})();
</script>
</head>
)";

}  // namespace

std::string renderAdvertPage(const DrawSnapshot& snapshot)
{
    std::string html = kHead;
    // data-next is nextAt written as a number, which the script compares with the current time in
    // seconds; data-period is what the script compares with each /newphase reply.
    html += "<body data-period=\"" + htmlEscape(snapshot.latestPeriod) + "\" data-next=\""
        + numberText(snapshot.nextAt) + "\">\n<main>\n";
    // With no draws there is no count element, so the script's tick returns at once, though
    // polling still runs.
    if (snapshot.newest.empty()) {
        html += "<section class=\"card\"><p class=\"empty\">暂无开奖数据</p></section>\n";
    } else {
        // newest is read as newest first: front() is the latest draw, which also opens the recent
        // list below.
        const DrawRecord& latest = snapshot.newest.front();
        html += "<section class=\"card latest\">\n<h1>" + htmlEscape(latest.tag) + " 最新开奖</h1>\n";
        html += "<p class=\"period\">第 " + htmlEscape(latest.period) + " 期</p>\n";
        html += "<p class=\"time\">" + htmlEscape(latest.drawTime) + "</p>\n";
        html += badges(latest.numbers, "big") + "\n";
        // The count element exists only when a next period is known; without it the latest card
        // has no countdown.
        if (!snapshot.next.period.empty()) {
            html += "<div class=\"next\"><span>下期 " + htmlEscape(snapshot.next.period) + " · "
                + htmlEscape(clockPart(snapshot.next.drawTime)) + "</span><span class=\"count\" id=\"count\"></span></div>\n";
        }
        html += "</section>\n<section class=\"card\">\n<h2>最近开奖</h2>\n<ol>\n";
        // The list is capped at kAdvertDraws even when the snapshot holds more draws.
        const std::size_t shown = std::min<std::size_t>(snapshot.newest.size(), kAdvertDraws);
        for (std::size_t i = 0; i < shown; ++i) {
            const DrawRecord& draw = snapshot.newest[i];
            html += "<li><div class=\"row\"><b>" + htmlEscape(draw.period) + "</b><span>"
                + htmlEscape(clockPart(draw.drawTime)) + "</span></div>" + badges(draw.numbers, "small") + "</li>\n";
        }
        html += "</ol>\n</section>\n";
    }
    html += "</main>\n</body>\n</html>\n";
    return html;
}

}  // namespace velmora::drawserver
