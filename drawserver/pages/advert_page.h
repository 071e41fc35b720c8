#pragma once

#include <string>
#include <string_view>

namespace velmora::drawserver {

struct DrawSnapshot;

// How many draws the page lists.
inline constexpr int kAdvertDraws = 20;

// The web pane's page: the latest draw with its ten cars as coloured badges,
// a countdown to the coming draw and the recent draws. It fits a pane 259
// pixels wide, and refreshes its content in place (the pane hands every
// navigation to the system's browser, so the page never reloads itself).
std::string renderAdvertPage(const DrawSnapshot& snapshot);

// The page's data for refreshing itself in place, as JSON: "period" (the
// latest draw's, empty when there is none), "next_at", "next" ({"period",
// "clock"}) and "draws" (newest first, at most kAdvertDraws, each {"tag",
// "period", "time", "clock", "cars"}).
std::string renderAdvertData(const DrawSnapshot& snapshot);

// The page's template (drawserver/pages/advert.html, built in): "{{period}}",
// "{{next_at}}" and "{{content}}" mark where the draws go.
std::string_view advertPageTemplate();

}  // namespace velmora::drawserver
