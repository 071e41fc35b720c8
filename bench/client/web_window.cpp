// The yardstick for a Qt program with a web pane: a frameless window of the
// main window's size holding one QWebEngineView at the web pane's place and
// size, loading the page named on the command line, shown at once, with the
// web engine prepared as the program prepares it (the same Chromium flags).
//
//   bench_web_window URL
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>

#include "shell/ui/window/web_engine_setup.h"
#include "shell/ui/window/window_layout.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_web_window URL\n");
        return 2;
    }
    velmora::ui::prepareWebEngine(false);
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bare web window"));
    window.setFixedSize(velmora::ui::layout::kMainWindowSize);
    auto* view = new QWebEngineView(&window);
    view->setGeometry(velmora::ui::layout::kWebPane);
    view->load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    window.show();
    return QApplication::exec();
}
