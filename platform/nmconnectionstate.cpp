#include "platform/nmconnectionstate.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString SettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString ProfileInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString ActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// NetworkManager's overall state (NMState).
constexpr uint StateUnknown = 0;
constexpr uint StateConnectedGlobal = 70;
// The state of an active connection (NMActiveConnectionState).
constexpr uint ActiveActivated = 2;
constexpr uint ActiveDeactivating = 3;

// NetworkManager answers at once; one that hangs must not hold the window for long.
constexpr int CallTimeoutMs = 5000;
// The activation may wait for an authorisation dialog; an answer after the dial was given up still comes
// in, so that the connection it brought up can be taken down again.
constexpr int ActivateCallTimeoutMs = 10 * 60 * 1000;

QString currentUserName()
{
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

bool isReply(const QDBusMessage& message)
{
    return message.type() == QDBusMessage::ReplyMessage && !message.arguments().isEmpty();
}

QVariant objectPath(const QString& path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

} // namespace

NmConnectionState::NmConnectionState(const QDBusConnection& bus, std::chrono::milliseconds dialTimeout, QObject* parent)
    : QObject(parent), m_bus(bus), m_dialTimeout(dialTimeout)
{
}

NmConnectionState::~NmConnectionState() = default;

bool NmConnectionState::isInternetConnected()
{
    if (!networkManagerPresent())
        return true;
    const QVariant state = property(Service, ManagerPath, ManagerInterface, QStringLiteral("State"));
    // No answer counts as without NetworkManager; while NetworkManager itself does not know, nothing is dialled.
    if (!state.isValid())
        return true;
    return state.toUInt() == StateUnknown || state.toUInt() >= StateConnectedGlobal;
}

bool NmConnectionState::isModemConnection()
{
    return networkManagerPresent() && chooseProfile().has_value();
}

bool NmConnectionState::autodial()
{
    if (m_dialling || !networkManagerPresent())
        return false;
    const std::optional<DialUpProfile> profile = chooseProfile();
    if (!profile)
        return false;

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, this, [this] { endDial(DialOutcome::TimedOut); });
    QDBusServiceWatcher watcher(Service, m_bus, QDBusServiceWatcher::WatchForUnregistration);
    connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { endDial(DialOutcome::Failed); });

    m_dialling = true;
    m_dialLoop = &loop;
    m_outcome = DialOutcome::Pending;
    m_activePath.clear();
    m_activeOwner.clear();

    QDBusMessage activate =
        QDBusMessage::createMethodCall(Service, ManagerPath, ManagerInterface, QStringLiteral("ActivateConnection"));
    // No device and no specific object: NetworkManager takes the device the profile fits.
    activate.setArguments(
        {objectPath(profile->path), objectPath(QStringLiteral("/")), objectPath(QStringLiteral("/"))});
    m_activateCall = new QDBusPendingCallWatcher(m_bus.asyncCall(activate, ActivateCallTimeoutMs), this);
    connect(m_activateCall, &QDBusPendingCallWatcher::finished, this, &NmConnectionState::onActivateReply);
    timeout.start(m_dialTimeout);
    loop.exec();

    m_dialLoop = nullptr;
    m_dialling = false;
    // Without an answer yet the call stays: onActivateReply() takes down what it brings up after all.
    m_activateCall = nullptr;
    if (!m_activePath.isEmpty()) {
        m_bus.disconnect(m_activeOwner, m_activePath, ActiveInterface, QStringLiteral("StateChanged"), this,
                         SLOT(onActiveStateChanged(uint, uint)));
    }
    if (m_outcome == DialOutcome::Activated) {
        m_dialledPath = m_activePath;
        m_dialledOwner = m_activeOwner;
        return true;
    }
    // Given up (time-out, or the application quit the loop): a connection that comes up now would stay up
    // unasked, so the activation is withdrawn.
    if (m_outcome != DialOutcome::Failed && !m_activePath.isEmpty())
        deactivate(m_activeOwner, m_activePath);
    return false;
}

