#pragma once
// The HTTP transfer over Qt Network: one QNetworkAccessManager, direct or through an HTTP proxy whose
// login is the configured user name and password. Every failure becomes the error state with a code and a
// German text that does not repeat the code (the caller puts it in front). A transfer always ends: it fails
// after the idle time-out without any progress (120 s unless set), at the overall deadline (300 s unless
// set) however much it still trickles, and as soon as the reply grows beyond the size cap (16 MiB unless
// set; a list of 32,767 addresses of the longest kind takes about 3 MB).
// HTTPS with Qt's certificate verification (also through the proxy, by CONNECT); plain HTTP only to this
// computer (see transportsecurity.h). A certificate error fails the transfer and is never ignored. Redirects
// are never followed: the service sends none, and a redirect ends the transfer as an error.

#include "platform/httptransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <chrono>
#include <memory>

class QAuthenticator;
class QNetworkReply;

// For tests only: shorter bounds for every transfer of the process, "idle=MS,deadline=MS,max=BYTES" (each part
// optional). Meant for trying the program against a misbehaving stand-in without waiting minutes.
inline constexpr const char* TestTransferBoundsEnv = "TARNPOST_TEST_TRANSFER_BOUNDS";

class QtHttpTransfer final : public HttpTransfer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtHttpTransfer)
public:
    explicit QtHttpTransfer(QObject* parent = nullptr);
    ~QtHttpTransfer() override;

    void SetDirect() override;
    void SetNamedProxy(const QString& hostColonPort) override;
    // The port used for a URL that names none; unset (0), the scheme's own (80 for http, 443 for https).
    void SetRemotePort(int port) override;
    void SetUserName(const QString& name) override;
    void SetPassword(const QString& password) override;

    bool StartGet(const QUrl& url) override;
    bool StillExecuting() const override;
    void Cancel() override;

    int ResponseCode() const override;
    QString ResponseText() const override;
    TransferChunk ReadChunk(int maxChars) override;

    // How long a transfer may go without any progress before it fails.
    void SetTransferTimeout(std::chrono::milliseconds timeout);
    // How long a transfer may take in all, from the start of the GET to the last byte.
    void SetOverallDeadline(std::chrono::milliseconds deadline);
    // The largest reply body taken, in bytes; a longer one (announced or received) ends the transfer.
    void SetMaximumReplySize(qint64 bytes);

    // Response bytes as text: UTF-8 when they are valid UTF-8, otherwise Windows-1252.
    static QString DecodeResponse(const QByteArray& bytes);
    // Applies bounds given as TestTransferBoundsEnv describes; parts it does not know are left out.
    void ApplyTestBounds(const QString& bounds);

private:
    void OnFinished();
    void OnProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void OnTimeout();
    void OnDeadline();
    void CheckReplySize(qint64 received, qint64 announced);
    void Fail(int code, const QString& text);
    void Deliver(quint64 generation, TransferState state);
    void DescribeFailure(QNetworkReply* reply);
    // A 3xx answer: never followed, an error of its own.
    void DescribeRedirect(QNetworkReply* reply, int status);

    // Made with the first request: the network stack costs the start-up nothing.
    QNetworkAccessManager& Manager();
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeoutTimer;
    QTimer m_deadlineTimer;
    qint64 m_maxReplySize;

    bool m_useProxy = false;
    QString m_proxySetting;
    int m_remotePort = 0;
    QString m_userName;
    QString m_password;

    // The request in flight; its end is delivered from the event loop, after the reply is done with.
    quint64 m_generation = 0;
    bool m_executing = false;
    // Why this side ended the running transfer, if it did.
    enum class Ended
    {
        NotByUs,
        IdleTimeout,
        Deadline,
        TooLarge,
    };
    Ended m_endedBy = Ended::NotByUs;
    bool m_proxyLoginOffered = false;
    bool m_tunnel = false;        // HTTPS through the proxy (CONNECT)
    QString m_proxyDisplay;       // "host:port" of the proxy in use, for error texts
    QList<QSslError> m_sslErrors; // certificate errors of the request in flight

    int m_code = 0;
    QString m_text;
    QString m_response;
    qsizetype m_readPos = 0;
};
