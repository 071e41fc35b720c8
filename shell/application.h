#pragma once

#include <memory>
#include <string>

#include "shell/main_window_events.h"

namespace velmora {

struct AppContext;
struct AppEnvironment;
struct AppIdentity;
struct Frontend;
struct PollOutcome;
class StartupSequence;

// The running program: owns the application context, runs the visible
// start-up and handles the main window's events.
//
// A front-end builds its seams into a Frontend, creates the Application,
// routes the main window's events to it (MainWindowEvents), calls start() and
// runs its event loop, running the tasks posted to its UiThread and calling
// onCountdownTick every 100 ms while the countdown is running, until the main
// window is destroyed (closed by the user, or by the start-up on a failure, a
// cancelled update or a started updater); then the program exits with 0.
class Application : public MainWindowEvents {
public:
    Application(const Frontend& frontend, AppEnvironment environment);
    Application(const Frontend& frontend, AppEnvironment environment, const AppIdentity& identity);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Reads the settings, opens the splash and sets the start-up going; it
    // goes on as the server's answers come back.
    void start();

    void onCountdownTick() override;
    void onPeriodsSwitch(int periods) override;
    void onCopy() override;
    void onClearPlans() override;
    void onAddPlan(const std::string& name) override;
    void onRemovePlan(int index) override;
    void onUndo() override;
    bool onWebNavigation(const std::string& url) override;
    void onExportHistory() override;
    void onExportPlans() override;

    const AppContext& context() const;
    // The main window is up with the plans and the countdown.
    bool startupComplete() const;

private:
    void pollFinished(PollOutcome outcome);
    // The plans followed or their periods changed: the record follows.
    void plansChanged();

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<StartupSequence> m_startup;
    int m_tickCount = 0;
};

}  // namespace velmora
