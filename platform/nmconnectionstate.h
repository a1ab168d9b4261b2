#pragma once
// Connection state and dial-up from NetworkManager over D-Bus. Every question goes out asynchronously and
// is answered on the window's thread; only the hang-up at shutdown waits, briefly and bounded.
// - Connected: NetworkManager's overall state reaches a site at least (a captive portal, or a network that
//   reaches the internet only through a proxy), or NetworkManager itself does not know.
// - Modem connection: a dial-up profile (mobile broadband, PPPoE, Bluetooth DUN) that the user may
//   activate; chooseDialUpProfile() picks the one a dial brings up, and the report names it.
// - Dial: activate that profile and answer once it is up or has failed, at the latest after the dial
//   time-out; a connection that comes up after the dial was given up is taken down again.
// - Hang up: deactivate the active connection this object brought up, only while it is still up.
// Without NetworkManager on the bus (another network manager, a container, no system bus at all) the
// machine counts as connected without a modem, and nothing is dialled. A NetworkManager that does not
// answer within the answer time-out counts as not connected, with no dial-up profile known. NetworkManager
// is never started on demand, and nothing is asked of the bus before the first question.

#include "platform/connectionstate.h"
#include "platform/dialupprofile.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <chrono>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

class NmConnectionState final : public QObject, public ConnectionState
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NmConnectionState)
public:
    static constexpr std::chrono::seconds DefaultDialTimeout{60};
    static constexpr std::chrono::seconds DefaultAnswerTimeout{5};
    // bus: the system bus in the program; tests hand in a private bus. answerTimeout bounds a whole
    // queryConnection(), dialTimeout a dial.
    explicit NmConnectionState(const QDBusConnection& bus, std::chrono::milliseconds dialTimeout = DefaultDialTimeout,
                               std::chrono::milliseconds answerTimeout = DefaultAnswerTimeout,
                               QObject* parent = nullptr);
    // A dial still in progress is given up.
    ~NmConnectionState() override;

    void QueryConnection(ReportAnswer answer) override;
    void Dial(const QString& handle, DialAnswer answer) override;
    void CancelDial() override;
    bool IsDialledConnectionUp() override;
    void HangUp() override;

    bool IsDialling() const { return m_dialling; }
    // The object path of the active connection the last successful dial brought up; empty when none.
    QString DialledConnection() const { return m_dialledPath; }

private slots:
    void OnActivateReply(QDBusPendingCallWatcher* call);
    void OnActiveStateChanged(uint state, uint reason);

private:
    class Query;
    enum class DialOutcome
    {
        Activated,
        Failed,
        GivenUp,
        Cancelled
    };

    // Sends a call and hands its reply (or error) to then() on this thread, unless context is gone first.
    void Send(const QDBusMessage& call, int timeoutMs, QObject* context,
              std::function<void(const QDBusMessage&)> then) const;
    void ListProfiles(Query* query);
    void FinishQuery(Query* query, const ConnectionReport& report);
    void ApplyActiveState(uint state);
    void EndDial(DialOutcome outcome);
    // Asks NetworkManager to take down an active connection; waits for it (bounded) only when the program
    // may end right after.
    void Deactivate(const QString& service, const QString& activePath, bool wait) const;

    QDBusConnection m_bus;
    std::chrono::milliseconds m_dialTimeout;
    std::chrono::milliseconds m_answerTimeout;

    // The dial in progress: its answer, the time-out, the activation call until it answers, then the
    // active connection and NetworkManager's unique bus name. m_dialSerial tells a dial's late answers from
    // the next dial's.
    bool m_dialling = false;
    quint64 m_dialSerial = 0;
    DialAnswer m_dialAnswer;
    QTimer m_dialTimer;
    QPointer<QDBusServiceWatcher> m_serviceWatcher;
    QDBusPendingCallWatcher* m_activateCall = nullptr;
    QString m_activePath;
    QString m_activeOwner;

    // What the last successful dial brought up. Asked of the same NetworkManager that brought it up: after a
    // restart an equal path may name another connection.
    QString m_dialledPath;
    QString m_dialledOwner;
};
