#include "platform/nmconnectionstate.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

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
constexpr uint StateConnectedSite = 60;
// The state of an active connection (NMActiveConnectionState).
constexpr uint ActiveActivated = 2;
constexpr uint ActiveDeactivating = 3;

// The activation may wait for an authorisation dialog; an answer after the dial was given up still comes
// in, so that the connection it brought up can be taken down again.
constexpr int ActivateCallTimeoutMs = 10 * 60 * 1000;
// What the program waits at most for an answer when it ends.
constexpr int ShutdownCallTimeoutMs = 2000;

QString CurrentUserName()
{
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QDBusMessage MethodCall(const QString& service, const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A NetworkManager that is not running is not started for a question: the bus answers at once instead.
    message.setAutoStartService(false);
    return message;
}

QDBusMessage PropertyCall(const QString& service, const QString& path, const QString& interface, const QString& name)
{
    return MethodCall(service, path, PropertiesInterface, QStringLiteral("Get"), {interface, name});
}

bool IsReply(const QDBusMessage& message)
{
    return message.type() == QDBusMessage::ReplyMessage && !message.arguments().isEmpty();
}

// The bus says that nobody owns the name (or there is no bus): NetworkManager does not run.
bool IsAbsent(const QDBusMessage& message)
{
    if (message.type() != QDBusMessage::ErrorMessage)
        return false;
    const QDBusError error(message);
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected ||
           error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner";
}

QVariant PropertyValue(const QDBusMessage& reply)
{
    if (!IsReply(reply))
        return {};
    return qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

QVariant ObjectPath(const QString& path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

const ConnectionReport Connected{};
const ConnectionReport NotConnected{false, {}, {}};

} // namespace

// One queryConnection() in progress: its answer, and what the profiles have told so far. Its replies and
// its time-out go with it.
class NmConnectionState::Query : public QObject
{
public:
    Query(ReportAnswer answer, QObject* parent) : QObject(parent), answer(std::move(answer)) {}
    ReportAnswer answer;
    bool answered = false;
    qsizetype settingsPending = 0;
    QList<DialUpProfile> profiles;
};

NmConnectionState::NmConnectionState(const QDBusConnection& bus, std::chrono::milliseconds dialTimeout,
                                     std::chrono::milliseconds answerTimeout, QObject* parent)
    : QObject(parent), m_bus(bus), m_dialTimeout(dialTimeout), m_answerTimeout(answerTimeout)
{
    m_dialTimer.setSingleShot(true);
    connect(&m_dialTimer, &QTimer::timeout, this, [this] { EndDial(DialOutcome::GivenUp); });
}

NmConnectionState::~NmConnectionState()
{
    CancelDial();
}

void NmConnectionState::Send(const QDBusMessage& call, int timeoutMs, QObject* context,
                             std::function<void(const QDBusMessage&)> then) const
{
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), context);
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->reply());
    });
}

void NmConnectionState::QueryConnection(ReportAnswer answer)
{
    if (!m_bus.isConnected()) {
        answer(Connected);
        return;
    }
    auto* query = new Query(std::move(answer), this);
    const int timeoutMs = int(m_answerTimeout.count());
    // No answer in time: not connected, and no dial-up profile known, so nothing can be dialled.
    QTimer::singleShot(m_answerTimeout, query, [this, query] { FinishQuery(query, NotConnected); });
    Send(PropertyCall(Service, ManagerPath, ManagerInterface, QStringLiteral("State")), timeoutMs, query,
         [this, query](const QDBusMessage& reply) {
             if (IsAbsent(reply))
                 return FinishQuery(query, Connected);
             const QVariant state = PropertyValue(reply);
             if (!state.isValid())
                 return FinishQuery(query, NotConnected);
             // While NetworkManager itself does not know, nothing is dialled.
             if (state.toUInt() == StateUnknown || state.toUInt() >= StateConnectedSite)
                 return FinishQuery(query, Connected);
             ListProfiles(query);
         });
}

void NmConnectionState::ListProfiles(Query* query)
{
    const int timeoutMs = int(m_answerTimeout.count());
    Send(MethodCall(Service, SettingsPath, SettingsInterface, QStringLiteral("ListConnections"), {}), timeoutMs, query,
         [this, query, timeoutMs](const QDBusMessage& listed) {
             if (!IsReply(listed))
                 return FinishQuery(query, NotConnected);
             const auto paths = qdbus_cast<QList<QDBusObjectPath>>(listed.arguments().constFirst());
             if (paths.isEmpty())
                 return FinishQuery(query, NotConnected);
             query->settingsPending = paths.size();
             for (const QDBusObjectPath& path : paths) {
                 Send(MethodCall(Service, path.path(), ProfileInterface, QStringLiteral("GetSettings"), {}), timeoutMs,
                      query, [this, query, path = path.path()](const QDBusMessage& settings) {
                          if (IsReply(settings)) {
                              query->profiles.append(DialUpProfileFromSettings(
                                  path, qdbus_cast<ProfileSettings>(settings.arguments().constFirst())));
                          }
                          if (--query->settingsPending > 0)
                              return;
                          ConnectionReport report = NotConnected;
                          if (const auto chosen = ChooseDialUpProfile(query->profiles, CurrentUserName())) {
                              report.dialUpName = chosen->name;
                              report.dialUpHandle = chosen->path;
                          }
                          FinishQuery(query, report);
                      });
             }
         });
}

void NmConnectionState::FinishQuery(Query* query, const ConnectionReport& report)
{
    if (query->answered)
        return;
    query->answered = true;
    // Later replies and the time-out go with the query; the answer may open a dialog, so it runs last.
    const ReportAnswer answer = std::move(query->answer);
    query->deleteLater();
    answer(report);
}

