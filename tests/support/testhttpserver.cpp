/*
 * Accepts loopback connections, parses each request head from bytes buffered per socket, records
 * it and, by mode, answers it at once, answers it by half, parks it for ReleaseHeld or ignores it.
 * Answers come from the handler when one is set, otherwise from the fixed response. ListenTls
 * replaces the plain server, so a test calls it instead of Listen; RequestReceived lets a test
 * wait for requests.
 */
#include "testhttpserver.h"

#include <QHash>
#include <QSslServer>
#include <QTcpSocket>

namespace {
// A head that grows past this without its closing empty line aborts the connection.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
// Bytes of an unfinished request are kept on the socket itself as a dynamic property between
// readyRead calls.
const char* const BufferProperty = "testHttpBuffer";
} // namespace

QByteArray TestHttpServer::Request::Header(const QByteArray& name) const
{
    // Case-insensitive linear search; with a repeated name the first value wins, and a missing
    // name gives an empty array.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

TestHttpServer::Response::Response(int status, QByteArray reason, QByteArray body, QByteArray contentType,
                                   QList<QPair<QByteArray, QByteArray>> headers)
    : status(status), reason(std::move(reason)), body(std::move(body)), contentType(std::move(contentType)),
      headers(std::move(headers))
{
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &TestHttpServer::OnNewConnection);
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::Listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool TestHttpServer::ListenTls(const QSslConfiguration& configuration)
{
    // A TLS server hands out a connection once its handshake is done.
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    connect(server.get(), &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
    // pendingConnectionAvailable is used because the constructor's newConnection link belonged to
    // the old server, which the assignment below destroys.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::OnNewConnection);
    m_server = std::move(server);
    m_tls = true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl TestHttpServer::Url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(Port())
                    .arg(pathAndQuery));
}

quint16 TestHttpServer::RefusedPort()
{
    QTcpServer probe;
    // 0 when no port could be bound at all.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestHttpServer::OnNewConnection()
{
    // Loops until nothing is pending, since one signal may stand for several connections.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        // Parented to this object, so sockets still open go with the server; each is deleted after
        // its disconnect.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::OnReadyRead(QTcpSocket* socket)
{
    QByteArray buffer = socket->property(BufferProperty).toByteArray() + socket->readAll();
    // Several requests may arrive on one kept-alive connection; each ends with an empty line.
    for (;;) {
        // For "GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b", end is the first blank line; the head
        // before it is parsed and the rest stays for the next pass.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > MaxHeaderBytes)
                socket->abort();
            break;
        }
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Request request;
        // Method and target are the first two space-separated words; a malformed line leaves them
        // empty.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines without a colon, or starting with one, are dropped; a value keeps any further
            // colons.
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        m_requests.append(request);
        emit RequestReceived();
        switch (m_mode) {
        case Mode::Respond:
        case Mode::CloseMidResponse:
            Answer(socket, request);
            break;
        case Mode::Hold:
            // The QPointer lets ReleaseHeld skip sockets already deleted after a disconnect.
            m_held.append({QPointer<QTcpSocket>(socket), request});
            break;
        case Mode::Silent:
            break;
        }
    }
    socket->setProperty(BufferProperty, buffer);
}

void TestHttpServer::ReleaseHeld()
{
    // Swapped out first, so HeldCount is zero once this returns.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, request] : held) {
        if (socket)
            Answer(socket, request);
    }
}

void TestHttpServer::Answer(QTcpSocket* socket, const Request& request)
{
    const Response response = m_handler ? m_handler(request) : m_response;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // Content-Length is the full body size even in CloseMidResponse, so the client expects more
    // than arrives.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (m_mode == Mode::CloseMidResponse) {
        // For a 10-byte body, 5 bytes go out against Content-Length 10.
        socket->write(response.body.left(response.body.size() / 2));
        socket->disconnectFromHost(); // the client sees the end before the announced length
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost(); // after everything written has gone out
}
