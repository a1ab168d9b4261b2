#include "app/commandline.h"
#include "app/program.h"
#include "app/shellintegration.h"
#include "platform/activationtoken.h"
#include "platform/gui/fontwarmup.h"
#include "platform/qtsingleinstance.h"
#include "platform/terminationsignals.h"

#include <QApplication>
#include <QSessionManager>
#include <optional>

int main(int argc, char* argv[])
{
    // The whole command line is read before the display is opened: help, version and a refused command line
    // need none, and a refused one ends before it tells a running program anything.
    if (const std::optional<int> exitCode = AnswerBeforeStart(argc, argv))
        return *exitCode;

    FontWarmup fonts;
    QApplication app(argc, argv);
    Program::SetUpApplication(app);
    const CommandLine arguments(QApplication::arguments());

    // One running program per user: a later start tells the running one what it was started for (its
    // window, the picker, a new address; an autostart asks nothing) and ends; a restart after a proxy change
    // waits for the old process to end. Declared before the program, so the claim is held until the program
    // has ended.
    QtSingleInstance instance;
    if (instance.Claim(arguments.Start()) == InstanceRole::Secondary) {
        fonts.Wait();
        return 0;
    }

    fonts.Wait();
    Program program;
    instance.onRequested = [&program](const InstanceRequest& request) { program.Perform(request); };
    // Asked to end by the system (SIGTERM, logout without a session manager): end as "Ende" would, without
    // the menu refresh.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::TerminationRequested, &app,
                     [&program] { program.AppController().CloseApplication(); });
    // The desktop session ends: whatever is still in a box is stored now, the session may end the process.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&program](QSessionManager&) { program.AppController().StorePendingEdits(); });
    program.Start(arguments.StartLine());
    // --pick and --new-address with no copy running: this one started hidden and acts once it can.
    if (arguments.Start() == InstanceStart::Pick)
        program.Perform({InstanceVerb::Pick, StartupActivationToken()});
    else if (arguments.Start() == InstanceStart::NewAddress)
        program.Perform({InstanceVerb::NewAddress, StartupActivationToken()});
    return QApplication::exec();
}
