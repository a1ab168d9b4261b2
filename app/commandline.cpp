/*
 * Reads the command line in two steps. First it strips Qt's own options the way Qt would, then it
 * hands the rest to a QCommandLineParser that reads single-dash words as long options. The
 * constructor settles the request: help first, then version, then a refusal from either the parser
 * or the program's own rules. For a start it also settles the instance kind and the start line,
 * taken from the verb or from the plain arguments. AnswerBeforeStart parses once without an
 * application object. Only when the answer is not a start does it make a QCoreApplication, install
 * Qt's translations and parse again, and PrintAnswer writes the result with its exit code.
 */
#include "app/commandline.h"

#include "platform/qttranslations.h"
#include "platform/textutil.h"

#include <QCoreApplication>
#include <array>
#include <cstdio>
#include <string_view>

namespace {

// Qt's options that take the next argument as their value: QGuiApplication's (-platform ..., -qwindow...,
// -plugin, -session), QApplication's (-style, -stylesheet) and the X11 platform's (-display, -name, -visual,
// and -geometry, -title, -icon where X11 is the default platform).
constexpr std::array<std::string_view, 17> kQtValueOptions{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "geometry", "title", "icon", "session", "style", "stylesheet", "display", "name", "visual",
    "qmljsdebugger"};
// Qt's options without a value.
constexpr std::array<std::string_view, 6> kQtFlags{"reverse", "testability", "widgetcount", "nograb", "dograb",
                                                   "sync"};
// Qt's options that also take their value after "=".
constexpr std::array<std::string_view, 3> kQtEqualsOptions{"style=", "stylesheet=", "qmljsdebugger="};

// Exact, case-sensitive comparison; an empty name matches nothing, since no listed name is empty.
template <size_t N>
bool IsOneOf(const QString& name, const std::array<std::string_view, N>& names)
{
    for (const std::string_view known : names) {
        if (name == QLatin1StringView(known.data(), qsizetype(known.size())))
            return true;
    }
    return false;
}

// The name of a Qt-style option ("-style" or "--style"), or empty for anything else.
QString QtOptionName(const QString& argument)
{
    // Anything without a leading dash, a lone "-" and the separator "--" are no option at all and
    // give an empty name.
    if (argument.size() < 2 || argument.at(0) != u'-' || argument == QStringLiteral("--"))
        return {};
    // "-style" and "--style" both give "style"; "---x" gives "-x", which matches no list.
    return argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
}

} // namespace

QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Index 0 is the program's path: its empty name matches nothing, so it is always kept.
        const QString name = i == 0 ? QString() : QtOptionName(arguments.at(i));
        if (IsOneOf(name, kQtFlags))
            continue;
        // As Qt does: a value option at the very end has no value and stays (and is refused as unknown).
        if (IsOneOf(name, kQtValueOptions) && i + 1 < arguments.size()) {
            // Skips the value as well. Example: {"prog", "-style", "fusion", "/AUTOSTART"} drops
            // index 1 and 2 and keeps {"prog", "/AUTOSTART"}.
            ++i;
            continue;
        }
        // Example: "--stylesheet=a.qss" gives the name "stylesheet=a.qss", which starts with
        // "stylesheet=" and is dropped. "-style" as the last argument matches neither form and
        // stays.
        bool equalsForm = false;
        for (const std::string_view prefix : kQtEqualsOptions)
            equalsForm = equalsForm || name.startsWith(QLatin1StringView(prefix.data(), qsizetype(prefix.size())));
        if (!equalsForm)
            kept.append(arguments.at(i));
    }
    return kept;
}

