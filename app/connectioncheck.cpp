#include "app/connectioncheck.h"

#include "app/statusbar.h"

#include "platform/connectionstate.h"
#include "platform/dialogs.h"
#include "service/servicemessages.h"

#include <QPointer>

ConnectionCheck::ConnectionCheck(ConnectionState& connection, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_connection(connection), m_dialogs(dialogs)
{
}

ConnectionCheck::~ConnectionCheck()
{
    Cancel();
}

void ConnectionCheck::EnsureInternetConnection(std::function<void(bool mayGoOn)> done)
{
    Q_ASSERT(!IsBusy());
    m_done = std::move(done);
    Query([this](const ConnectionReport& report) {
        if (report.connected || !report.IsModemConnection())
            Finish(true);
        else
            AskAndDial(report);
    });
}

void ConnectionCheck::WhenServiceReachable(std::function<void(bool reachable)> done)
{
    Q_ASSERT(!IsBusy());
    m_done = std::move(done);
    Query([this](const ConnectionReport& report) { Finish(report.connected || !report.IsModemConnection()); });
}

void ConnectionCheck::Query(std::function<void(const ConnectionReport&)> report)
{
    m_phase = Phase::Checking;
    const quint64 serial = ++m_serial;
    // The answer may come after this object is gone (the program ends), or at once.
    m_connection.QueryConnection(
        [self = QPointer(this), serial, report = std::move(report)](const ConnectionReport& r) {
            if (self && self->Current(serial))
                report(r);
        });
}

void ConnectionCheck::AskAndDial(const ConnectionReport& report)
{
    const quint64 serial = m_serial;
    const MsgAnswer answer = m_dialogs.MessageBox(ServiceTexts::DialQuestion.arg(report.dialUpName), MsgIcon::Question,
                                                  MsgButtons::YesNo, MsgAnswer::Yes);
    // The program may have ended while the question was open.
    if (!Current(serial))
        return;
    if (answer != MsgAnswer::Yes) {
        Refuse();
        return;
    }
    m_phase = Phase::Dialling;
    m_diallingText = ServiceTexts::DiallingStatus.arg(report.dialUpName);
    ShowDiallingStatus();
    m_connection.Dial(report.dialUpHandle, [self = QPointer(this), serial](bool up) {
        if (!self || !self->Current(serial))
            return;
        if (!up) {
            emit self->StatusText(ServiceTexts::NoConnectionStatus);
            self->Refuse();
            return;
        }
        self->m_dialedUp = true;
        self->Finish(true);
    });
}

void ConnectionCheck::Refuse()
{
    // Busy until the message is closed: the box lets events through.
    m_phase = Phase::Checking;
    const quint64 serial = m_serial;
    m_dialogs.MessageBox(ServiceTexts::NoInternet, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
    if (!Current(serial))
        return;
    m_dialedUp = false;
    Finish(false);
}

void ConnectionCheck::Finish(bool result)
{
    m_phase = Phase::Idle;
    ++m_serial;
    // The caller may start the next check or a request from here.
    if (const auto done = std::exchange(m_done, nullptr))
        done(result);
}

void ConnectionCheck::ShowDiallingStatus()
{
    emit StatusText(m_diallingText);
    m_statusAge = 0;
}

QString ConnectionCheck::BusyText()
{
    if (m_phase != Phase::Dialling)
        return ServiceTexts::BusyChecking;
    m_statusAge = 0;
    return ServiceTexts::BusyDialling;
}

void ConnectionCheck::Tick()
{
    // The timer has aged the status text first, in the same tick: "Bereit" is never seen while dialling.
    if (m_phase == Phase::Dialling && ++m_statusAge >= StatusTextTicks)
        ShowDiallingStatus();
}

void ConnectionCheck::Cancel()
{
    if (m_phase == Phase::Dialling)
        m_connection.CancelDial();
    m_phase = Phase::Idle;
    ++m_serial;
    m_done = nullptr;
}

void ConnectionCheck::OfferHangUp()
{
    Cancel();
    // The connection the program dialled, still up: asked of that connection itself, since a modem link can be
    // up while the overall state reports less than internet access.
    if (!(m_dialedUp && m_connection.IsDialledConnectionUp()))
        return;
    const MsgAnswer answer =
        m_dialogs.MessageBox(ServiceTexts::HangUpQuestion, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
    if (answer == MsgAnswer::Yes) {
        m_connection.HangUp();
        m_dialedUp = false;
    }
}
