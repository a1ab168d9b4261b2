// Starts the program as main() does and reports on standard output when its window is first shown (exposed),
// then ends. Timed by bench_client_startup.

#include "app/program.h"
#include "platform/fontwarmup.h"
#include "platform/qttranslations.h"

#include <QApplication>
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
    FontWarmup fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnpost"));
    QApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
    QApplication::setQuitOnLastWindowClosed(false);
    installQtTranslations(app);

    fonts.wait();
    Program program;
    FirstExpose watcher;
    program.form().winId(); // creates the window, so its expose event can be watched
    program.form().windowHandle()->installEventFilter(&watcher);
    program.Start(QString());
    return QApplication::exec();
}
