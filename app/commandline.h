#pragma once
// The program's command line, read in full before any window system is opened: --help, --version,
// --autostart (another spelling of "/AUTOSTART"), the verbs --show, --pick and --new-address that a later
// start passes on to the running program (the ones users bind to keys in their desktop's keyboard
// settings), and the plain arguments "/AUTOSTART" (the autostart entry's) and "/phoenix" (the restart after a
// proxy change). Qt's own options (-platform, -style, -display ...) are left to Qt. Plain arguments other
// than the two start the program normally, as they always did; an unknown option, a value where none
// belongs, two verbs or a verb with plain arguments are refused.

#include "platform/singleinstance.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// The arguments without Qt's own options and their values (QGuiApplication's, QApplication's and the X11
// platform's), as Qt takes them out when its application object is made: also written with two dashes, and
// -style=, -stylesheet= and -qmljsdebugger= with the value after "=". The program's path stays first.
QStringList WithoutQtOptions(const QStringList& arguments);

class CommandLine
{
    Q_DISABLE_COPY_MOVE(CommandLine)
public:
    enum class Request
    {
        Start,   // run the program, or pass the start on to the running one
        Help,    // print the help and end
        Version, // print the name and version and end
        Refused, // print why and end with ExitRefused
    };
    static constexpr int ExitRefused = 2;

    // arguments: as main() gets them, the program's path first, Qt's options still in. Help and version win
    // over an unknown option.
    explicit CommandLine(const QStringList& arguments);

    Request Asked() const { return m_request; }
    // How this start claims the single instance: a verb's own kind (--show is a normal start), otherwise
    // what the plain arguments say (InstanceStartFor(StartLine())).
    InstanceStart Start() const { return m_start; }
    // The line the program starts with when no copy runs yet (Controller::Startup): the plain arguments
    // joined by one blank, "/AUTOSTART" in front for --autostart; "/AUTOSTART" for --pick and --new-address,
    // which start hidden as at log-in and then act; empty for --show.
    QString StartLine() const { return m_startLine; }
    // The text to print for Help, Version and Refused, in the language of the installed Qt translation.
    QString Answer() const;

private:
    QString RefusalFor(const QStringList& verbs, const QStringList& plain) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_autostart;
    QCommandLineOption m_show;
    QCommandLineOption m_pick;
    QCommandLineOption m_newAddress;
    Request m_request = Request::Start;
    InstanceStart m_start = InstanceStart::Normal;
    QString m_startLine;
    QString m_refusal; // our own reason, where the parser found nothing wrong
};

// Before any application object exists: parses the command line and answers --help, --version and a refused
// command line (with a QCoreApplication of its own, which needs no display); gives the exit code then, and
// nothing for a start.
std::optional<int> AnswerBeforeStart(int argc, char* argv[]);
// Prints the answer of a request other than Start (standard output, or standard error when refused) and
// gives the exit code.
int PrintAnswer(const CommandLine& commandLine);
