// The command line: what each argument list asks for and how it starts the program, Qt's own options left to
// Qt, and the real program answering --help, --version, refused command lines (all without any display) and
// passing its verbs on, while a running program of its own waits in a private runtime folder, so a start
// that reaches it is seen.
#include "app/commandline.h"
#include "app/shellintegration.h"
#include "platform/qtsingleinstance.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Registering both types as metatypes lets them serve as QTest data columns; without it, the
// `addColumn` and `QFETCH` calls for `Request` and `InstanceStart` do not compile.
Q_DECLARE_METATYPE(CommandLine::Request)
Q_DECLARE_METATYPE(InstanceStart)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Parses argument lists in-process through `CommandLine`, without starting a program.
    void requests_data();
    void requests();
    // Starts the built program as a child process, next to a running copy held by this test
    // process.
    void realProgram_data();
    void realProgram();
};

// Each row gives the arguments, the request they make and, for Start requests only, the start kind
// and start line. The rows pin down these rules: `/AUTOSTART` matches with any case and
// surrounding blanks, but `/phoenix` only in lower case. Any further plain word turns an autostart
// into a Normal start.
void TestCommandLine::requests_data()
{
    using R = CommandLine::Request;
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<InstanceStart>("start"); // how a Start request starts the program
    QTest::addColumn<QString>("startLine");   // and the line it starts with when no copy runs

    // No arguments at all: a Normal start with an empty start line.
    QTest::newRow("none") << QStringList{} << R::Start << InstanceStart::Normal << "";
    QTest::newRow("--autostart") << QStringList{"--autostart"} << R::Start << InstanceStart::Autostart << "/AUTOSTART";
    QTest::newRow("-autostart") << QStringList{"-autostart"} << R::Start << InstanceStart::Autostart << "/AUTOSTART";
    QTest::newRow("/AUTOSTART") << QStringList{"/AUTOSTART"} << R::Start << InstanceStart::Autostart << "/AUTOSTART";
    QTest::newRow("/autostart with blanks")
        << QStringList{" /autostart "} << R::Start << InstanceStart::Autostart << " /autostart ";
    // The start line writes `--autostart` as `/AUTOSTART` and keeps the extra word after a blank,
    // even though the start itself becomes Normal.
    QTest::newRow("--autostart x") << QStringList{"--autostart", "x"} << R::Start << InstanceStart::Normal
                                   << "/AUTOSTART x";
    QTest::newRow("/AUTOSTART x") << QStringList{"/AUTOSTART", "x"} << R::Start << InstanceStart::Normal
                                  << "/AUTOSTART x";
    QTest::newRow("/phoenix") << QStringList{"/phoenix"} << R::Start << InstanceStart::Phoenix << "/phoenix";
    QTest::newRow("/Phoenix") << QStringList{"/Phoenix"} << R::Start << InstanceStart::Normal << "/Phoenix";
    // `--` ends the options, so `/phoenix` after it still counts, and `--` itself does not appear
    // in the start line.
    QTest::newRow("/phoenix after --") << QStringList{"--", "/phoenix"} << R::Start << InstanceStart::Phoenix
                                       << "/phoenix";
    // A single plain word other than the known ones is a Normal start whose start line is that
    // word as given.
    QTest::newRow("a plain word") << QStringList{"x"} << R::Start << InstanceStart::Normal << "x";
    // The verbs: the picker and a new address start hidden when no copy runs, --show as a normal start.
    QTest::newRow("--pick") << QStringList{"--pick"} << R::Start << InstanceStart::Pick << "/AUTOSTART";
    QTest::newRow("-pick") << QStringList{"-pick"} << R::Start << InstanceStart::Pick << "/AUTOSTART";
    QTest::newRow("--new-address") << QStringList{"--new-address"} << R::Start << InstanceStart::NewAddress
                                   << "/AUTOSTART";
    QTest::newRow("--show") << QStringList{"--show"} << R::Start << InstanceStart::Normal << "";
    // Qt options and their values (`wayland`, `=fusion`) are skipped, so the single verb still
    // decides the start.
    QTest::newRow("a verb among Qt's options")
        << QStringList{"-platform", "wayland", "--pick", "-style=fusion", "--reverse"} << R::Start
        << InstanceStart::Pick << "/AUTOSTART";
    // Qt's own options, with and without values, are Qt's and no plain argument of ours.
    QTest::newRow("Qt's options") << QStringList{"-platform", "xcb", "-display", ":3", "-name", "n", "-style",
                                                 "fusion", "--qwindowgeometry", "100x100", "-reverse", "-session",
                                                 "s", "-stylesheet=a.qss", "-qwindowtitle", "T"}
                                  << R::Start << InstanceStart::Normal << "";
    // The word after `-platform` is always taken as its value, even when it reads `/AUTOSTART`, so
    // no autostart follows.
    QTest::newRow("Qt's value taken as a value") << QStringList{"-platform", "/AUTOSTART"} << R::Start
                                                 << InstanceStart::Normal << "";
    // Help and Version rows carry Normal and an empty start line only to fill the columns;
    // `requests()` never checks them.
    QTest::newRow("--help") << QStringList{"--help"} << R::Help << InstanceStart::Normal << "";
    QTest::newRow("-h") << QStringList{"-h"} << R::Help << InstanceStart::Normal << "";
    QTest::newRow("--version") << QStringList{"--version"} << R::Version << InstanceStart::Normal << "";
    QTest::newRow("-v") << QStringList{"-v"} << R::Version << InstanceStart::Normal << "";
    // `-h` is honoured even after an unknown option, so help is looked for before anything is
    // refused.
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--bogus", "-h"} << R::Help << InstanceStart::Normal << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << R::Refused << InstanceStart::Normal << "";
    QTest::newRow("unknown beside --autostart")
        << QStringList{"--autostart", "-x"} << R::Refused << InstanceStart::Normal << "";
    QTest::newRow("a value for --autostart")
        << QStringList{"--autostart=1"} << R::Refused << InstanceStart::Normal << "";
    // Short options are not bundled: `-hv` is one unknown option, not `-h` plus `-v`.
    QTest::newRow("-hv is no pair of short options")
        << QStringList{"-hv"} << R::Refused << InstanceStart::Normal << "";
    QTest::newRow("a value for --pick") << QStringList{"--pick=1"} << R::Refused << InstanceStart::Normal << "";
    QTest::newRow("two verbs") << QStringList{"--pick", "--new-address"} << R::Refused << InstanceStart::Normal
                               << "";
    QTest::newRow("a verb and --autostart")
        << QStringList{"--autostart", "--show"} << R::Refused << InstanceStart::Normal << "";
    QTest::newRow("a verb with a plain argument")
        << QStringList{"--new-address", "/AUTOSTART"} << R::Refused << InstanceStart::Normal << "";
    QTest::newRow("a misspelt verb") << QStringList{"--pik"} << R::Refused << InstanceStart::Normal << "";
    // A Qt option that takes a value is refused when the value is missing at the end of the list.
    QTest::newRow("Qt's value option without its value")
        << QStringList{"-platform"} << R::Refused << InstanceStart::Normal << "";
}

