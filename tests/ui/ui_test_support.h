#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shell/main_window_events.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace velmora::ui::testing {

// A window beside the main window and the view the logic sees over it, the
// view reporting to `events`; the window is deleted by hand, as a closed
// window may already have gone.
template <typename Window, typename View, typename Events>
class WindowAndViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new Window();
        view = std::make_unique<View>(window.data());
        view->setEvents(&events);
    }
    void TearDown() override
    {
        view->setEvents(nullptr);
        delete window.data();
    }

    Events events;
    QPointer<Window> window;
    std::unique_ptr<View> view;
};

// Runs the event loop until `done` holds or the time is up; returns `done`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Runs pending events, deferred deletes included.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Counts the window's events; onCopy and onWebNavigation can be given the
// program's behaviour.
class RecordingWindowEvents : public MainWindowEvents {
public:
    void onCountdownTick() override { ++ticks; }
    void onPeriodsSwitch(int periods) override
    {
        ++periodsSwitches;
        switchedPeriods.push_back(periods);
    }
    void onCopy() override
    {
        ++copies;
        if (copyAction)
            copyAction();
    }
    void onClearPlans() override { ++clearPlans; }
    void onExportHistory() override { ++historyExports; }
    void onExportPlans() override { ++planExports; }
    void onAddPlan(const std::string& name) override { addedPlans.push_back(name); }
    void onRemovePlan(int index) override { removedTabs.push_back(index); }
    void onUndo() override { ++undos; }
    bool onWebNavigation(const std::string& url) override
    {
        navigations.push_back(url);
        return !startupComplete;
    }

    int ticks = 0;
    int periodsSwitches = 0;
    std::vector<int> switchedPeriods;
    int undos = 0;
    int copies = 0;
    int clearPlans = 0;
    int historyExports = 0;
    int planExports = 0;
    std::vector<std::string> navigations;
    std::vector<std::string> addedPlans;
    std::vector<int> removedTabs;
    bool startupComplete = false;
    std::function<void()> copyAction;
};

}  // namespace velmora::ui::testing
