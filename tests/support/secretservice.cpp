#include "secretservice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

const QByteArray KeyringPassword = "tarnpost-test-keyring";
const QString SecretsName = QStringLiteral("org.freedesktop.secrets");

} // namespace

QProcessEnvironment SecretServiceDaemon::EnvironmentFor(const PrivateBus& bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    return environment;
}

QString SecretServiceDaemon::Start(const PrivateBus& bus)
{
    if (!bus.Error().isEmpty())
        return bus.Error();
    if (!m_dir.isValid())
        return QStringLiteral("no folder for the keyring");
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = EnvironmentFor(bus);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.remove(QStringLiteral("DISPLAY")); // no prompts on a screen
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("daemon.log")), QIODevice::Append);
    m_process.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
    if (!m_process.waitForStarted(5000))
        return QStringLiteral("gnome-keyring-daemon does not start (package gnome-keyring): ") +
               m_process.errorString();
    // The login keyring's password, on standard input only.
    m_process.write(KeyringPassword);
    m_process.waitForBytesWritten(5000);
    m_process.closeWriteChannel();
    const QDeadlineTimer deadline(20000);
    while (!bus.HasOwner(SecretsName)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("gnome-keyring-daemon did not come up on the bus");
        QThread::msleep(20);
    }
    return {};
}

void SecretServiceDaemon::Kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

QByteArray SecretServiceDaemon::SecretTool(const PrivateBus& bus, const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(EnvironmentFor(bus));
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    const QByteArray output = tool.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}
