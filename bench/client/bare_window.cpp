// The yardstick for a plain Qt program: one empty window of the main
// window's size, shown at once.
#include <QApplication>
#include <QWidget>

#include "shell/ui/window/window_layout.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(velmora::ui::layout::kMainWindowSize);
    window.show();
    return QApplication::exec();
}
