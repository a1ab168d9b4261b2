#pragma once
// Global keys through the XDG desktop portal (org.freedesktop.portal.GlobalShortcuts), where the desktop
// offers it (KDE Plasma and other desktops whose portal has the interface). The program asks for its keys; the
// desktop may let the user confirm or change them and answers with the keys it settled on (keyConfirmed).
// Every call is asynchronous; nothing waits for the desktop but the one look at start-up whether the
// interface is there.

#include "platform/globalshortcuts.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>
#include <memory>

class QDBusArgument;
class QDBusMessage;

class PortalGlobalShortcuts final : public GlobalShortcuts
{
    Q_OBJECT
public:
    // Null when no portal on the bus offers GlobalShortcuts.
    static std::unique_ptr<PortalGlobalShortcuts> Create(const QDBusConnection& bus);

    bool Available() const override { return true; }
    // Asks the desktop for the key; true once asked. The answer comes with keyConfirmed.
    bool Bind(const QString& id, const QString& description, const QString& key) override;

    // A key in Qt's portable text as the portal's preferred trigger ("Ctrl+Alt+A" -> "CTRL+ALT+a"), and a
    // trigger the desktop describes back in Qt's portable text ("" when it cannot be read as a key).
    static QString PreferredTrigger(const QString& key);
    static QString KeyFromTriggerDescription(const QString& description);

private slots:
    // The call was taken (its answer comes with Response), or refused at once.
    void OnAsked() {}
    void OnCallFailed();
    void OnSessionCreated(uint response, const QVariantMap& results);
    void OnBound(uint response, const QVariantMap& results);
    void OnActivated(const QDBusMessage& signal);
    void OnShortcutsChanged(const QDBusMessage& signal);

private:
    explicit PortalGlobalShortcuts(const QDBusConnection& bus);
    // A new request token, and the path its Response will come on; the answer goes to slot.
    QString NextRequest(const char* slot);
    void SendBind();
    void ReportTriggers(const QDBusArgument& shortcuts);

    struct Wanted
    {
        QString description;
        QString key;
    };
    QDBusConnection m_bus;
    QString m_session;
    bool m_creating = false;
    int m_requests = 0;
    QMap<QString, Wanted> m_wanted;
    // ids asked for in the last BindShortcuts: those the answer leaves without a key have none.
    QStringList m_asked;
};
