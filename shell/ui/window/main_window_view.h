/*
 * Declares MainWindowView, the MainView that forwards the program's calls to a MainWindow and owns
 * the PlanTabBox objects it hands out for plan tabs.
 */
#pragma once

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "shell/main_view.h"
#include "shell/ui/window/main_window.h"
#include "shell/ui/window/plan_tabs.h"

namespace velmora::ui {

// MainView over the Qt main window. Once the window is gone every call does
// nothing and reads give empty values.
class MainWindowView : public MainView {
public:
    explicit MainWindowView(MainWindow* window);

    void setCountdownText(const std::string& text) override;
    void addHistoryRow(const std::string& period, const std::string& numbers) override;
    void showCurrentDraw(const std::string& periodLabel, const std::string& numbers) override;
    void setTitle(const std::string& text) override;
    void setCountdownRunning(bool running) override;
    void selectFormulaPeriodsIndex(int index) override;
    void setPeriodsPanelColor(std::uint32_t rgb) override;
    void clearHistoryRows() override;
    void openWebPage(const std::string& url) override;
    void showAndActivate() override;
    void destroyWindow() override;
    PlanBox& insertPlanTab(int index, const std::string& name) override;
    void removePlanTab(int index) override;
    void showPlanTab(int index) override;
    std::string planText() override;
    void showCopyTip(const std::string& text) override;
    void showTip(const std::string& text) override;
    void showUndoTip(const std::string& text) override;

private:
    // QPointer reads null once the window is destroyed, and every method checks it before use.
    QPointer<MainWindow> m_window;
    // The countdown text last passed on, used to skip unchanged updates.
    std::string m_countdownText;
    // A PlanBox reference returned by insertPlanTab stays valid until removePlanTab erases its
    // entry.
    std::vector<std::unique_ptr<PlanTabBox>> m_planBoxes;  // in tab order
};

}  // namespace velmora::ui
