#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class PlanBox;

// The main window as the logic sees it. The Qt window implements it; tests and
// the console front-end implement it without a display.
class MainView {
public:
    virtual ~MainView() = default;

    // Caption of the countdown label.
    virtual void setCountdownText(const std::string& text) = 0;
    // Inserts a row at the top of the history list.
    virtual void addHistoryRow(const std::string& period, const std::string& numbers) = 0;
    // Period label := periodLabel; the numbers text split on "," fills the ten
    // number labels, position 1 first. Labels without an entry keep their text.
    virtual void showCurrentDraw(const std::string& periodLabel, const std::string& numbers) = 0;
    // Title label and window caption.
    virtual void setTitle(const std::string& text) = 0;
    // Starts (ticks of 100 ms) or stops the countdown timer.
    virtual void setCountdownRunning(bool running) = 0;

    // Selects the periods list item by 0-based index; an index outside the
    // list leaves no item selected.
    virtual void selectFormulaPeriodsIndex(int index) = 0;
    // Background of the periods panel, 0xRRGGBB.
    virtual void setPeriodsPanelColor(std::uint32_t rgb) = 0;
    // Deletes every row of the history list.
    virtual void clearHistoryRows() = 0;
    // Opens an address in the web pane.
    virtual void openWebPage(const std::string& url) = 0;
    // Makes the window visible and activates it.
    virtual void showAndActivate() = 0;
    // Destroys the window (start-up failure, close button).
    virtual void destroyWindow() = 0;

    // Plan tabs over the plan box, one per plan. Inserts a tab named name
    // before the tab at the 0-based index (at the end for an index outside
    // the tabs); its box, handed to the plan manager, lives until the tab is
    // removed.
    virtual PlanBox& insertPlanTab(int index, const std::string& name) = 0;
    PlanBox& addPlanTab(const std::string& name) { return insertPlanTab(-1, name); }
    // Removes the tab at the 0-based index (its box goes with it).
    virtual void removePlanTab(int index) = 0;
    // Brings the tab at the 0-based index to the front.
    virtual void showPlanTab(int index) = 0;
    // Whole text of the plan box: the plan of the tab shown.
    virtual std::string planText() = 0;
    // Pops the balloon tip at the top centre of the copy button.
    virtual void showCopyTip(const std::string& text) = 0;
    // A passing tip about something the user should know but need not
    // answer (a setting that could not be saved); a terminal prints it.
    virtual void showTip(const std::string& text) = 0;
    // A tip for a few seconds that offers to take the last step back; taking
    // it reports MainWindowEvents::onUndo. A view without one ignores it.
    virtual void showUndoTip(const std::string& text) = 0;
};

}  // namespace velmora
