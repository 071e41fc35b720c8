#include "shell/ui/window/web_pane.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace velmora::ui {

namespace {

NavigationKind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return NavigationKind::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return NavigationKind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return NavigationKind::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return NavigationKind::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return NavigationKind::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return NavigationKind::Redirect;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return NavigationKind::Other;
}

// The engine's page with its navigation decisions handed to the guard.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(NavigationGuard& guard, QObject* parent) : QWebEnginePage(parent), m_guard(guard) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_guard.allowNavigation(url, kindOf(type), isMainFrame);
    }

private:
    NavigationGuard& m_guard;
};

// Tells the draw page, before its own scripts run, that it is in the pane:
// it then takes new draws when the window says so (velmoraPane.newDraw)
// instead of asking the server on its own, and both show the same draw.
QWebEngineScript paneMarker()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("velmora-pane"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("window.velmoraPane = {};"));
    return script;
}

}  // namespace

QUrl webPaneUrl(const std::string& address)
{
    const QString text = QString::fromStdString(address).trimmed();
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    const QUrl guessed = QUrl::fromUserInput(text);
    return guessed.isValid() ? guessed : QUrl();
}

WebPane::WebPane(NavigationGuard& guard, QWidget* parent) : QWebEngineView(parent), m_guard(guard)
{
    auto* page = new GuardedPage(m_guard, this);
    page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    page->setBackgroundColor(Qt::white);
    page->scripts().insert(paneMarker());
    setPage(page);
    // No back, forward or reload menu: the pane shows one page.
    setContextMenuPolicy(Qt::NoContextMenu);

    connect(page, &QWebEnginePage::loadFinished, this, [this] { m_guard.loadFinished(); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (m_state == PageState::None)
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !info.isErrorPage())
            m_state = PageState::Shown;
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            m_state = PageState::Failed;
    });
    // A page whose process died leaves the pane empty: load it again.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status == QWebEnginePage::NormalTerminationStatus || m_state == PageState::None)
                    return;
                m_state = PageState::Failed;
                loadAgain();
            });
    // A new window is never opened; its address is reported like any
    // navigation, and loaded here when the report lets it go.
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        const QUrl url = request.requestedUrl();
        if (!url.isEmpty() && m_guard.approveLoad(url))
            loadApproved(url);
    });
}

void WebPane::openPage(const std::string& address)
{
    const QUrl url = webPaneUrl(address);
    if (url.isEmpty())
        return;
    if (m_guard.approveLoad(url))
        loadApproved(url);
}

void WebPane::loadApproved(const QUrl& url)
{
    m_address = url;
    m_state = PageState::Loading;
    load(url);
}

void WebPane::prepareEmpty()
{
    // Running a script starts the engine's page without a navigation.
    page()->runJavaScript(QString());
}

void WebPane::newDrawShown()
{
    switch (m_state) {
    case PageState::Shown:
        page()->runJavaScript(QStringLiteral("if (window.velmoraPane && velmoraPane.newDraw) velmoraPane.newDraw();"));
        break;
    case PageState::Failed:
        loadAgain();
        break;
    case PageState::None:
    case PageState::Loading:
        break;
    }
}

void WebPane::loadAgain()
{
    if (m_address.isEmpty())
        return;
    m_guard.approveReload();
    m_state = PageState::Loading;
    load(m_address);
}

}  // namespace velmora::ui
