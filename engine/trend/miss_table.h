#pragma once

#include <string>

namespace velmora {

class DrawStatistics;

// The figures of one position as an aligned text table for a terminal: a
// title line with the draw count and the period range, a header, one line per
// car (01 to 10) and per outcome (单 双 大 小) with appearances, current miss
// and longest miss. The largest current miss among the cars, and the one
// among the outcomes, carry a "*" (ties all do; none when it is 0), explained
// by a closing line when any is marked. Lines end in "\n".
std::string missTableText(const DrawStatistics& statistics, int position);

}  // namespace velmora
