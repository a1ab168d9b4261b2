#include "platform/qthttptransfer.h"

#include <QAuthenticator>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include "platform/codepage.h"
#include "platform/transportsecurity.h"

namespace {

constexpr std::chrono::milliseconds DefaultTimeout{120000};
constexpr std::chrono::milliseconds DefaultDeadline{300000};
constexpr qint64 DefaultMaxReplySize = 16 * 1024 * 1024;
// Room in the read buffer beyond the cap, for the piece of the body that passes it.
constexpr qint64 ReadBufferMargin = 1024 * 1024;

struct ProxyAddress
{
    QString host;
    quint16 port = 0;
    bool valid = false;
};

// "host:port" as the options page gives it; the port must be 1 to 65535.
ProxyAddress ParseProxy(const QString& hostColonPort)
{
    ProxyAddress address;
    const qsizetype colon = hostColonPort.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return address;
    QString host = hostColonPort.left(colon).trimmed();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = hostColonPort.mid(colon + 1).trimmed().toUInt(&ok);
    if (host.isEmpty() || !ok || port == 0 || port > 65535)
        return address;
    address.host = host;
    address.port = quint16(port);
    address.valid = true;
    return address;
}

QString HostAndPort(const QUrl& url)
{
    return url.host() + QLatin1Char(':') + QString::number(url.port(DefaultPortForScheme(url.scheme())));
}

// Qt's own error texts may quote the URL, whose query carries the account password.
QString WithoutQuery(QString text, const QUrl& url)
{
    const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    for (const QString& form : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()}) {
        if (!form.isEmpty())
            text.replace(form, bare);
    }
    const QString query = url.query(QUrl::FullyDecoded);
    if (!query.isEmpty())
        text.replace(query, QStringLiteral("..."));
    return text;
}

QString Seconds(std::chrono::milliseconds duration)
{
    return QLocale(QLocale::German).toString(double(duration.count()) / 1000.0, 'g', 6);
}

} // namespace

QtHttpTransfer::QtHttpTransfer(QObject* parent) : HttpTransfer(parent), m_maxReplySize(DefaultMaxReplySize)
{
    m_timeoutTimer.setSingleShot(true);
    m_timeoutTimer.setInterval(DefaultTimeout);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &QtHttpTransfer::OnTimeout);
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setInterval(DefaultDeadline);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &QtHttpTransfer::OnDeadline);
    const QByteArray testBounds = qgetenv(TestTransferBoundsEnv);
    if (!testBounds.isEmpty())
        ApplyTestBounds(QString::fromLatin1(testBounds));
}

void QtHttpTransfer::ApplyTestBounds(const QString& bounds)
{
    for (const QString& part : bounds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
        bool ok = false;
        const qint64 value = part.section(QLatin1Char('='), 1).trimmed().toLongLong(&ok);
        if (!ok || value <= 0)
            continue;
        if (name == QLatin1String("idle"))
            SetTransferTimeout(std::chrono::milliseconds(value));
        else if (name == QLatin1String("deadline"))
            SetOverallDeadline(std::chrono::milliseconds(value));
        else if (name == QLatin1String("max"))
            SetMaximumReplySize(value);
    }
}

QNetworkAccessManager& QtHttpTransfer::Manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        connect(m_manager.get(), &QNetworkAccessManager::proxyAuthenticationRequired, this,
                &QtHttpTransfer::OnProxyAuthenticationRequired);
    }
    return *m_manager;
}

QtHttpTransfer::~QtHttpTransfer()
{
    Cancel();
}

void QtHttpTransfer::SetDirect()
{
    m_useProxy = false;
    m_proxySetting.clear();
}

void QtHttpTransfer::SetNamedProxy(const QString& hostColonPort)
{
    m_useProxy = true;
    m_proxySetting = hostColonPort;
}

void QtHttpTransfer::SetRemotePort(int port)
{
    m_remotePort = port;
}

void QtHttpTransfer::SetUserName(const QString& name)
{
    m_userName = name;
}

void QtHttpTransfer::SetPassword(const QString& password)
{
    m_password = password;
}

void QtHttpTransfer::SetTransferTimeout(std::chrono::milliseconds timeout)
{
    m_timeoutTimer.setInterval(timeout);
}

void QtHttpTransfer::SetOverallDeadline(std::chrono::milliseconds deadline)
{
    m_deadlineTimer.setInterval(deadline);
}

void QtHttpTransfer::SetMaximumReplySize(qint64 bytes)
{
    m_maxReplySize = bytes;
}

