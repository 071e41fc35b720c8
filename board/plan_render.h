#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

struct Plan;

// The plan as the user reads and copies it: one line per plan line, oldest
// first, each ending in "\r\n". Plans of the name form end with the current
// prediction set apart below the list. A plan without lines gives "".
std::string renderPlan(const Plan& plan);

// The same text, appended to `text`, which is handed to `write` and emptied
// each time it has grown past a piece (at a line end); what remains at the
// end stays in `text`. A plan of a million lines is written so without ever
// being held whole.
void writePlan(const Plan& plan, std::string& text, const std::function<void(std::string_view)>& write);

// The text renderPlan gives for the lines from the 0-based `first` up to
// `end` (not included), appended to `text`.
void appendPlanLines(const Plan& plan, std::size_t first, std::size_t end, std::string& text);

// What follows the lines in renderPlan, appended to `text`: the current
// prediction set apart in the name form, nothing otherwise.
void appendPlanFooter(const Plan& plan, std::string& text);

}  // namespace velmora
