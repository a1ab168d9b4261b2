#include "app/commandline.h"
#include "app/program.h"
#include "app/shellintegration.h"
#include "platform/gui/fontwarmup.h"
#include "platform/qtsingleinstance.h"
#include "platform/terminationsignals.h"

#include <QApplication>
#include <QSessionManager>
#include <optional>

int main(int argc, char* argv[])
{
    // Help and version are answered before the display is opened: they need none.
    if (const std::optional<int> exitCode = AnswerBeforeStart(argc, argv))
        return *exitCode;

    FontWarmup fonts;
    QApplication app(argc, argv);
    Program::SetUpApplication(app);

    // Qt has taken out its own options (-platform, -style ...) by now; an option left over is unknown, and
    // the program ends before it shows anything or tells a running one.
    const CommandLine arguments(QApplication::arguments());
    if (arguments.Asked() != CommandLine::Request::Start)
        return PrintAnswer(arguments);
    const QString commandLine = arguments.StartLine();

    // One running program per user: a later start shows the running one's window (an autostart start shows
    // nothing) and ends; a restart after a proxy change waits for the old process to end. Declared before
    // the program, so the claim is held until the program has ended.
    QtSingleInstance instance;
    if (instance.Claim(InstanceStartFor(commandLine)) == InstanceRole::Secondary) {
        fonts.Wait();
        return 0;
    }

    fonts.Wait();
    Program program;
    instance.onShowRequested = [&program] { program.AppController().ShowMainWindow(); };
    // Asked to end by the system (SIGTERM, logout without a session manager): end as "Ende" would, without
    // the menu refresh.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::TerminationRequested, &app,
                     [&program] { program.AppController().CloseApplication(); });
    // The desktop session ends: whatever is still in a box is stored now, the session may end the process.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&program](QSessionManager&) { program.AppController().StorePendingEdits(); });
    program.Start(commandLine);
    return QApplication::exec();
}
