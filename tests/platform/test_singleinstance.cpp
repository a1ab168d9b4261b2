// One running program per user: a later start reaches the running one and ends, an autostart shows
// nothing, the verbs arrive with their activation token, the restart waits for its predecessor (within
// bounds), and a crashed program blocks nothing. The channel is input from outside: peers that say nothing,
// too much or half a line hold up no later start, and another user cannot connect at all.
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(InstanceStart)
Q_DECLARE_METATYPE(InstanceVerb)

namespace {

const char* VerbName(InstanceVerb verb)
{
    switch (verb) {
    case InstanceVerb::Show:
        return "show";
    case InstanceVerb::Pick:
        return "pick";
    case InstanceVerb::NewAddress:
        return "new-address";
    }
    return "?";
}

// The other process: claims with a normal start, prints its role and every request it gets (with the
// activation token that came with it, if any), and after holdMs ends normally or, with "crash", without any
// cleanup.
int HoldInstance(const QString& directory, int holdMs, bool crash)
{
    QtSingleInstance instance(directory);
    instance.SetContactWait(1500);
    instance.onRequested = [](const InstanceRequest& request) {
        const QByteArray token = request.activationToken.toLatin1();
        std::printf(token.isEmpty() ? "%s\n" : "%s token=%s\n", VerbName(request.verb), token.constData());
        std::fflush(stdout);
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
    // Whether the process printed this line by now, without blocking (for use inside QTRY_VERIFY, whose
    // event loop lets a running instance of this process answer).
    bool Printed(const QString& line)
    {
        output += QString::fromUtf8(process.readAllStandardOutput());
        return Lines().contains(line);
    }
};

mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// How a peer misbehaves on the channel.
enum class Peer
{
    SaysNothing,
    SendsAMegabyte,
    HangsUpMidLine,
    HalfALineThenSilence,
};

// In a child process that has become the user nobody: connects to the socket at path and reports the
// connect's errno (0 when it got through).
int ConnectAsNobody(const QByteArray& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls from here on: the child of a threaded process.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(200);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(std::min<qsizetype>(path.size(), 107)));
        const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::_exit(result == 0 ? 0 : (errno > 0 && errno < 200 ? errno : 199));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

Q_DECLARE_METATYPE(Peer)

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void startKinds_data();
    void startKinds();
    void laterStartsReachTheRunningProgram();
    void twoInstancesInOneProcess();
    void verbsAndTokensPassedOn_data();
    void verbsAndTokensPassedOn();
    void requestLines_data();
    void requestLines();
    void requestLinesReadBack();
    void misbehavingPeers_data();
    void misbehavingPeers();
    void otherUserCannotConnect();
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
    first.onRequested = [&shows](const InstanceRequest&) { ++shows; };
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

// A later start passes on what it was started for and the token it was started with (XDG_ACTIVATION_TOKEN,
// else the startup id of X11 launchers).
void TestSingleInstance::verbsAndTokensPassedOn_data()
{
    QTest::addColumn<InstanceStart>("start");
    QTest::addColumn<QByteArray>("xdgToken");
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QString>("received");
    QTest::newRow("show with a token") << InstanceStart::Normal << QByteArray("sway-0123abcd") << QByteArray()
                                       << "show token=sway-0123abcd";
    QTest::newRow("pick with a token") << InstanceStart::Pick << QByteArray("kwin-9") << QByteArray()
                                       << "pick token=kwin-9";
    QTest::newRow("new address without a token")
        << InstanceStart::NewAddress << QByteArray() << QByteArray() << "new-address";
    QTest::newRow("the startup id") << InstanceStart::Pick << QByteArray() << QByteArray("xfce4_TIME42")
                                    << "pick token=xfce4_TIME42";
    QTest::newRow("the activation token first")
        << InstanceStart::Pick << QByteArray("wl-1") << QByteArray("x11-2") << "pick token=wl-1";
    // A text that is no token is not passed on; the request comes all the same.
    QTest::newRow("no token") << InstanceStart::NewAddress << QByteArray("zwei Wörter") << QByteArray()
                              << "new-address";
    QTest::newRow("a restart that finds its predecessor running")
        << InstanceStart::Phoenix << QByteArray("t") << QByteArray() << "show token=t";
}

void TestSingleInstance::verbsAndTokensPassedOn()
{
    QFETCH(InstanceStart, start);
    QFETCH(QByteArray, xdgToken);
    QFETCH(QByteArray, startupId);
    QFETCH(QString, received);
    QTemporaryDir dir;
    Helper running(dir.path(), 30000);
    QVERIFY(running.WaitFor(QStringLiteral("primary")));
    qputenv(kActivationTokenVariable, xdgToken);
    qputenv("DESKTOP_STARTUP_ID", startupId);
    QtSingleInstance later(dir.path());
    later.SetPhoenixWait(0);
    const InstanceRole role = later.Claim(start);
    qunsetenv(kActivationTokenVariable);
    qunsetenv("DESKTOP_STARTUP_ID");
    QCOMPARE(role, InstanceRole::Secondary);
    QVERIFY2(running.WaitFor(received), qPrintable(running.output));
    QCOMPARE(running.Lines(), (QStringList{"primary", received}));
}

// What the running program makes of a line on its socket, whoever wrote it; the channel's own reader.
void TestSingleInstance::requestLines_data()
{
    QTest::addColumn<QByteArray>("line"); // without its line end
    QTest::addColumn<bool>("request");
    QTest::addColumn<InstanceVerb>("verb");
    QTest::addColumn<QString>("token");
    using V = InstanceVerb;
    QTest::newRow("show") << QByteArray("show") << true << V::Show << QString();
    QTest::newRow("show with a token") << QByteArray("show kwin-17") << true << V::Show << "kwin-17";
    QTest::newRow("pick") << QByteArray("pick") << true << V::Pick << QString();
    QTest::newRow("pick with a token") << QByteArray("pick a-1") << true << V::Pick << "a-1";
    QTest::newRow("new-address with a token") << QByteArray("new-address x") << true << V::NewAddress << "x";
    QTest::newRow("token with a control character") << QByteArray("show a\x01b") << true << V::Show << QString();
    QTest::newRow("token too long") << QByteArray("pick " + QByteArray(256, 'x')) << true << V::Pick << QString();
    QTest::newRow("longest token") << QByteArray("new-address " + QByteArray(255, 'x')) << true << V::NewAddress
                                   << QString(255, u'x');
    QTest::newRow("not Latin-1 ASCII") << QByteArray("pick t\xc3\xa4") << true << V::Pick << QString();
    QTest::newRow("three words") << QByteArray("show a b") << false << V::Show << QString();
    QTest::newRow("autostart") << QByteArray("autostart") << false << V::Show << QString();
    QTest::newRow("verb in capitals") << QByteArray("PICK") << false << V::Show << QString();
    QTest::newRow("verb with a tail") << QByteArray("picker") << false << V::Show << QString();
    QTest::newRow("a NUL inside") << QByteArray("pick\0x", 6) << false << V::Show << QString();
    QTest::newRow("empty") << QByteArray() << false << V::Show << QString();
    QTest::newRow("anything else") << QByteArray("open /etc/passwd") << false << V::Show << QString();
    QTest::newRow("longer than any request")
        << QByteArray("show " + QByteArray(400, 'x')) << false << V::Show << QString();
}

void TestSingleInstance::requestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, request);
    QFETCH(InstanceVerb, verb);
    QFETCH(QString, token);
    const std::optional<InstanceRequest> read = ReadInstanceRequest(line);
    QCOMPARE(read.has_value(), request);
    if (request)
        QCOMPARE(*read, (InstanceRequest{verb, token}));

