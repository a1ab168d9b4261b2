#pragma once
// Connection state and dial-up from NetworkManager over D-Bus.
// - Connected: NetworkManager's overall state is global connectivity (or unknown to NetworkManager itself).
// - Modem connection: a dial-up profile (mobile broadband, PPPoE, Bluetooth DUN) that the user may
//   activate; chooseDialUpProfile() picks the one a dial brings up.
// - Dial: activate that profile and wait until it is up or has failed, at most the dial time-out. Window
//   events are processed meanwhile; isDialling() keeps commands out.
// - Hang up: deactivate the active connection this object brought up, only while it is still up.
// Without NetworkManager on the bus (another network manager, a container, no system bus at all) the
// machine counts as connected without a modem, and nothing is dialled. Nothing is asked of the bus before
// the first question.

#include "platform/connectionstate.h"
#include "platform/dialupprofile.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QEventLoop;

class NmConnectionState final : public QObject, public ConnectionState
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NmConnectionState)
public:
    // bus: the system bus in the program; tests hand in a private bus.
    explicit NmConnectionState(const QDBusConnection& bus,
                               std::chrono::milliseconds dialTimeout = std::chrono::seconds(60),
                               QObject* parent = nullptr);
    ~NmConnectionState() override;

    bool isInternetConnected() override;
    bool isModemConnection() override;
    bool autodial() override;
    bool isDialling() const override { return m_dialling; }
    bool isDialledConnectionUp() override;
    void hangUp() override;

    // The object path of the active connection the last successful dial brought up; empty when none.
    QString dialledConnection() const { return m_dialledPath; }

private slots:
    void onActivateReply(QDBusPendingCallWatcher* call);
    void onActiveStateChanged(uint state, uint reason);

private:
    enum class DialOutcome
    {
        Pending,
        Activated,
        Failed,
        TimedOut
    };

    bool networkManagerPresent() const;
    std::optional<DialUpProfile> chooseProfile() const;
    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) const;
    QVariant property(const QString& service, const QString& path, const QString& interface, const QString& name) const;
    void applyActiveState(uint state);
    void endDial(DialOutcome outcome);
    void deactivate(const QString& service, const QString& activePath) const;

    QDBusConnection m_bus;
    std::chrono::milliseconds m_dialTimeout;

    // The dial in progress: its event loop, the activation call until it answers, the active connection and
    // NetworkManager's unique bus name once it has answered.
    bool m_dialling = false;
    QEventLoop* m_dialLoop = nullptr;
    QDBusPendingCallWatcher* m_activateCall = nullptr;
    QString m_activePath;
    QString m_activeOwner;
    DialOutcome m_outcome = DialOutcome::Pending;

    // What the last successful dial brought up. Asked of the same NetworkManager that brought it up: after a
    // restart an equal path may name another connection.
    QString m_dialledPath;
    QString m_dialledOwner;
};
