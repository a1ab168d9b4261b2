// The command line: what each argument list asks for and how it starts the program, and the real program
// answering --help, --version and unknown options (the first two without any display) while a running
// program of its own waits in a private runtime folder, so a start that reaches it is seen.
#include "app/commandline.h"
#include "app/shellintegration.h"
#include "platform/qtsingleinstance.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(CommandLine::Request)
Q_DECLARE_METATYPE(InstanceStart)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void realProgram_data();
    void realProgram();
};

void TestCommandLine::requests_data()
{
    using R = CommandLine::Request;
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<InstanceStart>("start"); // how a Start request starts the program

    QTest::newRow("none") << QStringList{} << R::Start << InstanceStart::Normal;
    QTest::newRow("--autostart") << QStringList{"--autostart"} << R::Start << InstanceStart::Autostart;
    QTest::newRow("-autostart") << QStringList{"-autostart"} << R::Start << InstanceStart::Autostart;
    QTest::newRow("/AUTOSTART") << QStringList{"/AUTOSTART"} << R::Start << InstanceStart::Autostart;
    QTest::newRow("/autostart with blanks") << QStringList{" /autostart "} << R::Start << InstanceStart::Autostart;
    QTest::newRow("--autostart x") << QStringList{"--autostart", "x"} << R::Start << InstanceStart::Normal;
    QTest::newRow("/AUTOSTART x") << QStringList{"/AUTOSTART", "x"} << R::Start << InstanceStart::Normal;
    QTest::newRow("/phoenix") << QStringList{"/phoenix"} << R::Start << InstanceStart::Phoenix;
    QTest::newRow("/Phoenix") << QStringList{"/Phoenix"} << R::Start << InstanceStart::Normal;
    QTest::newRow("/phoenix after --") << QStringList{"--", "/phoenix"} << R::Start << InstanceStart::Phoenix;
    QTest::newRow("a plain word") << QStringList{"x"} << R::Start << InstanceStart::Normal;
    QTest::newRow("--help") << QStringList{"--help"} << R::Help << InstanceStart::Normal;
    QTest::newRow("-h") << QStringList{"-h"} << R::Help << InstanceStart::Normal;
    QTest::newRow("--version") << QStringList{"--version"} << R::Version << InstanceStart::Normal;
    QTest::newRow("-v") << QStringList{"-v"} << R::Version << InstanceStart::Normal;
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--bogus", "-h"} << R::Help << InstanceStart::Normal;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << R::Refused << InstanceStart::Normal;
    QTest::newRow("unknown beside --autostart")
        << QStringList{"--autostart", "-x"} << R::Refused << InstanceStart::Normal;
    QTest::newRow("a value for --autostart") << QStringList{"--autostart=1"} << R::Refused << InstanceStart::Normal;
    QTest::newRow("-hv is no pair of short options") << QStringList{"-hv"} << R::Refused << InstanceStart::Normal;
}

void TestCommandLine::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(InstanceStart, start);

    const CommandLine commandLine(QStringList{QStringLiteral("tarnpost")} + arguments);
    QCOMPARE(commandLine.Asked(), request);
    if (request == CommandLine::Request::Start)
        QCOMPARE(InstanceStartFor(commandLine.StartLine()), start);
}

void TestCommandLine::realProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display"); // false: no display at all, not even Qt's offscreen platform
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("answer"); // pattern for standard output (exit 0) or standard error (otherwise)
    QTest::addColumn<int>("shows");      // requests to show its window that the running program received

    const QString help =
        QStringLiteral("^Aufruf: \\S*tarnpost \\[Optionen\\] \\[/AUTOSTART\\]\\n"
                       ".*\\n  -h, --help +Zeigt diese Hilfe und endet\\.\\n"
                       "  -v, --version +Zeigt Programmname und Version und endet\\.\\n"
                       "  --autostart +Startet unsichtbar im Infobereich.*/AUTOSTART +Wie --autostart");
    const QString version = QStringLiteral("^Tarnpost 3\\.3\\.500\\n$");
    const QString refusedHint = QStringLiteral("\\n„tarnpost --help“ nennt die möglichen Optionen\\.\\n$");

    QTest::newRow("--help without a display") << QStringList{"--help"} << false << 0 << help << 0;
    QTest::newRow("-h without a display") << QStringList{"-h"} << false << 0 << help << 0;
    QTest::newRow("--help among Qt's options") << QStringList{"-style", "fusion", "--help"} << false << 0 << help << 0;
    QTest::newRow("--version without a display") << QStringList{"--version"} << false << 0 << version << 0;
    QTest::newRow("-v without a display") << QStringList{"-v"} << false << 0 << version << 0;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2
                                    << "^tarnpost: Unbekannte Option 'bogus'\\." + refusedHint << 0;
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << true << 2 << "^tarnpost: Unbekannte Option 'x'\\." + refusedHint << 0;
    QTest::newRow("a value for --autostart")
        << QStringList{"--autostart=ja"} << true << 2 << "^tarnpost: .*'--autostart'.*" + refusedHint << 0;
    QTest::newRow("Qt's own option is no unknown one") << QStringList{"-platform", "offscreen", "--bogus"} << true << 2
                                                       << "^tarnpost: Unbekannte Option 'bogus'\\." + refusedHint << 0;
    // The running program is reached by the starts that should reach it.
    QTest::newRow("a normal start shows the running one") << QStringList{} << true << 0 << "^$" << 1;
    QTest::newRow("--autostart shows nothing") << QStringList{"--autostart"} << true << 0 << "^$" << 0;
    QTest::newRow("/AUTOSTART shows nothing") << QStringList{"/AUTOSTART"} << true << 0 << "^$" << 0;
    QTest::newRow("/AUTOSTART x is a normal start") << QStringList{"/AUTOSTART", "x"} << true << 0 << "^$" << 1;
}

void TestCommandLine::realProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, answer);
    QFETCH(int, shows);

    // A running program of our own in a private runtime folder.
    QTemporaryDir runtime;
    QTemporaryDir config;
    QVERIFY(runtime.isValid() && config.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QtSingleInstance running(runtime.path() + QStringLiteral("/tarnpost"));
    int showRequests = 0;
    running.onShowRequested = [&showRequests] { ++showRequests; };
    QCOMPARE(running.Claim(InstanceStart::Normal), InstanceRole::Primary);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    QProcess program;
    program.setProcessEnvironment(env);
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QStringLiteral(TARNPOST_PROGRAM), arguments);
    QVERIFY2(finished.wait(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);

    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    const QString& said = exitCode == 0 ? out : err;
    const QString& silent = exitCode == 0 ? err : out;
    QVERIFY2(program.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1\n%2%3").arg(program.exitCode()).arg(out, err)));
    QVERIFY2(QRegularExpression(answer, QRegularExpression::DotMatchesEverythingOption).match(said).hasMatch(),
             qPrintable(said));
    QVERIFY2(silent.isEmpty(), qPrintable(silent));
    QCOMPARE(showRequests, shows);
    // Nothing was stored: the program ended before it loaded its settings.
    QVERIFY(QDir(config.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
