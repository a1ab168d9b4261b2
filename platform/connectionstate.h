#pragma once
// Whether the machine is online, and dial-up where the desktop offers it. Questions and the dial are answered
// later, on the window's thread: the window never waits for the desktop, except for the two short, bounded
// questions at shutdown.

#include <QString>
#include <functional>

// What the desktop reports about the connection.
struct ConnectionReport
{
    bool connected = true;
    // The dial-up connection a dial brings up: its name as the user knows it, and the handle dial() takes.
    // Both empty when the configured connection is not a modem (dial-up) connection.
    QString dialUpName;
    QString dialUpHandle;

    bool IsModemConnection() const { return !dialUpHandle.isEmpty(); }
};

class ConnectionState
{
public:
    using ReportAnswer = std::function<void(const ConnectionReport&)>;
    using DialAnswer = std::function<void(bool up)>;

    virtual ~ConnectionState() = default;
    // Asks for the connection state; answer comes exactly once, at once or later, within a bounded time.
    virtual void QueryConnection(ReportAnswer answer) = 0;
    // Dials the connection of a report's dialUpHandle; answer(true) once it is up, answer(false) when it failed
    // or did not come up within the dial time-out. Exactly once, unless cancelDial() comes first.
    virtual void Dial(const QString& handle, DialAnswer answer) = 0;
    // The program ends during a dial: no answer comes, and what the dial brings up is taken down again.
    virtual void CancelDial() = 0;
    // True while the connection that the last successful dial brought up is still up.
    virtual bool IsDialledConnectionUp() = 0;
    // Hangs up the connection that the last successful dial brought up, when it is still up; no other one.
    virtual void HangUp() = 0;
};
