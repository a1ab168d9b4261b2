#include "streamingserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>

namespace {
// Pieces wait while this much is still unsent, so an endless stream does not pile up in memory.
constexpr qint64 MaxUnsent = 256 * 1024;
} // namespace

StreamingServer::StreamingServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamingServer::OnNewConnection);
}

StreamingServer::~StreamingServer()
{
    for (Stream* stream : m_streams) {
        if (stream->timer)
            stream->timer->stop();
        if (stream->socket)
            stream->socket->abort();
        delete stream;
    }
}

bool StreamingServer::Listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl StreamingServer::Url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(pathAndQuery));
}

// Asks the kernel rather than the socket's state: the socket only learns of the client's close when the event
// loop gets round to its read notification, which a busy server (a full queue, a zero-interval timer) may
// put off for a long time on a loaded machine. A peek that sees the end of the stream or a reset means the
// client has let go.
int StreamingServer::OpenConnections() const
{
    int open = 0;
    for (const Stream* stream : m_streams) {
        if (!stream->socket || stream->socket->state() != QAbstractSocket::ConnectedState)
            continue;
        char byte = 0;
        const auto peeked = ::recv(int(stream->socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        const bool closed = peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        if (!closed)
            ++open;
    }
    return open;
}

void StreamingServer::OnNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto* stream = new Stream;
        stream->socket = socket;
        m_streams.append(stream);
        connect(socket, &QTcpSocket::readyRead, this, [this, stream] { OnReadyRead(stream); });
    }
}

void StreamingServer::OnReadyRead(Stream* stream)
{
    stream->request += stream->socket->readAll();
    if (stream->answering || !stream->request.contains("\r\n\r\n"))
        return;
    stream->answering = true;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n";
    if (m_plan.announcedLength >= 0)
        head += "Content-Length: " + QByteArray::number(m_plan.announcedLength) + "\r\n";
    else
        head += "Connection: close\r\n";
    stream->socket->write(head + "\r\n");

    auto* timer = new QTimer(stream->socket);
    stream->timer = timer;
    timer->setInterval(m_plan.intervalMs);
    connect(timer, &QTimer::timeout, this, [this, stream] { SendNext(stream); });
    timer->start();
}

void StreamingServer::SendNext(Stream* stream)
{
    QTcpSocket* socket = stream->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        if (stream->timer)
            stream->timer->stop();
        return;
    }
    if (socket->bytesToWrite() > MaxUnsent) {
        // Keep trying to write what is queued: a client that has gone away shows up as a write error, even when
        // nothing new is written.
        socket->flush();
        return;
    }
    QByteArray piece = m_plan.piece;
    if (m_plan.totalBytes >= 0)
        piece.truncate(qMax<qint64>(0, qMin<qint64>(piece.size(), m_plan.totalBytes - stream->sent)));
    socket->write(piece);
    stream->sent += piece.size();
    if (m_plan.totalBytes >= 0 && stream->sent >= m_plan.totalBytes) {
        stream->timer->stop();
        if (m_plan.announcedLength < 0)
            socket->disconnectFromHost();
    }
}
