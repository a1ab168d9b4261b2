/*
 * Runs tinyproxy as a child process with a configuration written into the object's temporary
 * folder, and reports success only once its port accepts a TCP connection. Start stops any earlier
 * run first; Stop terminates, then kills after a grace period; Log reads the file the
 * configuration names.
 */
#include "testproxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include "testhttpserver.h"

TestProxy::TestProxy() = default;

TestProxy::~TestProxy()
{
    Stop();
}

QString TestProxy::Program()
{
    // Falls back to the sbin and bin folders, which PATH may not contain.
    QString found = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return found;
}

QString TestProxy::HostColonPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool TestProxy::Start(const QString& user, const QString& password)
{
    Stop();
    const QString exe = Program();
    if (exe.isEmpty() || !m_dir.isValid()) {
        m_error = QStringLiteral("tinyproxy not available");
        return false;
    }
    // A port found free a moment ago; the proxy binds it itself.
    m_port = TestHttpServer::RefusedPort();
    QByteArray config;
    config += "Port " + QByteArray::number(m_port) + "\n";
    config += "Listen 127.0.0.1\n";
    config += "Timeout 30\n";
    config += "MaxClients 8\n";
    config += "Allow 127.0.0.1\n";
    config += "LogLevel Info\n";
    config += "LogFile \"" + m_dir.filePath(QStringLiteral("tinyproxy.log")).toUtf8() + "\"\n";
    config += "DisableViaHeader Yes\n";
    // An empty user name writes no BasicAuth line, so the proxy asks for no login.
    if (!user.isEmpty())
        config += "BasicAuth " + user.toUtf8() + " " + password.toUtf8() + "\n";
    const QString configPath = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_error = QStringLiteral("cannot write the proxy configuration");
        return false;
    }
    file.close();

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -d keeps tinyproxy in the foreground, so this QProcess is the proxy itself and can stop it.
    m_process.start(exe, {QStringLiteral("-d"), QStringLiteral("-c"), configPath});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("tinyproxy did not start: ") + m_process.errorString();
        return false;
    }
    // Wait until the port answers, a bounded number of tries.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        // A refused connection fails quickly, so tries repeat about every 50 ms until the 5-second
        // deadline.
        if (probe.waitForConnected(200)) {
            probe.disconnectFromHost();
            return true;
        }
        // A proxy that exited ends the waiting early; its merged output becomes the error text.
        if (m_process.state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("tinyproxy is not listening: ") + QString::fromLocal8Bit(m_process.readAll());
    Stop();
    return false;
}

QByteArray TestProxy::Log() const
{
    QFile file(m_dir.filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestProxy::Stop()
{
    // Does nothing when no proxy runs, so Start and the destructor can both call it.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
