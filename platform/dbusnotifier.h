#pragma once
// Desktop notifications over D-Bus (org.freedesktop.Notifications). Each notification carries the
// "default" action, so a click on it reaches activated(). With no notification service on the bus nothing
// is shown and nothing waits. The activation token a service sends with a click is handed on, so the window
// the click opens may take the focus.

#include "platform/notifier.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

class DBusNotifier final : public Notifier
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBusNotifier)
public:
    // The bus is injected so that tests can use a private one; the program passes the session bus.
    explicit DBusNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    bool Available() override;
    quint32 Show(const QString& title, const QString& body, const QString& key,
                 const QString& actionText = QString()) override;

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);
    void OnActivationToken(uint id, const QString& token);

private:
    struct Pending
    {
        quint32 handle;
        QString title;
        QString body;
        QString key;
        QString actionText;
    };

    void AskCapabilities();
    void Send(const Pending& notification);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_serviceWatch = nullptr;
    quint32 m_nextHandle = 1;
    // Whether the service reads the body as markup; unknown until its capabilities have come back.
    std::optional<bool> m_bodyMarkup;
    bool m_askingCapabilities = false;
    QList<Pending> m_waiting;
    QHash<uint, QString> m_keyOfId; // service's notification id -> key
    int m_callsInFlight = 0;
    QSet<uint> m_earlyClicks; // clicks on ids not known yet, while calls are in flight
};