CommandLine::CommandLine(const QStringList& arguments)
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe und endet.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Zeigt Programmname und Version und endet.")),
      m_autostart(QStringLiteral("autostart"),
                  QStringLiteral("Startet unsichtbar im Infobereich, wie der Autostart beim Anmelden.")),
      m_show(QStringLiteral("show"), QStringLiteral("Zeigt das Fenster des laufenden Tarnpost.")),
      m_pick(QStringLiteral("pick"),
             QStringLiteral("Öffnet im laufenden Tarnpost die Auswahl „Adresse wählen“ (mit dem Fokus).")),
      m_newAddress(QStringLiteral("new-address"),
                   QStringLiteral("Lässt das laufende Tarnpost eine neue Adresse anlegen und in die "
                                  "Zwischenablage legen, wie das Tastenkürzel „Neue Adresse anlegen und "
                                  "kopieren“."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Tarnpost legt Weiterleitungsadressen als Schutz vor Spam an und hält sie im Infobereich "
                       "bereit.\n\n"
                       "--show, --pick und --new-address erreichen das schon laufende Tarnpost und enden sofort; "
                       "läuft keins, startet Tarnpost unsichtbar im Infobereich und führt den Befehl dann aus. "
                       "Sie sind zum Belegen mit einem Tastenkürzel in den Einstellungen der Arbeitsumgebung "
                       "gedacht."));
    // "-help" is the long option, not -h -e -l -p: the way Qt's own options (-platform, -style) are written.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* option : {&m_help, &m_version, &m_autostart, &m_show, &m_pick, &m_newAddress})
        m_parser.addOption(*option);
    // Only describes "/AUTOSTART" in the help; QCommandLineParser does not check positional
    // arguments, so any plain words get through.
    m_parser.addPositionalArgument(QStringLiteral("/AUTOSTART"), QStringLiteral("Wie --autostart."),
                                   QStringLiteral("[/AUTOSTART]"));

    // parse() fails on an unknown option or on a value given to an option that takes none;
    // errorText() then says why.
    const bool parsed = m_parser.parse(WithoutQtOptions(arguments));
    const QStringList plain = m_parser.positionalArguments();
    QStringList verbs;
    // Each verb is recorded by its first name ("--show"), in this loop's order and not in the
    // order they were typed.
    for (const QCommandLineOption* option : {&m_autostart, &m_show, &m_pick, &m_newAddress}) {
        if (m_parser.isSet(*option))
            verbs.append(QStringLiteral("--") + option->names().constFirst());
    }
    // Own rules are checked only when the parser accepted the line; otherwise its errorText is the
    // reason.
    if (parsed)
        m_refusal = RefusalFor(verbs, plain);

    // Checked in this order, so --help is answered even next to a refused verb pair.
    if (m_parser.isSet(m_help))
        m_request = Request::Help;
    else if (m_parser.isSet(m_version))
        m_request = Request::Version;
    else if (!parsed || !m_refusal.isEmpty())
        m_request = Request::Refused;
    // Help, version and refusal keep the Normal start and an empty start line.
    if (m_request != Request::Start)
        return;

    // At most one verb is left here, since two verbs were refused above.
    if (m_parser.isSet(m_pick) || m_parser.isSet(m_newAddress)) {
        m_start = m_parser.isSet(m_pick) ? InstanceStart::Pick : InstanceStart::NewAddress;
        m_startLine = QStringLiteral("/AUTOSTART");
    } else if (m_parser.isSet(m_show)) {
        m_start = InstanceStart::Normal;
    } else {
        // Example: "--autostart foo" gives the start line "/AUTOSTART foo"; --autostart is the one
        // verb allowed with plain arguments.
        QStringList words = plain;
        if (m_parser.isSet(m_autostart))
            words.prepend(QStringLiteral("/AUTOSTART"));
        m_startLine = words.join(u' ');
        m_start = InstanceStartFor(m_startLine);
    }
}

// One thing per start: a verb says all of it.
QString CommandLine::RefusalFor(const QStringList& verbs, const QStringList& plain) const
{
    // Names the first two verbs only. For "--pick --show" the text reads "--show und --pick",
    // following the loop's order.
    if (verbs.size() > 1)
        return QStringLiteral("%1 und %2 gehen nicht zusammen.").arg(verbs.at(0), verbs.at(1));
    const bool verb = !verbs.isEmpty() && verbs.constFirst() != QStringLiteral("--autostart");
    if (verb && !plain.isEmpty())
        return QStringLiteral("%1 nimmt keine weiteren Argumente („%2“).")
            .arg(verbs.constFirst(), plain.constFirst());
    return {};
}

QString CommandLine::Answer() const
{
    switch (m_request) {
    case Request::Help:
        return m_parser.helpText();
    case Request::Version:
        return QStringLiteral("Tarnpost ") + VersionText(VersionStyle::Plain) + u'\n';
    case Request::Refused:
        // The program's own reason is preferred; the parser's text is used only when it refused
        // the line itself.
        return QStringLiteral("tarnpost: ") + (m_refusal.isEmpty() ? m_parser.errorText() : m_refusal) + u'\n' +
               QStringLiteral("„tarnpost --help“ nennt die möglichen Optionen.\n");
    case Request::Start:
        break;
    }
    return {};
}

std::optional<int> AnswerBeforeStart(int argc, char* argv[])
{
    QStringList arguments;
    // Each argument is decoded with the local 8-bit encoding.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLine(arguments).Asked() == CommandLine::Request::Start)
        return std::nullopt;
    // The help's headings ("Aufruf:", "Optionen:") and the parser's reasons ("Unbekannte Option") come from
    // Qt's German translation, so the answer is made again once it is installed.
    QCoreApplication app(argc, argv);
    InstallQtTranslations(app);
    return PrintAnswer(CommandLine(arguments));
}

int PrintAnswer(const CommandLine& commandLine)
{
    const bool refused = commandLine.Asked() == CommandLine::Request::Refused;
    // A refusal goes to standard error with exit code 2; help and version go to standard output
    // with 0.
    std::fputs(commandLine.Answer().toLocal8Bit().constData(), refused ? stderr : stdout);
    std::fflush(refused ? stderr : stdout);
    return refused ? CommandLine::ExitRefused : 0;
}