bool QtHttpTransfer::StartGet(const QUrl& url)
{
    // One transfer at a time. The running one is never dropped for a new one: its reply would be lost
    // without a word, and the new one handled as if it were the old one's.
    if (m_executing) {
        qCritical("HTTP transfer: a GET was started while another one still runs; refused, the running one goes on");
        return false;
    }
    Cancel(); // what may be left of an earlier one (an end still on its way)
    ++m_generation;
    m_executing = true;
    m_endedBy = Ended::NotByUs;
    m_proxyLoginOffered = false;
    m_code = 0;
    m_text.clear();
    m_response.clear();
    m_readPos = 0;
    m_sslErrors.clear();

    // The query carries the account password: it leaves this computer only encrypted.
    const QString refusal = TransportRefusal(url);
    if (!refusal.isEmpty()) {
        Fail(QNetworkReply::ProtocolUnknownError, refusal);
        return true;
    }

    if (m_useProxy) {
        const ProxyAddress proxy = ParseProxy(m_proxySetting);
        if (!proxy.valid) {
            Fail(QNetworkReply::ProxyNotFoundError,
                 QStringLiteral("Die Proxy-Angabe \"%1\" ist ungültig: Name und Port (1 bis 65535) werden benötigt.")
                     .arg(m_proxySetting));
            return true;
        }
        m_proxyDisplay = proxy.host + QLatin1Char(':') + QString::number(proxy.port);
        Manager().setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port, m_userName, m_password));
    } else {
        m_proxyDisplay.clear();
        Manager().setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    m_tunnel = m_useProxy && url.scheme() == QLatin1String("https");
    QUrl target = url;
    if (target.port() == -1 && m_remotePort > 0 && m_remotePort != DefaultPortForScheme(target.scheme()))
        target.setPort(m_remotePort);
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The service never redirects: a redirect is not followed (it would take the query, password included,
    // to another address) but ends the transfer as an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (target.scheme() == QLatin1String("https")) {
        const TlsSetup tls = ServiceTlsSetup();
        if (!tls.problem.isEmpty()) {
            Fail(QNetworkReply::SslHandshakeFailedError, tls.problem);
            return true;
        }
        request.setSslConfiguration(tls.configuration);
    }

    QNetworkReply* reply = Manager().get(request);
    m_reply = reply;
    // Qt stops reading from the network once somewhat more than the cap is waiting (it fills the buffer up
    // to the limit in pieces, so the limit leaves room for the piece that passes the cap): a server that
    // sends without end then fills no memory and cannot flood the network thread, so the abort that follows
    // takes effect at once.
    reply->setReadBufferSize(m_maxReplySize + ReadBufferMargin);
    connect(reply, &QNetworkReply::finished, this, &QtHttpTransfer::OnFinished);
    // Certificate errors are kept for the error text and never ignored: the reply then fails.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) { m_sslErrors += errors; });
    // Any sign of life restarts the idle time-out; the deadline runs from the start whatever comes in.
    auto progressed = [this] { m_timeoutTimer.start(); };
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_timeoutTimer.start();
        CheckReplySize(received, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, progressed);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        m_timeoutTimer.start();
        CheckReplySize(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // What is buffered counts as well: a compressed body can grow when it is unpacked.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { CheckReplySize(reply->bytesAvailable(), -1); });
    m_timeoutTimer.start();
    m_deadlineTimer.start();
    return true;
}

bool QtHttpTransfer::StillExecuting() const
{
    return m_executing;
}

void QtHttpTransfer::Cancel()
{
    ++m_generation; // drops an end that is still on its way
    m_timeoutTimer.stop();
    m_deadlineTimer.stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_executing = false;
}

int QtHttpTransfer::ResponseCode() const
{
    return m_code;
}

QString QtHttpTransfer::ResponseText() const
{
    return m_text;
}

TransferChunk QtHttpTransfer::ReadChunk(int maxChars)
{
    TransferChunk chunk;
    const qsizetype left = m_response.size() - m_readPos;
    qsizetype n = qMin<qsizetype>(qMax(maxChars, 0), left);
    // Keep a surrogate pair in one chunk.
    if (n > 1 && n < left && m_response.at(m_readPos + n - 1).isHighSurrogate())
        --n;
    chunk.text = m_response.mid(m_readPos, n);
    m_readPos += n;
    return chunk;
}

QString QtHttpTransfer::DecodeResponse(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

void QtHttpTransfer::OnFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_timeoutTimer.stop();
    m_deadlineTimer.stop();
    m_reply = nullptr;
    reply->disconnect(this);

    TransferState state = TransferState::ResponseCompleted;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) {
        DescribeRedirect(reply, status);
        state = TransferState::Error;
    } else if (reply->error() == QNetworkReply::NoError) {
        m_response = DecodeResponse(reply->readAll());
    } else {
        DescribeFailure(reply);
        state = TransferState::Error;
    }
    reply->deleteLater();
    // The end is reported from the event loop, so the receiver may start the next GET, open dialogs or
    // cancel without running inside the reply's own signal.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation, state] { Deliver(generation, state); }, Qt::QueuedConnection);
}

