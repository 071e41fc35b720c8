#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct AppContext;
class AppSettings;

// The key of the software's section in the settings file that keeps the
// plans followed: their names joined by ",", in tab order.
inline constexpr const char* kPlanListKey = "计划列表";

// Whether the plan-kind catalogue registers a plan for exactly this name.
bool isPlanName(const std::string& name);

// The names of a stored list, blanks around each ignored. None when the value
// is damaged: empty, with an empty entry, a name the catalogue rejects or a
// name given twice.
std::optional<std::vector<std::string>> parsePlanList(const std::string& value);
std::string planListText(const std::vector<std::string>& names);

// The accepted forms of a plan name, with examples, for messages.
std::string planNameFormsText();

// The plans of this run: those chosen on the command line, else the stored
// list, else the built-in plan alone.
std::vector<std::string> startPlanNames(const AppContext& context, const AppSettings& settings);

// Gives each plan of the run its tab and registers it with the periods; the
// first tab is shown.
void registerStartPlans(AppContext& context, int periods);

// Adds the plan the user chose (blanks around the name ignored) with its own
// tab, catches it up with the draw history, shows its tab and stores the
// list. A name the catalogue rejects, or one followed already, is told in a
// message and changes nothing.
void addChosenPlan(AppContext& context, const std::string& text);

// Removes the plan of the tab at the 0-based index and stores the list. The
// last plan stays, with a message.
void removePlanAt(AppContext& context, int index);

}  // namespace velmora
