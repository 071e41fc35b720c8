// The yardstick for a Qt program with a web page: one QWebEngineView of the
// main window's size, loading the page named on the command line, shown at
// once.
//
//   bench_web_window URL
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

#include "shell/ui/window/window_layout.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_web_window URL\n");
        return 2;
    }
    // Qt WebEngine wants shared OpenGL contexts set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare web window"));
    view.setFixedSize(velmora::ui::layout::kMainWindowSize);
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.show();
    return QApplication::exec();
}
