#include "platform/dbusnotifier.h"

#include "platform/activationtoken.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

QDBusMessage NotificationCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

DBusNotifier::DBusNotifier(const QDBusConnection& bus, QObject* parent) : Notifier(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(OnActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                  SLOT(OnActivationToken(uint, QString)));
    m_serviceWatch = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_serviceWatch, &QDBusServiceWatcher::serviceRegistered, this, &Notifier::ServiceStarted);
}

bool DBusNotifier::Available()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    // Both questions go to the bus itself, which answers at once; the service is not started by them.
    if (m_bus.interface()->isServiceRegistered(kService))
        return true;
    const QDBusReply<QStringList> activatable = m_bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kService);
}

quint32 DBusNotifier::Show(const QString& title, const QString& body, const QString& key, const QString& actionText)
{
    if (!Available())
        return 0;
    const Pending notification{m_nextHandle++, title, body, key,
                               actionText.isEmpty() ? QStringLiteral("Öffnen") : actionText};
    if (m_bodyMarkup.has_value()) {
        Send(notification);
    } else {
        m_waiting.append(notification);
        AskCapabilities();
    }
    return notification.handle;
}

void DBusNotifier::AskCapabilities()
{
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(NotificationCall(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        m_askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *call;
        // A service that cannot say is given plain text, which every service shows as it is.
        m_bodyMarkup = reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
        const QList<Pending> waiting = std::exchange(m_waiting, {});
        for (const Pending& notification : waiting)
            Send(notification);
    });
}

void DBusNotifier::Send(const Pending& notification)
{
    // A service that reads markup would swallow "<" and "&" of an address.
    const QString body = m_bodyMarkup.value_or(false) ? notification.body.toHtmlEscaped() : notification.body;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tarnpost"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    QDBusMessage call = NotificationCall(QStringLiteral("Notify"));
    call << QStringLiteral("Tarnpost") << uint(0) << QStringLiteral("tarnpost") << notification.title << body
         << QStringList{kDefaultAction, notification.actionText} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    ++m_callsInFlight;
    const QString key = notification.key;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        --m_callsInFlight;
        const QDBusPendingReply<uint> reply = *done;
        const bool clickedEarly = reply.isValid() && m_earlyClicks.remove(reply.value());
        if (m_callsInFlight == 0)
            m_earlyClicks.clear();
        if (!reply.isValid())
            return;
        m_keyOfId.insert(reply.value(), key);
        if (clickedEarly)
            emit Activated(key);
    });
}

void DBusNotifier::OnActionInvoked(uint id, const QString& action)
{
    if (action != kDefaultAction)
        return;
    const auto it = m_keyOfId.constFind(id);
    if (it != m_keyOfId.constEnd()) {
        emit Activated(*it);
        return;
    }
    // Replies and signals reach us on separate paths, so a click may come before the id it is for. Kept only
    // while a notification is on its way; clicks on other programs' notifications end up here too.
    if (m_callsInFlight > 0)
        m_earlyClicks.insert(id);
}

void DBusNotifier::OnActivationToken(uint id, const QString& token)
{
    // Sent just before ActionInvoked: the window the click leads to may take the focus with it. Only for
    // notifications of ours; other programs' tokens are theirs.
    if (m_keyOfId.contains(id))
        HandOverActivationToken(token);
}

void DBusNotifier::OnClosed(uint id, uint)
{
    m_keyOfId.remove(id);
}
