// Starts the program as main() does and reports on standard output when its window is first shown (exposed),
// then ends. Timed by bench_client_startup.

#include "app/program.h"
#include "firstexpose.h"
#include "platform/gui/fontwarmup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    FontWarmup fonts;
    QApplication app(argc, argv);
    Program::SetUpApplication(app);

    fonts.Wait();
    Program program;
    FirstExpose watcher;
    program.Window().winId(); // creates the window, so its expose event can be watched
    program.Window().windowHandle()->installEventFilter(&watcher);
    program.Start(QString());
    return QApplication::exec();
}
