#pragma once
// The connection check before the service pages, with a dial-up only after the user agreed to it; the check
// before the menu list, which never dials; and the offer to hang up a connection the program dialled
// itself. The desktop answers later: the window goes on meanwhile, and the busy check refuses commands with
// a text that says what is going on.

#include <QObject>
#include <QString>
#include <functional>

class ConnectionState;
class Dialogs;
struct ConnectionReport;

class ConnectionCheck final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionCheck)
public:
    ConnectionCheck(ConnectionState& connection, Dialogs& dialogs, QObject* parent = nullptr);
    ~ConnectionCheck() override;

    // Answers true when the program may go on to the service: connected; or not a modem connection (a
    // missing connection then shows as a transfer error); or dialled after the user agreed. Answers false after the message "Abbruch, da keine Verbindung ins Internet!" when the user
    // declined the dial or it failed. One check at a time: callers run the busy check first.
    void EnsureInternetConnection(std::function<void(bool mayGoOn)> done);
    // Answers whether the service may be asked without a dial: connected, or not a modem connection.
    void WhenServiceReachable(std::function<void(bool reachable)> done);

    // The program dialled the connection that is up now (and offers to hang it up at the end).
    bool DialedUp() const { return m_dialedUp; }
    // While a check runs, its question is open or a dial is in progress.
    bool IsBusy() const { return m_phase != Phase::Idle; }
    // What the busy check shows meanwhile; it stays its ticks like any status text.
    QString BusyText();
    // Each tick of the program's timer: while a dial runs, its status text comes back where "Bereit" would.
    void Tick();
    // The program ends: a check in progress answers no more, and a dial in progress is given up.
    void Cancel();
    // At shutdown, as its first step: asks whether to hang up when the connection the program dialled is
    // still up.
    void OfferHangUp();

signals:
    // The status text of a dial in progress and of one that failed.
    void StatusText(const QString& text);

private:
    enum class Phase
    {
        Idle,
        Checking,
        Dialling
    };

    // Asks the desktop; report() runs with the answer unless the check was cancelled meanwhile.
    void Query(std::function<void(const ConnectionReport&)> report);
    void AskAndDial(const ConnectionReport& report);
    void Refuse();
    void ShowDiallingStatus();
    void Finish(bool result);
    // False once the check that started at serial has been cancelled or ended.
    bool Current(quint64 serial) const { return m_phase != Phase::Idle && serial == m_serial; }

    ConnectionState& m_connection;
    Dialogs& m_dialogs;
    // The program dialled the connection that is up now.
    bool m_dialedUp = false;
    Phase m_phase = Phase::Idle;
    quint64 m_serial = 0;
    std::function<void(bool)> m_done;
    QString m_diallingText;
    // Ticks since a status text was set while dialling.
    int m_statusAge = 0;
};
