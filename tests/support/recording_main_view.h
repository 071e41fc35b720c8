/*
 * A MainView with no display, for tests: each call stores its value in a public field the test
 * reads back. When a call log is given, each call also writes a "view.<method> ..." line to it, so
 * tests can check call order across several fakes. Plan tabs are held through unique_ptr, so the
 * RecordingPlanBox references returned by insertPlanTab stay valid while other tabs are inserted
 * or removed. shownTab picks the tab that planText reads.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/main_view.h"
#include "support/call_log.h"
#include "support/recording_plan_box.h"

namespace velmora::testing {

// A main window without a display: keeps what it was told and logs each call.
class RecordingMainView : public MainView {
public:
    explicit RecordingMainView(CallLog* log = nullptr) : m_log(log) {}

    void setCountdownText(const std::string& text) override
    {
        countdownText = text;
        // countdownText keeps only the latest text; this vector keeps the whole sequence, so a
        // test can check successive ticks.
        countdownTexts.push_back(text);
        logCall(m_log, "view.setCountdownText " + text);
    }
    void addHistoryRow(const std::string& period, const std::string& numbers) override
    {
        // Rows go to the front, so historyRows[0] is always the most recently added row.
        historyRows.emplace_front(period, numbers);
        logCall(m_log, "view.addHistoryRow " + period);
    }
    void showCurrentDraw(const std::string& periodLabel, const std::string& numbers) override
    {
        currentPeriodLabel = periodLabel;
        currentNumbers = numbers;
        ++drawShows;
        logCall(m_log, "view.showCurrentDraw " + periodLabel + " " + numbers);
    }
    void setTitle(const std::string& text) override
    {
        title = text;
        logCall(m_log, "view.setTitle " + text);
    }
    void setCountdownRunning(bool running) override
    {
        countdownRunning = running;
        logCall(m_log, std::string("view.setCountdownRunning ") + (running ? "true" : "false"));
    }
    // The periods the list shows, 0 when none is selected.
    int readFormulaPeriods() const { return periodsIndex < 0 ? 0 : periodsIndex + 1; }
    void selectFormulaPeriodsIndex(int index) override
    {
        // Only indexes 0 to 2 count as a selection and anything else clears it, so
        // readFormulaPeriods gives 1 to 3, or 0. For example, index 2 gives 3 periods and index 5
        // gives 0. The log still records the raw index.
        periodsIndex = index >= 0 && index < 3 ? index : -1;
        logCall(m_log, "view.selectFormulaPeriodsIndex " + std::to_string(index));
    }
    void setPeriodsPanelColor(std::uint32_t rgb) override
    {
        panelColor = rgb;
        logCall(m_log, "view.setPeriodsPanelColor " + std::to_string(rgb));
    }
    void clearHistoryRows() override
    {
        historyRows.clear();
        logCall(m_log, "view.clearHistoryRows");
    }
    void openWebPage(const std::string& url) override
    {
        webPages.push_back(url);
        logCall(m_log, "view.openWebPage " + url);
    }
    void showAndActivate() override
    {
        shown = true;
        logCall(m_log, "view.showAndActivate");
    }
    void destroyWindow() override
    {
        destroyed = true;
        logCall(m_log, "view.destroyWindow");
    }
    PlanBox& insertPlanTab(int index, const std::string& name) override
    {
        // Negative or past-the-end indexes append. With two tabs, index 2 or -1 adds a third tab
        // and logs "view.addPlanTab name"; index 0 inserts before the first tab and logs
        // "view.insertPlanTab 0 name".
        const bool atEnd = index < 0 || index >= static_cast<int>(tabs.size());
        const auto at = atEnd ? tabs.end() : tabs.begin() + index;
        auto& tab = *tabs.insert(at, std::make_unique<Tab>(name, m_log));
        logCall(m_log, atEnd ? "view.addPlanTab " + name : "view.insertPlanTab " + std::to_string(index) + " " + name);
        return tab->box;
    }
    void removePlanTab(int index) override
    {
        tabs.erase(tabs.begin() + index);
        // Clamps shownTab to the remaining tabs: removing the last tab while it is shown moves
        // back one, and removing the only tab leaves -1.
        shownTab = std::min(shownTab, static_cast<int>(tabs.size()) - 1);
        logCall(m_log, "view.removePlanTab " + std::to_string(index));
    }
    void showPlanTab(int index) override
    {
        shownTab = index;
        logCall(m_log, "view.showPlanTab " + std::to_string(index));
    }
    // Returns empty until a tab has been shown; after that, the latest text set on that tab's box.
    std::string planText() override { return shownTab < 0 ? std::string() : box(shownTab).text; }
    void showCopyTip(const std::string& text) override
    {
        copyTips.push_back(text);
        logCall(m_log, "view.showCopyTip " + text);
    }
    void showTip(const std::string& text) override
    {
        tips.push_back(text);
        logCall(m_log, "view.showTip " + text);
    }
    void showUndoTip(const std::string& text) override
    {
        undoTips.push_back(text);
        logCall(m_log, "view.showUndoTip " + text);
    }

    std::string countdownText;
    std::vector<std::string> countdownTexts;
    std::deque<std::pair<std::string, std::string>> historyRows;  // top row first
    std::string currentPeriodLabel;
    std::string currentNumbers;
    int drawShows = 0;
    std::string title;
    bool countdownRunning = false;
    int periodsIndex = -1;
    std::uint32_t panelColor = 0;
    std::vector<std::string> webPages;
    bool shown = false;
    bool destroyed = false;
    struct Tab {
        // box is built from the member name, which is declared first and so already holds the
        // moved-in value. Swapping the two declarations would hand the box an unset name.
        Tab(std::string tabName, CallLog* log) : name(std::move(tabName)), box(log, name) {}
        std::string name;
        RecordingPlanBox box;
    };
    std::vector<std::unique_ptr<Tab>> tabs;
    int shownTab = -1;
    std::vector<std::string> copyTips;
    std::vector<std::string> tips;
    std::vector<std::string> undoTips;

    // Goes through at(), so a bad index throws std::out_of_range instead of reading past the
    // vector.
    RecordingPlanBox& box(int index = 0) { return tabs.at(static_cast<std::size_t>(index))->box; }
    std::vector<std::string> tabNames() const
    {
        std::vector<std::string> names;
        for (const auto& tab : tabs) {
            names.push_back(tab->name);
        }
        return names;
    }

private:
    CallLog* m_log;
};

}  // namespace velmora::testing
