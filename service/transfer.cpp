#include "service/transfer.h"

#include <QCoreApplication>
#include <utility>

#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "platform/transportsecurity.h"
#include "service/connection.h"
#include "service/serviceinputs.h"
#include "service/servicemessages.h"
#include "service/serviceoutcomes.h"

namespace {

constexpr int ChunkSize = 2048;

// Clears a flag when the scope ends, however it ends.
class FlagGuard
{
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

Transfer::Transfer(HttpTransfer& http, Dialogs& dialogs, ServiceInputs& inputs, ServiceOutcomes& outcomes,
                   QObject* parent)
    : QObject(parent), m_http(http), m_dialogs(dialogs), m_inputs(inputs), m_outcomes(outcomes)
{
    connect(&m_http, &HttpTransfer::StateChanged, this, &Transfer::OnTransferStateChanged);
}

Transfer::~Transfer() = default;

void Transfer::SetReplyHandler(ReplyHandler handler)
{
    m_replyHandler = std::move(handler);
}

bool Transfer::MayStartTransfer() const
{
    if (!IsExecuting())
        return true;
    qCritical("Service request started while another one is in progress; refused, the running one goes on");
    return false;
}

bool Transfer::StartTransfer(const QUrl& url)
{
    if (!MayStartTransfer())
        return false;
    HttpTransfer& http = m_http;
    const ConnectionOptions options = m_inputs.CurrentConnectionOptions();
    // A stand-in on this computer is always reached directly, whatever the proxy option says: plain HTTP is
    // allowed to it only because it never leaves this computer, and through a proxy the query, password
    // included, would travel to the proxy in clear.
    const bool viaProxy = options.useProxy && !IsLoopbackHost(url.host());
    // Access, protocol (the URL's scheme) and proxy, then the remote port for direct access (the scheme's own:
    // 443 for HTTPS, 80 for the plain HTTP of a local stand-in), then the login.
    if (viaProxy) {
        http.SetNamedProxy(TrimBlanks(options.proxyName) + QLatin1Char(':') + TrimBlanks(options.proxyPort));
    } else {
        http.SetDirect();
        http.SetRemotePort(DefaultPortForScheme(url.scheme()));
    }
    const bool withLogin = viaProxy && options.useLogin;
    http.SetUserName(withLogin ? TrimBlanks(options.loginName) : QString());
    http.SetPassword(withLogin ? TrimBlanks(options.loginPassword) : QString());

    m_requestSeconds = 0;
    m_requestRunning = true;
    emit m_outcomes.Progress(0);
    emit m_outcomes.StatusText(QStringLiteral("Starte Anfrage ..."));
    return http.StartGet(url);
}

void Transfer::OnTransferStateChanged(TransferState state)
{
    emit m_outcomes.Progress(-1);
    HttpTransfer& http = m_http;
    switch (state) {
    case TransferState::Error: {
        emit m_outcomes.StatusText(QStringLiteral("Fehler"));
        CompleteRequest(QString::number(http.ResponseCode()) + QStringLiteral(": ") + http.ResponseText(), false);
        break;
    }
    case TransferState::ResponseCompleted: {
        QString buffer;
        {
            FlagGuard reading(m_finishing);
            for (;;) {
                const qsizetype before = buffer.size();
                const TransferChunk chunk = http.ReadChunk(ChunkSize);
                buffer += chunk.text;
                emit m_outcomes.StatusText(QStringLiteral("Erhalte Daten ... (%1 byte)").arg(buffer.size()));
                if (chunk.failed) {
                    // What was read so far is dropped; the failure is what reply handling reports.
                    const QString text =
                        QStringLiteral("ERROR %1: %2").arg(chunk.errorNumber).arg(chunk.errorDescription);
                    buffer.clear();
                    CompleteRequest(text, false);
                    return;
                }
                QCoreApplication::processEvents();
                if (buffer.size() == before)
                    break;
            }
        }
        CompleteRequest(buffer, true);
        break;
    }
    case TransferState::Other:
        break;
    }
}

void Transfer::CompleteRequest(const QString& text, bool success)
{
    {
        FlagGuard completing(m_finishing);
        if (!success) {
            m_dialogs.Beep();
            CancelTransferAndWait();
        }
        emit m_outcomes.StatusText(QStringLiteral("OK"));
        m_requestRunning = false;
    }
    // Reply handling may start the next request from here.
    if (m_replyHandler)
        m_replyHandler(text, success);
}

void Transfer::CancelTransferAndWait()
{
    m_heldRequest = nullptr;
    m_http.Cancel();
    do {
        QCoreApplication::processEvents();
    } while (m_http.StillExecuting());
}

void Transfer::HoldRequest(std::function<void()> start)
{
    m_heldRequest = std::move(start);
    m_heldSeconds = 0;
    emit m_outcomes.StatusText(ServiceTexts::WaitingForKeyring);
}

void Transfer::ReleaseHeldRequest()
{
    if (const std::function<void()> start = std::exchange(m_heldRequest, nullptr))
        start();
}

bool Transfer::CheckBusy()
{
    if (!IsExecuting())
        return false;
    m_dialogs.Beep();
    emit m_outcomes.StatusText(TransferExecuting() || m_heldRequest ? ServiceTexts::BusyRequest
                                                                    : m_connectionCheck->BusyText());
    return true;
}

bool Transfer::TransferExecuting() const
{
    return m_finishing || m_http.StillExecuting();
}

bool Transfer::IsExecuting() const
{
    return TransferExecuting() || m_heldRequest || (m_connectionCheck && m_connectionCheck->IsBusy());
}

void Transfer::Tick()
{
    if (m_connectionCheck)
        m_connectionCheck->Tick();
    // The unlock prompt of a keyring may stay open for long: the status bar keeps saying what the request waits
    // for (the timer has aged the text first, in the same tick, so "Bereit" is never seen meanwhile).
    if (m_heldRequest && ++m_heldSeconds % 5 == 0)
        emit m_outcomes.StatusText(ServiceTexts::WaitingForKeyring);
    if (!m_requestRunning)
        return;
    Increment(m_requestSeconds);
    emit m_outcomes.Progress(m_requestSeconds);
    if (m_requestSeconds >= 30) {
        emit m_outcomes.StatusText(ServiceTexts::NoConnectionStatus);
        emit m_outcomes.Progress(-1);
        m_requestRunning = false;
    }
}
