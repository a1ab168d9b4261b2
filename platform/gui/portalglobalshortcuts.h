#pragma once
// Global keys through the XDG desktop portal (org.freedesktop.portal.GlobalShortcuts), where the desktop
// offers it (KDE Plasma, GNOME from 48 and other desktops whose portal has the interface).
//
// One session per run, made once the keys of the start are known. The keys go with CreateSession (Plasma
// 5.27 takes them only from there; later portals ignore the option), ListShortcuts then tells what the
// desktop holds. BindShortcuts, which may show the user a dialog (or System Settings on Plasma), is sent only
// for keys asked for with Bind that the desktop does not hold already; keys taken up with Restore are never
// asked for again. Every call is asynchronous; nothing waits for the desktop but the one look at start-up
// whether the interface is there.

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
    // Asks the desktop for the key unless it holds it already; true once asked. The answer comes with
    // KeyConfirmed and KeyAnswered.
    bool Bind(const QString& id, const QString& description, const QString& key) override;
    // Sends the key with the session, never asks for it.
    bool Restore(const QString& id, const QString& description, const QString& key) override;

    // A key in Qt's portable text as the portal's preferred trigger ("Ctrl+Alt+A" -> "CTRL+ALT+a"), and a
    // trigger the desktop describes back in Qt's portable text ("" when it cannot be read as a key).
    static QString PreferredTrigger(const QString& key);
    static QString KeyFromTriggerDescription(const QString& description);
    // The key a desktop's trigger description names for a shortcut asked for with key asked: the asked key
    // when it is among the keys described (a desktop may hold several, "Ctrl+Alt+A, Meta+A"), else the first
    // key described, else the description itself in the desktop's words; "" for no key.
    static QString ConfirmedKey(const QString& description, const QString& asked);

private slots:
    // The call was taken (its answer comes with Response), or refused at once.
    void OnAsked() {}
    void OnCallFailed();
    void OnSessionCreated(uint response, const QVariantMap& results);
    void OnListed(uint response, const QVariantMap& results);
    void OnBound(uint response, const QVariantMap& results);
    void OnActivated(const QDBusMessage& signal);
    void OnShortcutsChanged(const QDBusMessage& signal);

private:
    enum class Step
    {
        Idle,     // no call under way
        Creating, // CreateSession
        Listing,  // ListShortcuts
        Binding,  // BindShortcuts
    };
    struct Wanted
    {
        QString description;
        QString key;
    };

    explicit PortalGlobalShortcuts(const QDBusConnection& bus);
    void Want(const QString& id, const QString& description, const QString& key);
    // Runs the next step once the calls of this turn of the event loop are in.
    void Schedule();
    void Next();
    // A new request token, and the path its Response will come on; the answer goes to slot.
    QString NextRequest(const char* slot);
    QVariant WantedShortcuts() const;
    void SendBind();
    // Takes the desktop's list of shortcuts as what it holds and reports it.
    void TakeList(const QDBusArgument& shortcuts);
    void ReportHeld();
    void FinishAsking(bool answered);

    QDBusConnection m_bus;
    QString m_session;
    Step m_step = Step::Idle;
    bool m_scheduled = false;
    bool m_refused = false; // the portal refused the session: no key can work in this run
    int m_requests = 0;
    QMap<QString, Wanted> m_wanted;
    // id -> key asked for with Bind and not yet sent; the ones sent with the BindShortcuts under way.
    QMap<QString, QString> m_toAsk;
    QMap<QString, QString> m_asking;
    // id -> the key the desktop holds, as ConfirmedKey gives it.
    QMap<QString, QString> m_held;
};