void NmConnectionState::Dial(const QString& handle, DialAnswer answer)
{
    if (m_dialling || handle.isEmpty() || !m_bus.isConnected()) {
        answer(false);
        return;
    }
    m_dialling = true;
    ++m_dialSerial;
    m_dialAnswer = std::move(answer);
    m_activePath.clear();
    m_activeOwner.clear();
    m_serviceWatcher = new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { EndDial(DialOutcome::Failed); });

    // No device and no specific object: NetworkManager takes the device the profile fits.
    const QDBusMessage activate =
        MethodCall(Service, ManagerPath, ManagerInterface, QStringLiteral("ActivateConnection"),
                   {ObjectPath(handle), ObjectPath(QStringLiteral("/")), ObjectPath(QStringLiteral("/"))});
    m_activateCall = new QDBusPendingCallWatcher(m_bus.asyncCall(activate, ActivateCallTimeoutMs), this);
    connect(m_activateCall, &QDBusPendingCallWatcher::finished, this, &NmConnectionState::OnActivateReply);
    m_dialTimer.start(m_dialTimeout);
}

void NmConnectionState::CancelDial()
{
    EndDial(DialOutcome::Cancelled);
}

bool NmConnectionState::IsDialledConnectionUp()
{
    if (m_dialledPath.isEmpty() || !m_bus.isConnected())
        return false;
    // Asked of the NetworkManager that brought it up: gone with it when it stopped. Only at shutdown, so the
    // answer is waited for, briefly.
    const QDBusMessage reply =
        m_bus.call(PropertyCall(m_dialledOwner, m_dialledPath, ActiveInterface, QStringLiteral("State")), QDBus::Block,
                   ShutdownCallTimeoutMs);
    const QVariant state = PropertyValue(reply);
    return state.isValid() && state.toUInt() == ActiveActivated;
}

void NmConnectionState::HangUp()
{
    if (IsDialledConnectionUp())
        Deactivate(m_dialledOwner, m_dialledPath, true);
    m_dialledPath.clear();
    m_dialledOwner.clear();
}

void NmConnectionState::OnActivateReply(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const bool current = m_dialling && call == m_activateCall;
    if (current)
        m_activateCall = nullptr;
    const QDBusMessage reply = call->reply();
    if (!IsReply(reply)) {
        if (current)
            EndDial(DialOutcome::Failed);
        return;
    }
    const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (!current) {
        // A dial that was given up has come through after all; nobody would hang it up.
        Deactivate(reply.service(), path, false);
        return;
    }
    m_activePath = path;
    m_activeOwner = reply.service();
    m_bus.connect(m_activeOwner, m_activePath, ActiveInterface, QStringLiteral("StateChanged"), this,
                  SLOT(OnActiveStateChanged(uint, uint)));
    // Asked after the signal is subscribed, so that no change in between is missed.
    const quint64 serial = m_dialSerial;
    Send(PropertyCall(m_activeOwner, m_activePath, ActiveInterface, QStringLiteral("State")),
         int(m_answerTimeout.count()), this, [this, serial](const QDBusMessage& stateReply) {
             if (!m_dialling || serial != m_dialSerial)
                 return;
             const QVariant state = PropertyValue(stateReply);
             // The active connection is gone already: the activation failed at once.
             if (!state.isValid())
                 return EndDial(DialOutcome::Failed);
             ApplyActiveState(state.toUInt());
         });
}

void NmConnectionState::OnActiveStateChanged(uint state, uint /*reason*/)
{
    ApplyActiveState(state);
}

void NmConnectionState::ApplyActiveState(uint state)
{
    if (state == ActiveActivated)
        EndDial(DialOutcome::Activated);
    else if (state >= ActiveDeactivating)
        EndDial(DialOutcome::Failed);
}

void NmConnectionState::EndDial(DialOutcome outcome)
{
    if (!m_dialling)
        return;
    m_dialling = false;
    m_dialTimer.stop();
    // The watcher may be the sender of the signal that ends the dial.
    if (m_serviceWatcher)
        m_serviceWatcher->deleteLater();
    // Without an answer yet the activation call stays: onActivateReply() takes down what it brings up after all.
    m_activateCall = nullptr;
    if (!m_activePath.isEmpty()) {
        m_bus.disconnect(m_activeOwner, m_activePath, ActiveInterface, QStringLiteral("StateChanged"), this,
                         SLOT(OnActiveStateChanged(uint, uint)));
    }
    if (outcome == DialOutcome::Activated) {
        m_dialledPath = m_activePath;
        m_dialledOwner = m_activeOwner;
    } else if (outcome != DialOutcome::Failed && !m_activePath.isEmpty()) {
        // Given up: a connection that comes up now would stay up unasked, so the activation is withdrawn.
        Deactivate(m_activeOwner, m_activePath, outcome == DialOutcome::Cancelled);
    }
    const DialAnswer answer = std::exchange(m_dialAnswer, nullptr);
    if (answer && outcome != DialOutcome::Cancelled)
        answer(outcome == DialOutcome::Activated);
}

void NmConnectionState::Deactivate(const QString& service, const QString& activePath, bool wait) const
{
    // The answer does not matter: a connection that is down already is down.
    const QDBusMessage message = MethodCall(service, ManagerPath, ManagerInterface,
                                            QStringLiteral("DeactivateConnection"), {ObjectPath(activePath)});
    if (wait)
        m_bus.call(message, QDBus::Block, ShutdownCallTimeoutMs);
    else
        m_bus.send(message);
}