// Compares the request first; only a Start request goes on to compare its start kind and start
// line.
void TestCommandLine::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(InstanceStart, start);
    QFETCH(QString, startLine);

    // The column holds only the arguments after the program's path, so a program name is put in
    // front here.
    const CommandLine commandLine(QStringList{QStringLiteral("tarnpost")} + arguments);
    QCOMPARE(commandLine.Asked(), request);
    if (request != CommandLine::Request::Start)
        return;
    QCOMPARE(commandLine.Start(), start);
    QCOMPARE(commandLine.StartLine(), startLine);
}

// The answer pattern is matched across lines against standard output when the exit code is 0, and
// against standard error otherwise. `received` lists what the running copy in this process was
// asked.
void TestCommandLine::realProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display"); // false: no display at all, not even Qt's offscreen platform
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("answer");       // pattern for standard output (exit 0) or standard error
    QTest::addColumn<QStringList>("received"); // what the running program was asked, with the token

    // The `.*` parts span several lines because the match uses `DotMatchesEverythingOption`. `\S*`
    // admits any path in front of the program name.
    const QString help =
        QStringLiteral("^Aufruf: \\S*tarnpost \\[Optionen\\] \\[/AUTOSTART\\]\\n"
                       ".*\\n  -h, --help +Zeigt diese Hilfe und endet\\.\\n"
                       "  -v, --version +Zeigt Programmname und Version und endet\\.\\n"
                       "  --autostart +Startet unsichtbar im Infobereich.*"
                       "  --show +Zeigt das Fenster des laufenden Tarnpost\\.\\n"
                       "  --pick +Öffnet im laufenden Tarnpost die Auswahl „Adresse wählen“.*"
                       "  --new-address +Lässt das laufende Tarnpost eine neue Adresse anlegen.*/AUTOSTART +Wie "
                       "--autostart");
    // The version must be the whole output: one line ending in a newline.
    const QString version = QStringLiteral("^Tarnpost 3\\.3\\.500\\n$");
    // Appended to every refusal pattern; its `$` makes the hint the last line of standard error.
    const QString refusedHint = QStringLiteral("\\n„tarnpost --help“ nennt die möglichen Optionen\\.\\n$");
    const QStringList none;

    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << help << none;
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << help << none;
    QTest::newRow("--help among Qt's options") << QStringList{"-style", "fusion", "--help"} << false << 0 << help
                                               << none;
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << none;
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << none;
    // Refused before any window system is asked (there is none here): the reason and exit code 2.
    QTest::newRow("unknown option") << QStringList{"--unknown-option"} << false << 2
                                    << "^tarnpost: Unbekannte Option 'unknown-option'\\." + refusedHint << none;
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << false << 2 << "^tarnpost: Unbekannte Option 'x'\\." + refusedHint << none;
    QTest::newRow("a value for --autostart")
        << QStringList{"--autostart=ja"} << false << 2 << "^tarnpost: .*'--autostart'.*" + refusedHint << none;
    // `offscreen` is consumed as the value of `-platform`, so the reason names only `bogus`.
    QTest::newRow("Qt's own option is no unknown one")
        << QStringList{"-platform", "offscreen", "--bogus"} << false << 2
        << "^tarnpost: Unbekannte Option 'bogus'\\." + refusedHint << none;
    QTest::newRow("two verbs") << QStringList{"--pick", "--new-address"} << false << 2
                               << "^tarnpost: --pick und --new-address gehen nicht zusammen\\." + refusedHint << none;
    QTest::newRow("a verb with an argument")
        << QStringList{"--pick", "x"} << false << 2
        << "^tarnpost: --pick nimmt keine weiteren Argumente \\(„x“\\)\\." + refusedHint << none;
    // The running program is reached by the starts that should reach it, with the caller's token.
    QTest::newRow("a normal start shows the running one")
        << QStringList{} << true << 0 << "^$" << QStringList{"show token=tok-1"};
    QTest::newRow("--show") << QStringList{"--show"} << true << 0 << "^$" << QStringList{"show token=tok-1"};
    QTest::newRow("--pick") << QStringList{"--pick"} << true << 0 << "^$" << QStringList{"pick token=tok-1"};
    QTest::newRow("--new-address") << QStringList{"-platform", "offscreen", "--new-address"} << true << 0 << "^$"
                                   << QStringList{"new-address token=tok-1"};
    // An autostart that meets a running copy asks it nothing, so `requests` stays empty.
    QTest::newRow("--autostart shows nothing") << QStringList{"--autostart"} << true << 0 << "^$" << none;
    QTest::newRow("/AUTOSTART shows nothing") << QStringList{"/AUTOSTART"} << true << 0 << "^$" << none;
    QTest::newRow("/AUTOSTART x is a normal start")
        << QStringList{"/AUTOSTART", "x"} << true << 0 << "^$" << QStringList{"show token=tok-1"};
}