    // The same line over the socket of a running instance: what the reader says is done.
    QTemporaryDir dir;
    QtSingleInstance running(dir.path());
    QList<InstanceRequest> seen;
    running.onRequested = [&seen](const InstanceRequest& r) { seen.append(r); };
    QCOMPARE(running.Claim(InstanceStart::Normal), InstanceRole::Primary);
    QLocalSocket socket;
    socket.connectToServer(running.SocketPath());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(line + '\n');
    QTRY_VERIFY(socket.canReadLine() || socket.state() == QLocalSocket::UnconnectedState);
    QCOMPARE(seen.size(), request ? 1 : 0);
    if (request)
        QCOMPARE(seen.at(0), *read);
}

// Every line a start sends reads back as what it asked for.
void TestSingleInstance::requestLinesReadBack()
{
    const QString longest(255, u'y');
    for (const InstanceStart start : {InstanceStart::Normal, InstanceStart::Phoenix, InstanceStart::Pick,
                                      InstanceStart::NewAddress}) {
        for (const QString& token : {QString(), QStringLiteral("t-1"), longest}) {
            QByteArray line = InstanceRequestLine(start, token);
            QVERIFY(line.endsWith('\n'));
            line.chop(1);
            QVERIFY(line.size() <= kMaxInstanceRequestLength);
            const std::optional<InstanceRequest> read = ReadInstanceRequest(line);
            QVERIFY2(read.has_value(), line.constData());
            QCOMPARE(read->activationToken, token);
            const InstanceVerb verb = start == InstanceStart::Pick         ? InstanceVerb::Pick
                                      : start == InstanceStart::NewAddress ? InstanceVerb::NewAddress
                                                                           : InstanceVerb::Show;
            QCOMPARE(read->verb, verb);
        }
    }
    QCOMPARE(InstanceRequestLine(InstanceStart::Autostart, QStringLiteral("t")), QByteArray("autostart\n"));
    QVERIFY(!ReadInstanceRequest("autostart").has_value());

    // As the socket gives a line: only a whole one counts, and one cut off at the longest request's length
    // is not taken for the request it starts with.
    QCOMPARE(ReadReceivedInstanceRequest(" pick t-1 \r\n"), (InstanceRequest{InstanceVerb::Pick, "t-1"}));
    QVERIFY(!ReadReceivedInstanceRequest("pick").has_value());
    const QByteArray cut = "pick " + QByteArray(255, 'x') + QByteArray(kMaxInstanceRequestLength, ' ');
    QVERIFY(!ReadReceivedInstanceRequest(cut.left(kMaxInstanceRequestLength + 1)).has_value());
}

