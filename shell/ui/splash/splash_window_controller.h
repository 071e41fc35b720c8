#pragma once

#include <QPointer>

#include <functional>

#include "shell/splash_controller.h"
#include "shell/ui/splash/splash_window.h"

namespace velmora::ui {

// SplashController over the Qt splash window. When the user closes the
// splash, onUserClose runs; the program's entry makes it end the program.
class SplashWindowController : public SplashController {
public:
    explicit SplashWindowController(std::function<void()> onUserClose);
    ~SplashWindowController() override;

    bool show(const std::string& statusText) override;
    bool close() override;

    // The open splash, or nullptr.
    SplashWindow* window() const { return m_window; }

private:
    std::function<void()> m_onUserClose;
    QPointer<SplashWindow> m_window;
};

}  // namespace velmora::ui
