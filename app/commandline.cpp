#include "app/commandline.h"

#include "platform/qttranslations.h"
#include "platform/textutil.h"

#include <QCoreApplication>
#include <cstdio>

CommandLine::CommandLine(const QStringList& arguments)
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe und endet.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Zeigt Programmname und Version und endet.")),
      m_autostart(QStringLiteral("autostart"),
                  QStringLiteral("Startet unsichtbar im Infobereich, wie der Autostart beim Anmelden."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Tarnpost legt Weiterleitungsadressen als Schutz vor Spam an und hält sie im Infobereich "
                       "bereit."));
    // "-help" is the long option, not -h -e -l -p: the way Qt's own options (-platform, -style) are written.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_autostart);
    m_parser.addPositionalArgument(QStringLiteral("/AUTOSTART"), QStringLiteral("Wie --autostart."),
                                   QStringLiteral("[/AUTOSTART]"));

    const bool parsed = m_parser.parse(arguments);
    if (m_parser.isSet(m_help))
        m_request = Request::Help;
    else if (m_parser.isSet(m_version))
        m_request = Request::Version;
    else if (!parsed)
        m_request = Request::Refused;

    QStringList words = m_parser.positionalArguments();
    if (m_parser.isSet(m_autostart))
        words.prepend(QStringLiteral("/AUTOSTART"));
    m_startLine = words.join(u' ');
}

QString CommandLine::Answer() const
{
    switch (m_request) {
    case Request::Help:
        return m_parser.helpText();
    case Request::Version:
        return QStringLiteral("Tarnpost ") + VersionText(VersionStyle::Plain) + u'\n';
    case Request::Refused:
        return QStringLiteral("tarnpost: ") + m_parser.errorText() + u'\n' +
               QStringLiteral("„tarnpost --help“ nennt die möglichen Optionen.\n");
    case Request::Start:
        break;
    }
    return {};
}

std::optional<int> AnswerBeforeStart(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine early(arguments);
    if (early.Asked() != CommandLine::Request::Help && early.Asked() != CommandLine::Request::Version)
        return std::nullopt;
    // The help's headings ("Aufruf:", "Optionen:") come from Qt's German translation.
    QCoreApplication app(argc, argv);
    InstallQtTranslations(app);
    return PrintAnswer(early);
}

int PrintAnswer(const CommandLine& commandLine)
{
    const bool refused = commandLine.Asked() == CommandLine::Request::Refused;
    std::fputs(commandLine.Answer().toLocal8Bit().constData(), refused ? stderr : stdout);
    std::fflush(refused ? stderr : stdout);
    return refused ? CommandLine::ExitRefused : 0;
}