bool NmConnectionState::isDialledConnectionUp()
{
    if (m_dialledPath.isEmpty() || !m_bus.isConnected())
        return false;
    // Asked of the NetworkManager that brought it up: gone with it when it stopped.
    const QVariant state = property(m_dialledOwner, m_dialledPath, ActiveInterface, QStringLiteral("State"));
    return state.isValid() && state.toUInt() == ActiveActivated;
}

void NmConnectionState::hangUp()
{
    if (isDialledConnectionUp())
        deactivate(m_dialledOwner, m_dialledPath);
    m_dialledPath.clear();
    m_dialledOwner.clear();
}

void NmConnectionState::onActivateReply(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const bool current = m_dialling && call == m_activateCall;
    if (current)
        m_activateCall = nullptr;
    const QDBusMessage reply = call->reply();
    if (!isReply(reply)) {
        if (current)
            endDial(DialOutcome::Failed);
        return;
    }
    const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (!current) {
        // A dial that was given up has come through after all; nobody would hang it up.
        deactivate(reply.service(), path);
        return;
    }
    m_activePath = path;
    m_activeOwner = reply.service();
    m_bus.connect(m_activeOwner, m_activePath, ActiveInterface, QStringLiteral("StateChanged"), this,
                  SLOT(onActiveStateChanged(uint, uint)));
    // Asked after the signal is subscribed, so that no change in between is missed.
    const QVariant state = property(m_activeOwner, m_activePath, ActiveInterface, QStringLiteral("State"));
    if (!state.isValid()) {
        // The active connection is gone already: the activation failed at once.
        endDial(DialOutcome::Failed);
        return;
    }
    applyActiveState(state.toUInt());
}

void NmConnectionState::onActiveStateChanged(uint state, uint /*reason*/)
{
    applyActiveState(state);
}

void NmConnectionState::applyActiveState(uint state)
{
    if (state == ActiveActivated)
        endDial(DialOutcome::Activated);
    else if (state >= ActiveDeactivating)
        endDial(DialOutcome::Failed);
}

void NmConnectionState::endDial(DialOutcome outcome)
{
    if (!m_dialling || m_outcome != DialOutcome::Pending)
        return;
    m_outcome = outcome;
    if (m_dialLoop)
        m_dialLoop->quit();
}

bool NmConnectionState::networkManagerPresent() const
{
    // The bus daemon answers this itself, at once; NetworkManager is never started for it.
    if (!m_bus.isConnected())
        return false;
    const QDBusConnectionInterface* daemon = m_bus.interface();
    return daemon && daemon->isServiceRegistered(Service).value();
}

std::optional<DialUpProfile> NmConnectionState::chooseProfile() const
{
    const QDBusMessage listed = call(Service, SettingsPath, SettingsInterface, QStringLiteral("ListConnections"), {});
    if (!isReply(listed))
        return std::nullopt;
    QList<DialUpProfile> profiles;
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(listed.arguments().constFirst())) {
        const QDBusMessage settings = call(Service, path.path(), ProfileInterface, QStringLiteral("GetSettings"), {});
        if (isReply(settings)) {
            profiles.append(
                dialUpProfileFromSettings(path.path(), qdbus_cast<ProfileSettings>(settings.arguments().constFirst())));
        }
    }
    return chooseDialUpProfile(profiles, currentUserName());
}

QDBusMessage NmConnectionState::call(const QString& service, const QString& path, const QString& interface,
                                     const QString& method, const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, CallTimeoutMs);
}

QVariant NmConnectionState::property(const QString& service, const QString& path, const QString& interface,
                                     const QString& name) const
{
    const QDBusMessage reply = call(service, path, PropertiesInterface, QStringLiteral("Get"), {interface, name});
    if (!isReply(reply))
        return {};
    return qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

void NmConnectionState::deactivate(const QString& service, const QString& activePath) const
{
    // The answer does not matter: a connection that is down already is down.
    call(service, ManagerPath, ManagerInterface, QStringLiteral("DeactivateConnection"), {objectPath(activePath)});
}
