#pragma once

#include "base/result.h"
#include "protocol/app_info.h"

namespace velmora {

struct AppContext;
struct StartDrawsOutcome;

// The visible start-up after the settings are read: connect (the primary
// server, then the fallback), the update check, the plans, the draw history,
// the countdown, the main window. Each step that needs the server asks the
// draw feed and goes on when its answer comes back, so the windows stay
// responsive throughout; the splash stays open until the main window is
// shown or a failure is told. A failure destroys the main window, which ends
// the program with exit code 0.
class StartupSequence {
public:
    explicit StartupSequence(AppContext& context) : m_context(context) {}

    void begin();
    // The main window is up with the plans and the countdown.
    bool complete() const { return m_complete; }

private:
    void connected(Result<AppInfo> outcome);
    void drawsLoaded(StartDrawsOutcome outcome);
    void end();

    AppContext& m_context;
    bool m_complete = false;
};

}  // namespace velmora
