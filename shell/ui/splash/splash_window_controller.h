#pragma once

#include <QPointer>

#include <functional>

#include "shell/splash_controller.h"
#include "shell/ui/splash/splash_window.h"

namespace velmora::ui {

// SplashController over the Qt splash window. When the user closes the
// splash, onUserClose runs; the program's entry makes it end the program.
// Once the splash's first frame is on the screen, onShown runs (the entry
// starts the heavier parts of the main window then).
class SplashWindowController : public SplashController {
public:
    explicit SplashWindowController(std::function<void()> onUserClose, std::function<void()> onShown = {});
    ~SplashWindowController() override;

    bool show(const std::string& statusText) override;
    bool close() override;

    // The open splash, or nullptr.
    SplashWindow* window() const { return m_window; }

private:
    std::function<void()> m_onUserClose;
    std::function<void()> m_onShown;
    QPointer<SplashWindow> m_window;
};

}  // namespace velmora::ui
