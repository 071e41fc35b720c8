/*
 * Checks, before the toolkit is created, whether a window platform can start, by probing the
 * display servers directly. On Linux builds with xcb, displayAvailable reads QT_QPA_PLATFORM and
 * then tries an X11 connection, a connect to the Wayland compositor's socket and a search for the
 * toolkit's Wayland plugin. It may also set QT_QPA_PLATFORM itself. On other builds it always
 * answers yes.
 */
#include "shell/ui/desktop/display_check.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>
#include <string_view>

#if defined(__linux__) && defined(VELMORA_HAVE_XCB)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#define VELMORA_CHECK_DISPLAY 1
#endif

namespace velmora::ui {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

#ifdef VELMORA_CHECK_DISPLAY

bool x11Answers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandAnswers()
{
    const std::string display = environment("WAYLAND_DISPLAY");
    if (display.empty()) {
        return false;
    }
    std::string path = display;
    // A relative WAYLAND_DISPLAY such as "wayland-0" names a socket under XDG_RUNTIME_DIR; an
    // absolute one is used as it is.
    if (path.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return false;
        }
        path = runtime + "/" + display;
    }
    sockaddr_un address{};
    // The path and its terminating zero must fit in sun_path; the address was zero-filled, so the
    // copy stays terminated.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

bool hasPlatformPlugin(const char* prefix)
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QString::fromLatin1(prefix) + QStringLiteral("*")}, QDir::Files).isEmpty();
}

#endif

}  // namespace

bool displayAvailable(std::string& whyNot)
{
#ifdef VELMORA_CHECK_DISPLAY
    std::string platform = environment("QT_QPA_PLATFORM");
    // Only the part before ':' names the platform, so "xcb:option" counts as "xcb" and
    // "wayland-egl" still starts with "wayland".
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb") {
        // whyNot is filled in before the probe and is left set even when the probe succeeds.
        whyNot = "DISPLAY=" + environment("DISPLAY") + " 无法连接";
        return x11Answers();
    }
    if (platform.rfind("wayland", 0) == 0) {
        whyNot = "WAYLAND_DISPLAY=" + environment("WAYLAND_DISPLAY") + " 无法连接";
        return waylandAnswers() && hasPlatformPlugin("libqwayland");
    }
    // Any other named platform, such as offscreen, is not probed.
    if (!platform.empty()) {
        return true;
    }
    // With no platform named, X11 is tried first, and only when DISPLAY is set; Wayland comes
    // next.
    if (!environment("DISPLAY").empty() && x11Answers()) {
        return true;
    }
    if (waylandAnswers() && hasPlatformPlugin("libqwayland")) {
        // Only Wayland answers: ask for it by name, since the toolkit would
        // otherwise try X11 alone.
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return true;
    }
    if (environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty()) {
        whyNot = "没有设置 DISPLAY 或 WAYLAND_DISPLAY";
    } else {
        whyNot = "DISPLAY=" + environment("DISPLAY") + " 无法连接";
    }
    return false;
#else
    (void)whyNot;
    return true;
#endif
}

}  // namespace velmora::ui
