/*
 * Runs a private dbus-daemon child process for one test and hands out connections to it. The
 * constructor starts the daemon, reads the bus address from its first line of stdout, then opens a
 * connection under a fresh name. A failure at any step only fills the error text and returns, so
 * callers must check error() before using the bus. connection() asks for that same name each time,
 * and the destructor drops the connection before it stops the daemon.
 */
#include "privatebus.h"

#include <QDBusConnectionInterface>
#include <QUuid>

PrivateBus::PrivateBus()
{
    // The session configuration asks for nothing of the environment; the address comes back on stdout.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon does not start (package dbus-daemon): ") + m_daemon.errorString();
        return;
    }
    // Waits in five-second steps until a whole line is buffered. A timeout ends the loop with no
    // line, so the address stays empty and the check below reports it.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error =
            QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return;
    }
    m_connectionName = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!connection().isConnected())
        m_error = QStringLiteral("cannot connect to the private bus: ") + connection().lastError().message();
}

PrivateBus::~PrivateBus()
{
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connection() const
{
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

bool PrivateBus::hasOwner(const QString& name) const
{
    const QDBusConnectionInterface* daemon = connection().interface();
    return daemon && daemon->isServiceRegistered(name).value();
}
