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
        QByteArray header(const QByteArray& name) const;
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
    bool listen();
    // The same over TLS with the configuration's certificate and key; url() then gives "https".
    bool listenTls(const QSslConfiguration& configuration);
    quint16 port() const { return m_server->serverPort(); }
    // http://127.0.0.1:port (https:// with TLS) followed by pathAndQuery (which starts with "/").
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    void setMode(Mode mode) { m_mode = mode; }
    void setResponse(const Response& response) { m_response = response; }
    // Decides the response per request (takes precedence over setResponse).
    void setHandler(std::function<Response(const Request&)> handler) { m_handler = std::move(handler); }
    // Answers the requests held so far (mode Hold) with what the handler or response gives.
    void releaseHeld();

    const QList<Request>& requests() const { return m_requests; }
    int heldCount() const { return int(m_held.size()); }
    int connectionCount() const { return m_connections; }
    // TLS only: connections whose handshake began (a refused certificate still counts here).
    int handshakeCount() const { return m_handshakes; }

    // A loopback port on which nothing listens (taken and released again at once).
    static quint16 refusedPort();

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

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