void TestSingleInstance::misbehavingPeers_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::newRow("connects and says nothing") << Peer::SaysNothing;
    QTest::newRow("sends a megabyte without a line end") << Peer::SendsAMegabyte;
    QTest::newRow("hangs up in the middle of a line") << Peer::HangsUpMidLine;
    QTest::newRow("half a line, then nothing") << Peer::HalfALineThenSilence;
}

// While such a peer is connected (or after it went), the running instance answers the next real start at
// once, and a peer that stays is dropped after a short while.
void TestSingleInstance::misbehavingPeers()
{
    QFETCH(Peer, peer);
    QTemporaryDir dir;
    QtSingleInstance running(dir.path());
    QList<InstanceRequest> seen;
    running.onRequested = [&seen](const InstanceRequest& r) { seen.append(r); };
    QCOMPARE(running.Claim(InstanceStart::Normal), InstanceRole::Primary);

    QLocalSocket bad;
    bad.connectToServer(running.SocketPath());
    QVERIFY(bad.waitForConnected(5000));
    switch (peer) {
    case Peer::SaysNothing:
        break;
    case Peer::SendsAMegabyte:
        bad.write(QByteArray(1 << 20, 'p'));
        break;
    case Peer::HangsUpMidLine:
        bad.write("pick tok");
        bad.flush();
        bad.abort();
        break;
    case Peer::HalfALineThenSilence:
        bad.write("new-addr");
        bad.flush();
        break;
    }
    QTest::qWait(100);

    // Answered within the start's wait (1.5 s in the helper), shorter than the 2 s after which the running
    // one gives up on a silent peer: the bad peer holds nothing up.
    Helper next(dir.path(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(next.Printed(QStringLiteral("secondary")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(next.process.state(), QProcess::NotRunning, 5000);
    const QByteArray complaints = next.process.readAllStandardError();
    QVERIFY2(!complaints.contains("did not answer"), complaints.constData());
    QCOMPARE(seen, (QList<InstanceRequest>{InstanceRequest{InstanceVerb::Show, {}}}));

    // Whatever the bad peer sent, it never counts as a request, and a peer that stays is let go.
    QTRY_COMPARE_WITH_TIMEOUT(bad.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(seen.size(), 1);
}

// Another user on the machine can reach neither the folder nor the socket: the folder is 0700, the socket
// 0700 (or less), both the user's own; connecting as nobody is refused by either on its own.
void TestSingleInstance::otherUserCannotConnect()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to connect as another user");
    QTemporaryDir parent;
    QVERIFY(::chmod(QFile::encodeName(parent.path()).constData(), 0755) == 0);
    const QString folder = parent.filePath(QStringLiteral("tarnpost"));
    QtSingleInstance running(folder);
    QCOMPARE(running.Claim(InstanceStart::Normal), InstanceRole::Primary);
    const QByteArray socketPath = QFile::encodeName(running.SocketPath());
    QCOMPARE(ModeOf(folder), mode_t(0700));
    QCOMPARE(ModeOf(running.SocketPath()) & 077, mode_t(0));
    struct stat st = {};
    QCOMPARE(::lstat(socketPath.constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    QCOMPARE(st.st_uid, ::geteuid());

    QCOMPARE(ConnectAsNobody(socketPath), EACCES);
    // The socket's own rights hold too, with the folder open to passing through.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0711) == 0);
    QCOMPARE(ConnectAsNobody(socketPath), EACCES);
    // The owner gets through: what refused nobody was the rights.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    QLocalSocket own;
    own.connectToServer(running.SocketPath());
    QVERIFY(own.waitForConnected(5000));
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
    next.onRequested = [&shows](const InstanceRequest&) { ++shows; };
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
