// A bare Qt window of the main window's size: reports on standard output when it is first shown (exposed),
// then ends. The reference for bench_client_startup.

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class FirstExpose : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            std::puts("shown");
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

} // namespace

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
