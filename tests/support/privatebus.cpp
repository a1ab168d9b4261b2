/*
 * Runs a private dbus-daemon from a configuration written into a temporary folder and reads its
 * address from the daemon's stdout. PrivateBus hands out one named connection to it and answers
 * whether a name is owned. DbusmockProcess launches python3-dbusmock with DBUS_SESSION_BUS_ADDRESS
 * set to that bus and polls until the template owns its name; it can freeze and continue the
 * process with SIGSTOP and SIGCONT. StopProcess sends SIGTERM and falls back to SIGKILL after five
 * seconds. MockMethodCalls decodes the mock's GetMethodCalls record into plain argument lists.
 */
#include "privatebus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/types.h>

namespace {

// The Python that has python3-dbusmock: the first python3 on the path, else Debian's own.
QString DbusmockPython()
{
    // The static result is computed once per test process; each candidate gets 20 s to import
    // dbusmock, and an empty result, meaning neither works, is reported by Start.
    static const QString python = [] {
        for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
            if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return python;
}

// A session bus that listens in a folder of the test's and has no service folders.
const char BusConfig[] = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

} // namespace

void StopProcess(QProcess& process)
{
    // Nothing to do for a process never started or already ended.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    // Waits again after kill so that the process has ended before returning.
    process.waitForFinished(5000);
}

PrivateBus::PrivateBus()
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // Any failure leaves m_error set and no daemon started; %1 becomes the temporary folder, where
    // the daemon creates its socket.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(BusConfig).arg(m_dir.path()).toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the configuration of the private bus");
        return;
    }
    file.close();
    // The address comes back on stdout.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon does not start (package dbus-daemon): ") + m_daemon.errorString();
        return;
    }
    // Waits for a whole line, up to 5 s per wait; it stops when a wait times out, and an empty
    // line read then means no address.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error =
            QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return;
    }
    // A unique name per object, so two PrivateBus objects in one process never share a Qt named
    // connection.
    m_connectionName = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // This first Connection() opens the named connection; later calls return the same one.
    if (!Connection().isConnected())
        m_error = QStringLiteral("cannot connect to the private bus: ") + Connection().lastError().message();
}

PrivateBus::~PrivateBus()
{
    // Empty when the constructor failed before connecting, so there is nothing to disconnect.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    StopProcess(m_daemon);
}

QDBusConnection PrivateBus::Connection() const
{
    // connectToBus returns the existing connection of this name when there is one, so repeated
    // calls reuse it.
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

bool PrivateBus::HasOwner(const QString& name) const
{
    const QDBusConnectionInterface* daemon = Connection().interface();
    // False when there is no bus interface, as on a failed connection; otherwise it blocks for the
    // daemon's answer.
    return daemon && daemon->isServiceRegistered(name).value();
}

DbusmockProcess::DbusmockProcess()
{
    // The mock logs every call on stdout; only its errors are of interest.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void DbusmockProcess::Stop()
{
    // A stopped process does not act on SIGTERM, so it is continued first; otherwise StopProcess
    // would wait the full five seconds and then kill.
    Resume();
    StopProcess(m_process);
}

// The pause is recorded only when SIGSTOP was delivered, and a second Pause sends nothing, so
// Resume sends SIGCONT only for a pause that took.
void DbusmockProcess::Pause()
{
    // The process may still count as starting: its start is not waited for.
    if (m_process.state() != QProcess::NotRunning && !m_paused && ::kill(pid_t(m_process.processId()), SIGSTOP) == 0)
        m_paused = true;
}

void DbusmockProcess::Resume()
{
    if (m_paused && m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), SIGCONT);
    // Cleared even when the process has ended, so a pause of a later run is not blocked.
    m_paused = false;
}

QString DbusmockProcess::Start(const PrivateBus& bus, const QString& templateName, const QString& ownedName,
                               const QString& parameters)
{
    // A bus that failed to come up is reported as the reason, and nothing is started.
    if (!bus.Error().isEmpty())
        return bus.Error();
    const QString python = DbusmockPython();
    if (python.isEmpty())
        return QStringLiteral("python3-dbusmock is missing (scripts/deps.sh installs it)");
    // The whole environment is inherited, except that the mock's session bus becomes the private
    // bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    m_process.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                          QStringLiteral("--template"), templateName};
    if (!parameters.isEmpty())
        arguments << QStringLiteral("--parameters") << parameters;
    m_process.start(python, arguments);
    const QDeadlineTimer deadline(20000);
    // Polls every 20 ms; fails when the process has ended or 20 s passed without an owner, and a
    // process still running then is left for Stop.
    while (!bus.HasOwner(ownedName)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("the %1 mock did not come up").arg(templateName);
        QThread::msleep(20);
    }
    return {};
}

QList<QVariantList> MockMethodCalls(const QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& method)
{
    // Decodes the same record as NetworkManagerMock::Calls but keeps every argument.
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                      QStringLiteral("GetMethodCalls"));
    ask << method;
    const QDBusMessage reply = QDBusConnection(bus).call(ask);
    QList<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    // a(tav): a time stamp and the arguments of each call
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        list.beginStructure();
        quint64 timestamp = 0;
        list >> timestamp;
        QVariantList args;
        // The av part is read one QDBusVariant at a time, so each argument is stored as its plain
        // value rather than wrapped.
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant value;
            list >> value;
            args.append(value.variant());
        }
        list.endArray();
        list.endStructure();
        calls.append(args);
    }
    list.endArray();
    return calls;
}
