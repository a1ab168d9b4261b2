#pragma once
// A small HTTP server on 127.0.0.1 that answers every GET with a body sent piece by piece on a timer: a
// trickle of single bytes, an endless stream, or a body of a given length. For tests of transfers that
// must end however the server behaves.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;
class QTimer;

class StreamingServer : public QObject
{
    Q_OBJECT
public:
    struct Plan
    {
        qint64 announcedLength = -1; // the Content-Length header; -1: none (the body ends when we close)
        qint64 totalBytes = -1;      // bytes to send in all; -1: never stop
        QByteArray piece = "x";      // sent once per tick
        int intervalMs = 0;          // between two pieces
    };

    explicit StreamingServer(QObject* parent = nullptr);
    ~StreamingServer() override;

    bool Listen();
    QUrl Url(const QString& pathAndQuery = QStringLiteral("/")) const;
    void SetPlan(const Plan& plan) { m_plan = plan; }

    // Connections the client still holds open.
    int OpenConnections() const;

private:
    struct Stream
    {
        QPointer<QTcpSocket> socket;
        QPointer<QTimer> timer;
        QByteArray request;
        bool answering = false;
        qint64 sent = 0;
    };
    void OnNewConnection();
    void OnReadyRead(Stream* stream);
    void SendNext(Stream* stream);

    QTcpServer m_server;
    Plan m_plan;
    QList<Stream*> m_streams;
};
