/*
 * Runs gnome-keyring-daemon's secrets component with a throwaway home and runtime folder, unlocks
 * the login keyring with a password fed on standard input, and waits until org.freedesktop.secrets
 * is owned on the given bus. PromptingDesktop supplies a bus on which prompts can appear: an Xvfb
 * display plus a dbus-daemon whose service folder holds copies of gcr's prompter service files.
 * xdotool finds the unlock prompt's window and dismisses it. PromptingDesktop::Start must run
 * before SecretServiceDaemon::Start(desktop), because that overload reads the desktop's bus
 * address and display. SecretTool runs secret-tool against a bus and returns its output.
 */
#include "secretservice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

// Written to the daemon's standard input for --unlock, which unlocks the login keyring with it.
const QByteArray KeyringPassword = "tarnpost-test-keyring";
const QString SecretsName = QStringLiteral("org.freedesktop.secrets");

} // namespace

// Only the session bus is switched; HOME and the XDG folders stay the caller's own, unlike the
// daemon's.
QProcessEnvironment SecretServiceDaemon::EnvironmentFor(const PrivateBus& bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    return environment;
}

QString SecretServiceDaemon::Start(const PrivateBus& bus)
{
    // The private bus has no display, so this daemon can show no prompt.
    if (!bus.Error().isEmpty())
        return bus.Error();
    return Start(bus.Address(), QString());
}

QString SecretServiceDaemon::Start(const PromptingDesktop& desktop)
{
    return Start(desktop.BusAddress(), desktop.Display());
}

QString SecretServiceDaemon::Start(const QString& busAddress, const QString& display)
{
    if (!m_dir.isValid())
        return QStringLiteral("no folder for the keyring");
    // Both folders sit in the object's temporary folder, so each daemon has its own keyrings and
    // sockets.
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    // Owner-only (0700), as the XDG base directory rules require of a runtime folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    if (display.isEmpty())
        environment.remove(QStringLiteral("DISPLAY")); // no prompts on a screen
    else
        environment.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // The log is appended across restarts of the same object and quoted when the daemon does not
    // come up.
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
    // Closing standard input marks the end of the password.
    m_process.closeWriteChannel();
    // Unique per object, so this watch neither reuses nor disconnects the test's own connection to
    // the same bus.
    const QString connectionName = QStringLiteral("keyring-watch-") + QString::number(quintptr(this));
    bool up = false;
    {
        // Scoped so that the handle is gone before disconnectFromBus releases the named
        // connection.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName);
        const QDeadlineTimer deadline(20000);
        // Polls every 20 ms for up to 20 s and stops early once the daemon has exited.
        while (!(up = bus.interface() && bus.interface()->isServiceRegistered(SecretsName).value())) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                break;
            QThread::msleep(20);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    if (up)
        return {};
    QFile log(m_dir.filePath(QStringLiteral("daemon.log")));
    log.open(QIODevice::ReadOnly);
    return QStringLiteral("gnome-keyring-daemon did not come up on the bus %1: %2")
        .arg(busAddress, QString::fromLocal8Bit(log.readAll()));
}

// Calls the Secret Service Lock method on the login collection with a 20 s timeout; true for any
// normal reply.
bool SecretServiceDaemon::LockLoginKeyring(const QString& busAddress) const
{
    const QString connectionName = QStringLiteral("keyring-lock-") + QString::number(quintptr(this));
    bool locked = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName);
        QDBusMessage call =
            QDBusMessage::createMethodCall(SecretsName, QStringLiteral("/org/freedesktop/secrets"),
                                           QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        call << QVariant::fromValue(
            QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
        locked = bus.call(call, QDBus::Block, 20000).type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return locked;
}

// The session bus of the desktop: gcr's prompter is started on demand from the service files the gcr package
// installs, with this bus's environment (the display, and the C locale for the prompt's English title).
PromptingDesktop::~PromptingDesktop()
{
    StopProcess(m_bus);
    StopProcess(m_x);
}

QString PromptingDesktop::Start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no folder for the desktop");
    // A display number of its own: -displayfd lets the server pick a free one and tell it. -noreset: by
    // default the server resets when its last client leaves and refuses connections meanwhile, which a
    // program started right after another one ended would meet.
    m_x.setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1 makes Xvfb write the display number it chose to its stdout, read below as one
    // line.
    m_x.start(QStringLiteral("Xvfb"),
              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
               QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
               QStringLiteral("-noreset")});
    if (!m_x.waitForStarted(5000))
        return QStringLiteral("Xvfb does not start (package xvfb)");
    // Each wait lasts up to 20 s; an empty line after a timeout fails the start.
    while (!m_x.canReadLine() && m_x.waitForReadyRead(20000)) {
    }
    const QString number = QString::fromLatin1(m_x.readLine()).trimmed();
    if (number.isEmpty())
        return QStringLiteral("Xvfb gave no display number");
    // For example, "99" becomes ":99".
    m_display = u':' + number;

    const QString services = m_dir.filePath(QStringLiteral("services"));
    QDir().mkpath(services);
    // Only the two prompter services are copied, so nothing else can be started on demand on this
    // bus; a missing file fails the start.
    for (const char* name : {"org.gnome.keyring.SystemPrompter.service", "org.gnome.keyring.PrivatePrompter.service"}) {
        const QString source = QStringLiteral("/usr/share/dbus-1/services/") + QLatin1String(name);
        if (!QFile::copy(source, services + u'/' + QLatin1String(name)))
            return QStringLiteral("gcr's prompter is missing (package gcr): ") + source;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the configuration of the bus");
    // The private bus's configuration plus a servicedir, which makes activation from the copied
    // files possible.
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                              "<servicedir>%2</servicedir><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                              "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(m_dir.path(), services)
                   .toUtf8());
    file.close();
    // Services activated by this daemon inherit its environment; WAYLAND_DISPLAY is removed so
    // that the prompter uses the X display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_bus.setProcessEnvironment(environment);
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000))
        return QStringLiteral("dbus-daemon does not start (package dbus-daemon)");
    while (!m_bus.canReadLine() && m_bus.waitForReadyRead(5000)) {
    }
    m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    // Empty on success, as for the other Start methods.
    return m_busAddress.isEmpty() ? QStringLiteral("dbus-daemon gave no address") : QString();
}

