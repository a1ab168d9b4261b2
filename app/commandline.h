#pragma once
// The program's command line: --help, --version, --autostart (another spelling of "/AUTOSTART"), and the
// plain arguments "/AUTOSTART" (the autostart entry's) and "/phoenix" (the restart after a proxy change).
// Plain arguments other than these start the program normally, as they always did; an unknown option is
// refused.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

class CommandLine
{
    Q_DISABLE_COPY_MOVE(CommandLine)
public:
    enum class Request
    {
        Start,   // run the program
        Help,    // print the help and end
        Version, // print the name and version and end
        Refused, // an unknown option or a value where none belongs: print why and end with ExitRefused
    };
    static constexpr int ExitRefused = 2;

    // arguments: as QCoreApplication::arguments() gives them, the program's path first. Help and version
    // win over an unknown option, so they also answer before Qt has taken out its own options.
    explicit CommandLine(const QStringList& arguments);

    Request Asked() const { return m_request; }
    // What decides how the program starts (InstanceStartFor): the plain arguments joined by one blank,
    // "/AUTOSTART" in front for --autostart.
    QString StartLine() const { return m_startLine; }
    // The text to print for Help, Version and Refused, in the language of the installed Qt translation.
    QString Answer() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_autostart;
    Request m_request = Request::Start;
    QString m_startLine;
};

// Before the application object exists: answers --help and --version on standard output (with a
// QCoreApplication of its own, which needs no display) and gives the exit code; nothing otherwise.
std::optional<int> AnswerBeforeStart(int argc, char* argv[]);
// Prints the answer of a request other than Start (standard output, or standard error when refused) and
// gives the exit code.
int PrintAnswer(const CommandLine& commandLine);
