// A bare Qt window of the main window's size: reports on standard output when it is first shown (exposed),
// then ends. The reference for bench_client_startup.

#include "firstexpose.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarnpost"));
    window.resize(629, 390);
    FirstExpose watcher;
    window.winId();
    window.windowHandle()->installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