void TestCommandLine::realProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, answer);
    QFETCH(QStringList, received);

    // A running program of our own in a private runtime folder.
    QTemporaryDir runtime;
    QTemporaryDir config;
    QVERIFY(runtime.isValid() && config.isValid());
    // Owner-only access, as the XDG base directory rules require of a runtime folder.
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The instance lives at `runtime/tarnpost`; the child finds it only because its
    // `XDG_RUNTIME_DIR` is set to this same folder below.
    QtSingleInstance running(runtime.path() + QStringLiteral("/tarnpost"));
    QStringList requests;
    // Records each request as `verb token=…` for the final comparison; any verb other than Pick
    // and NewAddress is written as `show`.
    running.onRequested = [&requests](const InstanceRequest& request) {
        const char* verb = request.verb == InstanceVerb::Pick         ? "pick"
                           : request.verb == InstanceVerb::NewAddress ? "new-address"
                                                                      : "show";
        requests.append(QString::fromLatin1(verb) + QStringLiteral(" token=") + request.activationToken);
    };
    // This process must become the primary copy, otherwise the child would not reach it.
    QCOMPARE(running.Claim(InstanceStart::Normal), InstanceRole::Primary);

    // Without these variables the child has no display and no startup identifier. Its only token
    // is therefore `tok-1`, and with `display` false not even Qt's offscreen platform is
    // available.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DESKTOP_STARTUP_ID"})
        env.remove(QString::fromLatin1(name));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Settings would land in this folder, which is checked for emptiness at the end.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("tok-1"));

    QProcess program;
    program.setProcessEnvironment(env);
    QSignalSpy finished(&program, &QProcess::finished);
    // `TARNPOST_PROGRAM` is expected to name the built program's path as a string.
    program.start(QStringLiteral(TARNPOST_PROGRAM), arguments);
    // `QSignalSpy::wait` runs this process's event loop for up to 30 seconds, so the running copy
    // can take the child's request while waiting.
    QVERIFY2(finished.wait(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);

    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // `said` is the stream the answer must appear on; `silent` is the other one, which must stay
    // empty.
    const QString& said = exitCode == 0 ? out : err;
    const QString& silent = exitCode == 0 ? err : out;
    // On a wrong exit code, the failure message shows the code and both streams.
    QVERIFY2(program.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1\n%2%3").arg(program.exitCode()).arg(out, err)));
    QVERIFY2(QRegularExpression(answer, QRegularExpression::DotMatchesEverythingOption).match(said).hasMatch(),
             qPrintable(said));
    QVERIFY2(silent.isEmpty(), qPrintable(silent));
    // Compared only after the child has ended, so every request it sent has been recorded.
    QCOMPARE(requests, received);
    // Nothing was stored: the program ended before it loaded its settings.
    QVERIFY(QDir(config.path()).isEmpty());
}

// The test process needs no window system itself; only the child decides whether it uses a
// display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
