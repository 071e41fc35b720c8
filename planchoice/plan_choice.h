#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/draw_session.h"

namespace velmora {

class DrawSession;
class MainView;
class SettingsStore;
class UserDialogs;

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

// The plans the user follows, each in a tab of its own: the start-up's,
// those added and removed with the chooser and the tabs' close buttons, and
// the list kept in the settings.
class PlanChoice {
public:
    // builtInName is the plan name this build shows first; builtInKind the
    // catalogue name it is registered under. Every other plan is registered
    // under its own name.
    PlanChoice(DrawSession& session, MainView& view, UserDialogs& dialogs, SettingsStore& settings,
               std::string builtInName, std::string builtInKind);

    // The plans of this run: those chosen on the command line, else the
    // stored list, else the built-in plan alone.
    std::vector<std::string> startPlanNames(const std::vector<std::string>& chosen) const;

    // Gives each plan its tab and registers it; the first tab is shown.
    void followStartPlans(const std::vector<std::string>& names);

    // Adds the plan the user chose (blanks around the name ignored) with its
    // own tab, caught up with the draw history, shows its tab and stores the
    // list. A name the catalogue rejects, or one followed already, is told
    // in a message and changes nothing.
    void add(const std::string& text);

    // Removes the plan of the tab at the 0-based index, stores the list and
    // offers to undo it. The last plan stays, with a message.
    void removeAt(int index);

    // Brings back the plan removed last, in its place and with its record,
    // as long as no other plan was added or removed since.
    void undoRemove();

    // The catalogue's kind a plan of this name is registered under.
    const std::string& kindOf(const std::string& name) const;

private:
    struct Removed {
        RemovedPlan plan;
        int index = 0;
    };

    bool follow(const std::string& name, int tabIndex);
    void storeList();

    DrawSession& m_session;
    MainView& m_view;
    UserDialogs& m_dialogs;
    SettingsStore& m_settings;
    std::string m_builtInName;
    std::string m_builtInKind;
    std::optional<Removed> m_removed;
};

}  // namespace velmora
