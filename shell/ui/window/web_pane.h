#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <string>

#include "shell/ui/window/navigation_guard.h"

namespace velmora::ui {

// The address as the pane loads it; empty when it names nothing loadable.
QUrl webPaneUrl(const std::string& address);

// The web pane. Every navigation goes through the NavigationGuard it is
// given, which asks the program (see NavigationGuard::setReporter) and may
// have approved a load before the pane was made.
//
// The pane keeps the page it shows: the draw page refreshes itself in place
// when the window tells it a new draw is shown (see newDrawShown), so the
// pane never navigates away from a page that loaded. A page that failed to
// load, or whose process ended, is loaded again: at once when its process
// ended, with the next new draw when the load failed (the server answers
// again by then).
class WebPane : public QWebEngineView {
    Q_OBJECT
public:
    enum class PageState {
        None,     // no page asked for
        Loading,  // the program's page is on its way
        Shown,    // it loaded
        Failed,   // it failed to load, or its process ended
    };

    WebPane(NavigationGuard& guard, QWidget* parent);

    NavigationGuard& guard() { return m_guard; }
    // Opens an address in the pane if the program lets it go.
    void openPage(const std::string& address);
    // Loads an address the guard has already approved.
    void loadApproved(const QUrl& url);
    // Starts the engine's page with no address, so that everything the
    // engine adds to the pane is in place before the pane's window exists.
    void prepareEmpty();
    // The window shows a new draw: the page shown follows it; a page that
    // failed is loaded again.
    void newDrawShown();

    PageState pageState() const { return m_state; }

private:
    void loadAgain();

    NavigationGuard& m_guard;
    QUrl m_address;
    PageState m_state = PageState::None;
};

}  // namespace velmora::ui
