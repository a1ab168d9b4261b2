// A bare Qt window of the main window's size with what every program window of its kind shows: a tab strip
// of ten captioned tabs and a label. Reports on standard output when it is first shown (exposed), then ends.
// The reference for bench_client_startup.

#include "firstexpose.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarnpost"));
    window.resize(629, 390);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Tarnpost – Schutz vor unerwünschter Werbung"), &window));
    auto* tabs = new QTabWidget(&window);
    for (int i = 1; i <= 10; ++i)
        tabs->addTab(new QWidget(tabs), QStringLiteral("Seite %1").arg(i));
    layout->addWidget(tabs);
    FirstExpose watcher;
    window.winId();
    window.windowHandle()->installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
