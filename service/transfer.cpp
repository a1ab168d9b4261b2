#include "service/transfer.h"

#include <QCoreApplication>

#include "app/mainview.h"
#include "platform/dialogs.h"
#include "platform/transportsecurity.h"

namespace {

// Blanks off both ends; other white space is part of what the user typed.
QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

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

Transfer::Transfer(AppContext& context, MainView& view, QObject* parent)
    : QObject(parent), m_context(context), m_view(view)
{
    connect(&m_context.transfer, &HttpTransfer::stateChanged, this, &Transfer::OnTransferStateChanged);
}

Transfer::~Transfer() = default;

void Transfer::setReplyHandler(ReplyHandler handler)
{
    m_replyHandler = std::move(handler);
}

void Transfer::StartTransfer(const QUrl& url)
{
    HttpTransfer& http = m_context.transfer;
    const ConnectionOptions options = m_view.connectionOptions();
    // Access, protocol (the URL's scheme) and proxy, then the remote port for direct access (the scheme's own:
    // 443 for HTTPS, 80 for the plain HTTP of a local stand-in), then the login.
    if (options.useProxy) {
        http.setNamedProxy(TrimBlanks(options.proxyName) + QLatin1Char(':') + TrimBlanks(options.proxyPort));
    } else {
        http.setDirect();
        http.setRemotePort(DefaultPortForScheme(url.scheme()));
    }
    const bool withLogin = options.useProxy && options.useLogin;
    http.setUserName(withLogin ? TrimBlanks(options.loginName) : QString());
    http.setPassword(withLogin ? TrimBlanks(options.loginPassword) : QString());

    m_context.state.RequestSeconds = 0;
    m_context.state.RequestRunning = true;
    m_view.ShowProgress(0);
    m_view.SetStatusText(QStringLiteral("Starte Anfrage ..."));
    http.startGet(url);
}

void Transfer::OnTransferStateChanged(TransferState state)
{
    m_view.ShowProgress(-1);
    HttpTransfer& http = m_context.transfer;
    switch (state) {
    case TransferState::Error: {
        m_view.SetStatusText(QStringLiteral("Fehler"));
        CompleteRequest(QString::number(http.responseCode()) + QStringLiteral(": ") + http.responseText(), false);
        break;
    }
    case TransferState::ResponseCompleted: {
        QString buffer;
        {
            FlagGuard reading(m_finishing);
            for (;;) {
                const qsizetype before = buffer.size();
                const TransferChunk chunk = http.readChunk(ChunkSize);
                buffer += chunk.text;
                m_view.SetStatusText(QStringLiteral("Erhalte Daten ... (%1 byte)").arg(buffer.size()));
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
            m_context.dialogs.beep();
            CancelTransferAndWait();
        }
        m_view.SetStatusText(QStringLiteral("OK"));
        m_context.state.RequestRunning = false;
    }
    // Reply handling may start the next request from here.
    if (m_replyHandler)
        m_replyHandler(text, success);
}

void Transfer::CancelTransferAndWait()
{
    HttpTransfer& http = m_context.transfer;
    http.cancel();
    do {
        QCoreApplication::processEvents();
    } while (http.stillExecuting());
}

bool Transfer::CheckBusy()
{
    if (!isExecuting())
        return false;
    m_context.dialogs.beep();
    m_view.SetStatusText(QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));
    return true;
}

bool Transfer::isExecuting() const
{
    return m_finishing || m_context.transfer.stillExecuting();
}