void QtHttpTransfer::Fail(int code, const QString& text)
{
    m_code = code;
    m_text = text;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { Deliver(generation, TransferState::Error); }, Qt::QueuedConnection);
}

void QtHttpTransfer::Deliver(quint64 generation, TransferState state)
{
    if (generation != m_generation || !m_executing)
        return;
    m_executing = false;
    emit StateChanged(state);
}

void QtHttpTransfer::OnProxyAuthenticationRequired(const QNetworkProxy&, QAuthenticator* authenticator)
{
    // Offer the configured login once per request, and never the pair that the proxy already refused;
    // leaving the authenticator untouched makes the request fail with the proxy's 407. A CONNECT tunnel
    // (HTTPS through the proxy) sends the login of the QNetworkProxy by itself: when it asks here, that
    // login has been refused already.
    if (m_proxyLoginOffered || m_userName.isEmpty() || m_tunnel)
        return;
    m_proxyLoginOffered = true;
    if (authenticator->user() == m_userName && authenticator->password() == m_password)
        return;
    authenticator->setUser(m_userName);
    authenticator->setPassword(m_password);
}

void QtHttpTransfer::OnTimeout()
{
    if (!m_reply)
        return;
    m_endedBy = Ended::IdleTimeout;
    m_reply->abort(); // finishes the reply, which reports the time-out
}

void QtHttpTransfer::OnDeadline()
{
    if (!m_reply)
        return;
    m_endedBy = Ended::Deadline;
    m_reply->abort();
}

// received: bytes that came in so far; announced: the length the server gave, -1 when unknown.
void QtHttpTransfer::CheckReplySize(qint64 received, qint64 announced)
{
    if (!m_reply || m_endedBy != Ended::NotByUs)
        return;
    if (received <= m_maxReplySize && announced <= m_maxReplySize)
        return;
    m_endedBy = Ended::TooLarge;
    m_reply->abort();
}

void QtHttpTransfer::DescribeRedirect(QNetworkReply* reply, int status)
{
    const QUrl url = reply->request().url();
    const QUrl target = url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")) {
        m_code = QNetworkReply::InsecureRedirectError;
        m_text = InsecureRedirectText(HostAndPort(url));
        return;
    }
    m_code = status;
    m_text = RedirectRefusedText(HostAndPort(url));
}

