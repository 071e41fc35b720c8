#pragma once

#include <string>

namespace velmora {

// What the main window reports to the logic. The shell implements it; the Qt
// window calls it from its event handlers.
class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;
    // Countdown timer tick (every 100 ms while running).
    virtual void onCountdownTick() = 0;
    // The periods switch button, with the integer value of the periods
    // chosen in the list (0 when none is).
    virtual void onPeriodsSwitch(int periods) = 0;
    // The copy button.
    virtual void onCopy() = 0;
    // The clear-plans button.
    virtual void onClearPlans() = 0;
    // The plan chooser's add button, with the name chosen or typed.
    virtual void onAddPlan(const std::string& name) = 0;
    // The close button of the plan tab at the 0-based index.
    virtual void onRemovePlan(int index) = 0;
    // The undo tip was taken: the last removed plan comes back.
    virtual void onUndo() = 0;
    // The web pane is about to navigate to url; true lets it go on, false
    // cancels it.
    virtual bool onWebNavigation(const std::string& url) = 0;
    // The export menu: the draw history, and the record of every plan.
    virtual void onExportHistory() = 0;
    virtual void onExportPlans() = 0;
};

}  // namespace velmora
