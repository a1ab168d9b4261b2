#pragma once
// A small HTTP server on 127.0.0.1 for tests, on a port chosen at run time, plain or over TLS. It answers
// every GET the same way (or as a handler decides) and can misbehave on purpose: never answer, close in the
// middle of the body, or hold requests until the test releases them. Requests are recorded.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <memory>

class QSslConfiguration;
class QTcpSocket;

class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Mode
    {
        Respond,          // answer at once
        Silent,           // accept, read, never answer
        CloseMidResponse, // headers with the full length, half the body, then close
        Hold,             // keep the request until releaseHeld()
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; // as sent in the request line
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray Header(const QByteArray& name) const;
    };

    struct Response
    {
        Response(int status = 200, QByteArray reason = "OK", QByteArray body = {},
                 QByteArray contentType = "text/plain; charset=utf-8",
                 QList<QPair<QByteArray, QByteArray>> headers = {});
        int status;
        QByteArray reason;
        QByteArray body;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers; // more header lines
    };

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1 at a free port; false when that failed.
    bool Listen();
    // The same over TLS with the configuration's certificate and key; url() then gives "https".
    bool ListenTls(const QSslConfiguration& configuration);
    quint16 Port() const { return m_server->serverPort(); }
    // http://127.0.0.1:port (https:// with TLS) followed by pathAndQuery (which starts with "/").
    QUrl Url(const QString& pathAndQuery = QStringLiteral("/")) const;

    void SetMode(Mode mode) { m_mode = mode; }
    void SetResponse(const Response& response) { m_response = response; }
    // Decides the response per request (takes precedence over setResponse).
    void SetHandler(std::function<Response(const Request&)> handler) { m_handler = std::move(handler); }
    // Answers the requests held so far (mode Hold) with what the handler or response gives.
    void ReleaseHeld();

    const QList<Request>& Requests() const { return m_requests; }
    int HeldCount() const { return int(m_held.size()); }
    int ConnectionCount() const { return m_connections; }
    // TLS only: connections whose handshake began (a refused certificate still counts here).
    int HandshakeCount() const { return m_handshakes; }

    // A loopback port on which nothing listens (taken and released again at once).
    static quint16 RefusedPort();

signals:
    void RequestReceived();

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const Request& request);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    int m_handshakes = 0;
    Mode m_mode = Mode::Respond;
    Response m_response;
    std::function<Response(const Request&)> m_handler;
    QList<Request> m_requests;
    QList<QPair<QPointer<QTcpSocket>, Request>> m_held;
    int m_connections = 0;
};