void QtHttpTransfer::DescribeFailure(QNetworkReply* reply)
{
    const QUrl url = reply->request().url();
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_code = int(error);

    switch (m_endedBy) {
    case Ended::IdleTimeout:
        m_code = QNetworkReply::TimeoutError;
        m_text = QStringLiteral("Zeitüberschreitung: Der Server %1 hat %2 Sekunden lang nicht geantwortet.")
                     .arg(HostAndPort(url), Seconds(m_timeoutTimer.intervalAsDuration()));
        return;
    case Ended::Deadline:
        m_code = QNetworkReply::TimeoutError;
        m_text = QStringLiteral("Zeitüberschreitung: Die Antwort des Servers %1 war nach %2 Sekunden noch nicht "
                                "vollständig.")
                     .arg(HostAndPort(url), Seconds(m_deadlineTimer.intervalAsDuration()));
        return;
    case Ended::TooLarge:
        m_code = QNetworkReply::UnknownContentError;
        m_text = QStringLiteral("Die Antwort des Servers %1 ist größer als %2 Byte und wurde abgebrochen.")
                     .arg(HostAndPort(url), QLocale(QLocale::German).toString(m_maxReplySize));
        return;
    case Ended::NotByUs:
        break;
    }
    if (error == QNetworkReply::SslHandshakeFailedError) {
        m_text = m_sslErrors.isEmpty() ? TlsFailureText(HostAndPort(url), WithoutQuery(reply->errorString(), url))
                                       : CertificateErrorText(HostAndPort(url), m_sslErrors);
        return;
    }
    // A proxy that refuses a login answers 407; some (tinyproxy) answer a wrong login with 401. The service
    // itself never asks for an HTTP login, so a 401 on the way through a proxy is the proxy's.
    const bool proxyLoginRefused =
        error == QNetworkReply::ProxyAuthenticationRequiredError ||
        (m_useProxy && (error == QNetworkReply::AuthenticationRequiredError || status.toInt() == 401));
    if (proxyLoginRefused) {
        m_code = error == QNetworkReply::ProxyAuthenticationRequiredError ? 407 : 401;
        m_text =
            m_userName.isEmpty()
                ? QStringLiteral("Der Proxy %1 verlangt eine Anmeldung. Bitte Benutzername und Passwort eintragen.")
                      .arg(m_proxyDisplay)
                : QStringLiteral("Proxy-Anmeldung fehlgeschlagen: Der Proxy %1 hat Benutzername oder Passwort "
                                 "nicht angenommen.")
                      .arg(m_proxyDisplay);
        return;
    }
    if (status.isValid() && status.toInt() >= 400) {
        // The code goes in front of the text ("404: Not Found (HTTP-Fehler)"), so the text does not name it.
        m_code = status.toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        m_text = reason.isEmpty() ? QStringLiteral("HTTP-Fehler") : reason + QStringLiteral(" (HTTP-Fehler)");
        return;
    }
    // A CONNECT that the proxy answered with anything but success or 407 (tinyproxy: 401 for a wrong login;
    // others: 403 for a refused port, 502 for an unreachable server) reaches Qt only as a protocol error.
    if (m_useProxy && url.scheme() == QLatin1String("https") && error == QNetworkReply::UnknownNetworkError &&
        !status.isValid()) {
        m_text = TunnelRefusedText(m_proxyDisplay, HostAndPort(url));
        return;
    }
    // Through an HTTP proxy the only connection is the one to the proxy: socket failures are the proxy's.
    QNetworkReply::NetworkError effective = error;
    if (m_useProxy) {
        switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            effective = QNetworkReply::ProxyConnectionRefusedError;
            break;
        case QNetworkReply::HostNotFoundError:
            effective = QNetworkReply::ProxyNotFoundError;
            break;
        case QNetworkReply::RemoteHostClosedError:
            effective = QNetworkReply::ProxyConnectionClosedError;
            break;
        case QNetworkReply::TimeoutError:
            effective = QNetworkReply::ProxyTimeoutError;
            break;
        default:
            break;
        }
        m_code = int(effective);
    }
    switch (effective) {
    case QNetworkReply::ConnectionRefusedError:
        m_text = QStringLiteral("Verbindung abgelehnt: Der Server %1 nimmt keine Verbindung an.").arg(HostAndPort(url));
        break;
    case QNetworkReply::HostNotFoundError:
        m_text =
            QStringLiteral("Server nicht gefunden: Der Name \"%1\" lässt sich nicht auflösen (DNS).").arg(url.host());
        break;
    case QNetworkReply::RemoteHostClosedError:
        m_text = QStringLiteral("Der Server %1 hat die Verbindung vorzeitig geschlossen.").arg(HostAndPort(url));
        break;
    case QNetworkReply::TimeoutError:
        m_text = QStringLiteral("Zeitüberschreitung beim Verbindungsaufbau zum Server %1.").arg(HostAndPort(url));
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
        m_text = QStringLiteral("Verbindung abgelehnt: Der Proxy %1 nimmt keine Verbindung an.").arg(m_proxyDisplay);
        break;
    case QNetworkReply::ProxyNotFoundError:
        m_text = QStringLiteral("Proxy nicht gefunden: Der Name des Proxys %1 lässt sich nicht auflösen (DNS).")
                     .arg(m_proxyDisplay);
        break;
    case QNetworkReply::ProxyConnectionClosedError:
        m_text = QStringLiteral("Der Proxy %1 hat die Verbindung vorzeitig geschlossen.").arg(m_proxyDisplay);
        break;
    case QNetworkReply::ProxyTimeoutError:
        m_text = QStringLiteral("Zeitüberschreitung beim Verbindungsaufbau zum Proxy %1.").arg(m_proxyDisplay);
        break;
    default:
        m_text = QStringLiteral("Übertragungsfehler: ") + WithoutQuery(reply->errorString(), url);
        break;
    }
}
