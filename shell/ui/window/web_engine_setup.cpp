#include "shell/ui/window/web_engine_setup.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velmora::ui {

namespace {

// Only a fatal error, which ends the program, is worth the user's terminal.
void fatalMessagesOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

void prepareWebEngine(bool verbose)
{
    QByteArray flags = "--disable-background-networking --disable-component-update --disable-domain-reliability"
                       " --disable-sync --no-pings --no-first-run";
    // The pane's pages are drawn in software: for its small area that costs
    // less than the engine's OpenGL path, which without a graphics driver
    // (under Xvfb, say) is Mesa's software OpenGL composing every frame, and
    // it spares the OpenGL start at the engine's start. A backend named in
    // the environment keeps the engine's own drawing.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        flags += " --disable-gpu";
        qputenv("QT_QUICK_BACKEND", "software");
    }
    if (!verbose)
        flags += " --log-level=3";
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!userFlags.isEmpty())
        flags += ' ' + userFlags;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
#ifndef _WIN32
    if (geteuid() == 0 && qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    if (!verbose)
        qInstallMessageHandler(fatalMessagesOnly);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace velmora::ui
