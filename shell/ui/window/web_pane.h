#pragma once

#include <QWebEngineView>

#include <string>

#include "shell/ui/window/navigation_guard.h"

namespace velmora::ui {

// The address as the pane loads it; empty when it names nothing loadable.
QUrl webPaneUrl(const std::string& address);

// The web pane. Every navigation goes through the NavigationGuard it is
// given, which asks the program (see NavigationGuard::setReporter) and may
// have approved a load before the pane was made.
class WebPane : public QWebEngineView {
    Q_OBJECT
public:
    WebPane(NavigationGuard& guard, QWidget* parent);

    NavigationGuard& guard() { return m_guard; }
    // Opens an address in the pane if the program lets it go.
    void openPage(const std::string& address);

private:
    NavigationGuard& m_guard;
};

}  // namespace velmora::ui
