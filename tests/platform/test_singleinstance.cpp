// One running program per user: a later start reaches the running one and ends, an autostart shows
// nothing, the restart waits for its predecessor (within bounds), and a crashed program blocks nothing.
// Most cases run a second process: this test binary started with --hold.
#include "platform/activationtoken.h"
#include "platform/qtsingleinstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(InstanceStart)

namespace {

// The other process: claims with a normal start, prints its role and every "show" it is asked for (with the
// activation token it was handed, if any), and after holdMs ends normally or, with "crash", without any
// cleanup.
int HoldInstance(const QString& directory, int holdMs, bool crash)
{
    qunsetenv(kActivationTokenVariable);
    QtSingleInstance instance(directory);
    instance.onShowRequested = [] {
        const QByteArray token = qgetenv(kActivationTokenVariable);
        std::printf(token.isEmpty() ? "show\n" : "show token=%s\n", token.constData());
        std::fflush(stdout);
        qunsetenv(kActivationTokenVariable); // as a window takes it
    };
    const bool primary = instance.Claim(InstanceStart::Normal) == InstanceRole::Primary;
    std::printf(primary ? "primary\n" : "secondary\n");
    std::fflush(stdout);
    if (!primary)
        return 0;
    QTimer::singleShot(holdMs, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    if (crash)
        ::_exit(0);
    return 0;
}

struct Helper
{
    QProcess process;
    QString output;

    Helper(const QString& directory, int holdMs, bool crash = false)
    {
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--hold"), directory, QString::number(holdMs),
                       crash ? QStringLiteral("crash") : QStringLiteral("normal")});
    }
    ~Helper()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // Waits until the process printed this line.
    bool WaitFor(const QString& line, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Lines().contains(line) && timer.elapsed() < ms) {
            process.waitForReadyRead(50);
            output += QString::fromUtf8(process.readAllStandardOutput());
        }
        return Lines().contains(line);
    }
    QStringList Lines() const { return output.split(u'\n', Qt::SkipEmptyParts); }
};

mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void startKinds_data();
    void startKinds();
    void laterStartsReachTheRunningProgram();
    void twoInstancesInOneProcess();
    void activationTokenPassedOn();
    void requestLines_data();
    void requestLines();
    void restartWaitsForItsPredecessor();
    void restartWaitIsBounded();
    void crashedProgramBlocksNothing();
    void folderAndSocketAreOwnerOnly();
    void foreignFolderIsNotUsed();
};

void TestSingleInstance::startKinds_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<InstanceStart>("start");
    QTest::newRow("none") << QString() << InstanceStart::Normal;
    QTest::newRow("/AUTOSTART") << "/AUTOSTART" << InstanceStart::Autostart;
    QTest::newRow("/autostart with blanks") << "  /autostart " << InstanceStart::Autostart;
    QTest::newRow("/AUTOSTART x") << "/AUTOSTART x" << InstanceStart::Normal;
    QTest::newRow("/phoenix") << "/phoenix" << InstanceStart::Phoenix;
    QTest::newRow("/Phoenix") << "/Phoenix" << InstanceStart::Normal;
    QTest::newRow("/phoenix with a blank") << " /phoenix" << InstanceStart::Normal;
}

void TestSingleInstance::startKinds()
{
    QFETCH(QString, commandLine);
    QFETCH(InstanceStart, start);
    QCOMPARE(InstanceStartFor(commandLine), start);
}

void TestSingleInstance::laterStartsReachTheRunningProgram()
{
    QTemporaryDir dir;
    Helper running(dir.path(), 30000);
    QVERIFY(running.WaitFor(QStringLiteral("primary")));

    QtSingleInstance normal(dir.path());
    QCOMPARE(normal.Claim(InstanceStart::Normal), InstanceRole::Secondary);
    QVERIFY(!normal.IsListening());
    QVERIFY(running.WaitFor(QStringLiteral("show")));

    // An autostart is answered too, and shows nothing.
    QtSingleInstance autostart(dir.path());
    QCOMPARE(autostart.Claim(InstanceStart::Autostart), InstanceRole::Secondary);
    QTest::qWait(300);
    running.WaitFor(QStringLiteral("-"), 200);
    QCOMPARE(running.Lines(), (QStringList{"primary", "show"}));
}

// Two objects with the same folder in one process: the second is told apart all the same. Without an event
// loop the first cannot answer in time, but the request arrives.
void TestSingleInstance::twoInstancesInOneProcess()
{
    QTemporaryDir dir;
    QtSingleInstance first(dir.path());
    int shows = 0;
    first.onShowRequested = [&shows] { ++shows; };
    QCOMPARE(first.Claim(InstanceStart::Normal), InstanceRole::Primary);
    QVERIFY(first.IsListening());
    {
        QtSingleInstance second(dir.path());
        second.SetContactWait(300);
        QTest::ignoreMessage(QtWarningMsg, "Single instance: the running program did not answer");
        QCOMPARE(second.Claim(InstanceStart::Normal), InstanceRole::Secondary);
    }
    QTRY_COMPARE(shows, 1);
}

// A later start passes on the token it was started with; the running program hands it to its window.
void TestSingleInstance::activationTokenPassedOn()
{
    QTemporaryDir dir;
    Helper running(dir.path(), 30000);
    QVERIFY(running.WaitFor(QStringLiteral("primary")));
    qputenv(kActivationTokenVariable, "sway-0123abcd");
    QtSingleInstance later(dir.path());
    QCOMPARE(later.Claim(InstanceStart::Normal), InstanceRole::Secondary);
    QVERIFY(running.WaitFor(QStringLiteral("show token=sway-0123abcd")));
    // A text that is no token is not passed on; the window is asked for all the same.
    qputenv(kActivationTokenVariable, "zwei Wörter");
    QtSingleInstance another(dir.path());
    QCOMPARE(another.Claim(InstanceStart::Normal), InstanceRole::Secondary);
    qunsetenv(kActivationTokenVariable);
    QVERIFY(running.WaitFor(QStringLiteral("show")));
}

