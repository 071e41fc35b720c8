/*
 * Lets the program's own page loads, and their redirects, pass the engine without a second report,
 * and reports every other main-frame navigation.
 */
#include "shell/ui/window/navigation_guard.h"

#include <utility>

namespace velmora::ui {

void NavigationGuard::setReporter(Reporter reporter)
{
    m_reporter = std::move(reporter);
}

bool NavigationGuard::approveLoad(const QUrl& url)
{
    if (!report(url))
        return false;
    // Each approved load admits one later Typed main-frame navigation. A refused report leaves the
    // count as it was.
    ++m_approvedLoads;
    return true;
}

void NavigationGuard::approveReload()
{
    ++m_approvedLoads;
}

bool NavigationGuard::allowNavigation(const QUrl& url, NavigationKind kind, bool mainFrame)
{
    if (!mainFrame)
        return true;
    // Only the program's own load() produces a typed navigation: the pane has
    // no address bar.
    if (kind == NavigationKind::Typed && m_approvedLoads > 0) {
        --m_approvedLoads;
        m_ownLoadRunning = true;
        return true;
    }
    // Redirects pass unasked only while the program's own load runs. loadFinished, or an approved
    // outside navigation, ends that window.
    if (kind == NavigationKind::Redirect && m_ownLoadRunning)
        return true;
    const bool allowed = report(url);
    if (allowed)
        m_ownLoadRunning = false;
    return allowed;
}

void NavigationGuard::loadFinished()
{
    m_ownLoadRunning = false;
}

bool NavigationGuard::report(const QUrl& url)
{
    // With no reporter set, everything is allowed.
    if (!m_reporter)
        return true;
    return m_reporter(url.toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace velmora::ui
