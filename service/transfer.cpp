#include "service/transfer.h"

#include <QCoreApplication>
#include <utility>

#include "platform/textutil.h"
#include "platform/transportsecurity.h"
#include "service/serviceinputs.h"
#include "service/servicemessages.h"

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

Transfer::Transfer(HttpTransfer& http, QObject* parent) : QObject(parent), m_http(http)
{
    connect(&m_http, &HttpTransfer::StateChanged, this, &Transfer::OnTransferStateChanged);
}

Transfer::~Transfer() = default;

void Transfer::SetCompletion(Completion completion)
{
    m_completion = std::move(completion);
}

bool Transfer::StartTransfer(const QUrl& url, const ConnectionOptions& options)
{
    if (IsExecuting()) {
        qCritical("Service request started while another one is in progress; refused, the running one goes on");
        return false;
    }
    HttpTransfer& http = m_http;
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
    emit Progress(0);
    emit StatusText(QStringLiteral("Starte Anfrage ..."));
    return http.StartGet(url);
}

void Transfer::OnTransferStateChanged(TransferState state)
{
    if (m_cancelling)
        return;
    emit Progress(-1);
    HttpTransfer& http = m_http;
    switch (state) {
    case TransferState::Error:
        CompleteRequest(QString::number(http.ResponseCode()) + QStringLiteral(": ") + http.ResponseText(), false);
        break;
    case TransferState::ResponseCompleted: {
        QString buffer;
        const quint64 serial = m_serial;
        {
            FlagGuard reading(m_finishing);
            TransferChunk chunk = http.ReadChunk(ChunkSize);
            for (;;) {
                if (chunk.failed) {
                    // What was read so far is dropped; the failure is what reply handling reports.
                    const QString text =
                        QStringLiteral("ERROR %1: %2").arg(chunk.errorNumber).arg(chunk.errorDescription);
                    buffer.clear();
                    CompleteRequest(text, false);
                    return;
                }
                if (chunk.text.isEmpty())
                    break;
                buffer += chunk.text;
                emit StatusText(QStringLiteral("Erhalte Daten ... (%1 byte)").arg(buffer.size()));
                chunk = http.ReadChunk(ChunkSize);
                if (chunk.text.isEmpty() && !chunk.failed)
                    break; // all read: the reply is handled at once, with nothing left to wait for
                // A long reply keeps the window answering between its chunks; a cancel meanwhile (the program
                // ends) drops what was read.
                QCoreApplication::processEvents();
                if (serial != m_serial)
                    return;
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
            // What is left of the failed transfer stops here; its end completes nothing more.
            FlagGuard cancelling(m_cancelling);
            m_http.Cancel();
            while (m_http.StillExecuting())
                QCoreApplication::processEvents();
        }
        m_requestRunning = false;
    }
    // The completion may start the next request from here.
    if (m_completion)
        m_completion(text, success);
}

void Transfer::CancelTransferAndWait()
{
    FlagGuard cancelling(m_cancelling);
    ++m_serial;
    m_requestRunning = false;
    m_http.Cancel();
    while (m_http.StillExecuting())
        QCoreApplication::processEvents();
}

bool Transfer::IsExecuting() const
{
    return m_finishing || m_http.StillExecuting();
}

void Transfer::Tick()
{
    if (!m_requestRunning)
        return;
    Increment(m_requestSeconds);
    emit Progress(m_requestSeconds);
    if (m_requestSeconds >= TimeoutTicks) {
        emit StatusText(ServiceTexts::NoConnectionStatus);
        emit Progress(-1);
        m_requestRunning = false;
    }
}
