/*
 * Keeps at most one splash. show makes it, centres it and shows it, and returns false when a
 * splash is already open. close hides it, schedules its deletion, and returns false when there is
 * none. A close by the user reaches the callback given at construction.
 */
#include "shell/ui/splash/splash_window_controller.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

#include "shell/ui/splash/splash_window.h"

namespace velmora::ui {

SplashWindowController::SplashWindowController(std::function<void()> onUserClose)
    : m_onUserClose(std::move(onUserClose))
{
}

SplashWindowController::~SplashWindowController()
{
    delete m_window;
}

bool SplashWindowController::show(const std::string& statusText)
{
    if (m_window)
        return false;
    m_window = new SplashWindow();
    m_window->setStatusText(QString::fromStdString(statusText));
    QObject::connect(m_window, &SplashWindow::closeRequested, m_window, [this] {
        if (m_onUserClose)
            m_onUserClose();
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    return true;
}

bool SplashWindowController::close()
{
    if (!m_window)
        return false;
    // The pointer is cleared first, so a show() right after this makes a new splash. deleteLater
    // lets close run from inside the window's own closeRequested handler.
    SplashWindow* window = m_window;
    m_window = nullptr;
    window->hide();
    window->deleteLater();
    return true;
}

}  // namespace velmora::ui