// What the running program does with a line on its socket, whoever wrote it.
void TestSingleInstance::requestLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("shows");
    QTest::addColumn<QString>("token");
    QTest::newRow("show") << QByteArray("show\n") << 1 << QString();
    QTest::newRow("show with a token") << QByteArray("show kwin-17\n") << 1 << "kwin-17";
    QTest::newRow("token with a control character") << QByteArray("show a\x01b\n") << 1 << QString();
    QTest::newRow("token too long") << QByteArray("show " + QByteArray(256, 'x') + "\n") << 1 << QString();
    QTest::newRow("longest token") << QByteArray("show " + QByteArray(255, 'x') + "\n") << 1 << QString(255, u'x');
    QTest::newRow("three words") << QByteArray("show a b\n") << 0 << QString();
    QTest::newRow("autostart") << QByteArray("autostart\n") << 0 << QString();
    QTest::newRow("anything else") << QByteArray("open /etc/passwd\n") << 0 << QString();
}

void TestSingleInstance::requestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, shows);
    QFETCH(QString, token);
    qunsetenv(kActivationTokenVariable);
    QTemporaryDir dir;
    QtSingleInstance running(dir.path());
    int seen = 0;
    running.onShowRequested = [&seen] { ++seen; };
    QCOMPARE(running.Claim(InstanceStart::Normal), InstanceRole::Primary);
    QLocalSocket socket;
    socket.connectToServer(running.SocketPath());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(line);
    QTRY_VERIFY(socket.canReadLine() || socket.state() == QLocalSocket::UnconnectedState);
    QCOMPARE(seen, shows);
    QCOMPARE(qEnvironmentVariable(kActivationTokenVariable), token);
    qunsetenv(kActivationTokenVariable);
}

void TestSingleInstance::restartWaitsForItsPredecessor()
{
    QTemporaryDir dir;
    Helper ending(dir.path(), 1200);
    QVERIFY(ending.WaitFor(QStringLiteral("primary")));
    QElapsedTimer timer;
    timer.start();
    QtSingleInstance restart(dir.path());
    QCOMPARE(restart.Claim(InstanceStart::Phoenix), InstanceRole::Primary);
    QVERIFY2(timer.elapsed() >= 600, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(ending.process.waitForFinished(5000));
    QVERIFY(restart.IsListening());
    // Never asked for a window.
    QVERIFY(!ending.Lines().contains(QStringLiteral("show")));
}

// A predecessor that does not end in time keeps running; the restart brings its window up and ends.
void TestSingleInstance::restartWaitIsBounded()
{
    QTemporaryDir dir;
    Helper stuck(dir.path(), 30000);
    QVERIFY(stuck.WaitFor(QStringLiteral("primary")));
    QElapsedTimer timer;
    timer.start();
    QtSingleInstance restart(dir.path());
    restart.SetPhoenixWait(500);
    QCOMPARE(restart.Claim(InstanceStart::Phoenix), InstanceRole::Secondary);
    QVERIFY(timer.elapsed() >= 500);
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(stuck.WaitFor(QStringLiteral("show")));
}

void TestSingleInstance::crashedProgramBlocksNothing()
{
    QTemporaryDir dir;
    {
        Helper crashed(dir.path(), 100, true);
        QVERIFY(crashed.WaitFor(QStringLiteral("primary")));
        QVERIFY(crashed.process.waitForFinished(5000));
    }
    // The crash left its lock file and socket behind.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("instance.lock"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("instance.socket"))));

    QtSingleInstance next(dir.path());
    int shows = 0;
    next.onShowRequested = [&shows] { ++shows; };
    QCOMPARE(next.Claim(InstanceStart::Normal), InstanceRole::Primary);
    QVERIFY(next.IsListening());
    // And it is reachable: a further start is turned away and asks for the window.
    Helper later(dir.path(), 0);
    QVERIFY(later.WaitFor(QStringLiteral("secondary")));
    QTRY_COMPARE(shows, 1);
}

void TestSingleInstance::folderAndSocketAreOwnerOnly()
{
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("tarnpost"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QtSingleInstance instance(folder);
    QCOMPARE(instance.Claim(InstanceStart::Normal), InstanceRole::Primary);
    QCOMPARE(ModeOf(folder), mode_t(0700));
    QCOMPARE(ModeOf(instance.SocketPath()) & 077, mode_t(0));
}

// A folder that is not a directory of the user (here a link to one) is not used: the program runs without
// the check rather than open a socket where others could have put it.
void TestSingleInstance::foreignFolderIsNotUsed()
{
    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("elsewhere"));
    const QString link = parent.filePath(QStringLiteral("tarnpost"));
    QVERIFY(QDir().mkdir(target));
    QVERIFY(QFile::link(target, link));
    QtSingleInstance instance(link);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not private"));
    QCOMPARE(instance.Claim(InstanceStart::Normal), InstanceRole::Primary);
    QVERIFY(!instance.IsListening());
    QVERIFY(QDir(target).isEmpty());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--hold") == 0)
        return HoldInstance(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                            qstrcmp(argv[4], "crash") == 0);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleinstance.moc"