QString PromptingDesktop::Xdotool(const QStringList& arguments) const
{
    // Returns xdotool's trimmed stdout; a run longer than 10 s is stopped, and whatever output it
    // produced is still returned.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000))
        StopProcess(tool);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QStringList PromptingDesktop::Prompts() const
{
    // Window ids of visible windows whose title is exactly the prompt's English title, one per
    // line; the C locale of the bus keeps that title in English.
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^Unlock Login Keyring$")})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString PromptingDesktop::WaitForPrompt(int timeoutMs) const
{
    // The do-while checks at least once, even for a zero timeout; each round processes pending
    // events for up to 100 ms, then sleeps 50 ms.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QStringList prompts = Prompts();
        if (!prompts.isEmpty())
            return prompts.first();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return {};
}

bool PromptingDesktop::Cancel() const
{
    if (Prompts().isEmpty())
        return false;
    // Without a window argument, xdotool sends the key to the focused window; true says only that
    // a prompt was found, not that it closed.
    Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    return true;
}

void SecretServiceDaemon::Kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGKILL at once, with no polite stop as in StopProcess, then a wait of up to 5 s.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QByteArray SecretServiceDaemon::SecretTool(const PrivateBus& bus, const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(EnvironmentFor(bus));
    // Error text is merged into the result, so messages a successful run prints on stderr become
    // part of the returned output.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    const QByteArray output = tool.readAllStandardOutput();
    // A successful empty output is returned as a non-null empty array, so a caller can tell it
    // apart from a failure, which returns a null array.
    return output.isNull() ? QByteArray("") : output;
}
