#include "platform/qtsingleinstance.h"

#include "platform/activationtoken.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A peer that says nothing, or not a whole line, is not kept longer.
constexpr int kRequestTimeoutMs = 2000;
// The pause before the next try to reach a running program that does not listen yet.
constexpr int kContactRetryMs = 50;

} // namespace

QtSingleInstance::QtSingleInstance(const QString& directory, QObject* parent) : QObject(parent), m_directory(directory)
{
    connect(&m_server, &QLocalServer::newConnection, this, &QtSingleInstance::OnNewConnection);
}

QtSingleInstance::~QtSingleInstance()
{
    // The socket goes first, so a start that finds the lock free also finds no socket of ours.
    m_server.close();
}

QString QtSingleInstance::DefaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/tarnpost");
    return QDir::tempPath() + QStringLiteral("/tarnpost-") + QString::number(::getuid());
}

QString QtSingleInstance::SocketPath() const
{
    return m_directory + QStringLiteral("/instance.socket");
}

// The folder must be ours and closed to everyone else; in a shared temp folder another user could have
// made it first.
bool QtSingleInstance::EnsurePrivateDirectory() const
{
    const QByteArray path = QFile::encodeName(m_directory);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

InstanceRole QtSingleInstance::Claim(InstanceStart start)
{
    if (!EnsurePrivateDirectory()) {
        qWarning("Single instance: the folder %s is not private; running without the check",
                 qUtf8Printable(m_directory));
        return InstanceRole::Primary;
    }
    m_lock = std::make_unique<QLockFile>(m_directory + QStringLiteral("/instance.lock"));
    // Only a dead owner makes the lock stale, never its age: the program runs for days.
    m_lock->setStaleLockTime(0);
    const int wait = start == InstanceStart::Phoenix ? m_phoenixWaitMs : 0;
    if (m_lock->tryLock(wait)) {
        Listen();
        return InstanceRole::Primary;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        qWarning("Single instance: cannot lock in %s; running without the check", qUtf8Printable(m_directory));
        m_lock.reset();
        return InstanceRole::Primary;
    }
    m_lock.reset();
    // A restart whose predecessor did not end in time brings that one's window up instead.
    const InstanceStart request = start == InstanceStart::Phoenix ? InstanceStart::Normal : start;
    if (!TellRunning(request))
        qWarning("Single instance: the running program did not answer");
    return InstanceRole::Secondary;
}

void QtSingleInstance::Listen()
{
    // Holding the lock, any socket left in the folder belongs to a process that died.
    QLocalServer::removeServer(SocketPath());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(SocketPath()))
        qWarning("Single instance: cannot listen on %s: %s", qUtf8Printable(SocketPath()),
                 qUtf8Printable(m_server.errorString()));
}

// Blocking, before the program has an event loop. The running one may still be starting (it holds the lock
// but does not listen yet), so connecting is tried again until the time is up.
bool QtSingleInstance::TellRunning(InstanceStart start) const
{
    const QDeadlineTimer deadline(m_contactWaitMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            QThread::msleep(kContactRetryMs);
            continue;
        }
        // The activation token this process was started with goes along, so the running program may take the
        // focus with it: the user asked for the window through whoever started this process.
        socket.write(InstanceRequestLine(start, StartupActivationToken()));
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
        while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        return socket.readLine().trimmed() == "ok";
    }
    return false;
}

void QtSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that says nothing is not kept.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void QtSingleInstance::ReadRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // More than the longest request without a line end is no request of ours.
        if (socket->bytesAvailable() > kMaxInstanceRequestLength)
            socket->abort();
        return;
    }
    const QByteArray received = socket->readLine(kMaxInstanceRequestLength + 1);
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    // "autostart": the program runs already, which is all such a start wants; anything else is ignored.
    if (const std::optional<InstanceRequest> request = ReadReceivedInstanceRequest(received); request && onRequested)
        onRequested(*request);
}
