#pragma once
// Runs the built tarnpost-devserver for a test: on a free loopback port, on a data folder of the test's,
// and talks HTTP to it with a real client.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

class DevServerProcess
{
public:
    explicit DevServerProcess(QString dataDir) : m_dataDir(std::move(dataDir)) {}
    ~DevServerProcess();

    // Starts the server with --listen 127.0.0.1:0 and waits for its "listening" line. extraArgs come after
    // the data folder; env entries ("NAME=value") are added to the environment.
    bool Start(const QStringList& extraArgs = {}, const QStringList& env = {});
    // SIGTERM and wait; returns the exit code, or -1 when it did not end in time or crashed.
    int Stop();
    // SIGTERM without waiting.
    void Terminate();
    // Runs an administration command on the data folder; returns its exit code.
    int Admin(const QStringList& args, const QByteArray& standardInput = {}) const;

    QUrl BaseUrl() const { return m_baseUrl; }
    quint16 Port() const { return static_cast<quint16>(m_baseUrl.port()); }
    QString DataDir() const { return m_dataDir; }
    QByteArray Outbox() const;
    // Everything the server wrote to standard error so far.
    QByteArray Log();

private:
    QString m_dataDir;
    QProcess m_process;
    QUrl m_baseUrl;
    QByteArray m_log;
};

struct HttpResult
{
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QByteArray contentType;
};

// Synchronous requests with a time limit.
HttpResult HttpGet(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs = 15000);
HttpResult HttpPostForm(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& form, int timeoutMs = 15000);

// "/?token&command&v1&v2..." as the client sends it: every value percent-encoded as UTF-8, empty values
// left out.
QUrl ApiUrl(const QUrl& base, const QString& command, const QStringList& values);
// The same with a raw query (no encoding, nothing left out).
QUrl RawUrl(const QUrl& base, const QByteArray& rawQuery);

// The reply record's result code, or -1 when the text is not a reply record.
int ReplyCode(const QByteArray& reply);
// Fields after the result code (F1, F2, ...), split at ':' like the client splits them.
QList<QByteArray> ReplyFields(const QByteArray& reply);

// "GET target HTTP/1.1" with Host and "Connection: close".
QByteArray GetRequest(const QByteArray& target);
// Sends raw bytes, each on its own connection, all at once, and collects what comes back until the server
// closes each connection or the time is up; "<no close>" for a connection still open then.
QList<QByteArray> ExchangeRaw(quint16 port, const QList<QByteArray>& requests, int timeoutMs);
// The body of a raw HTTP response.
QByteArray ResponseBody(const QByteArray& response);

// The passwords mailed to an address, in the order the mails were written.
QStringList MailedPasswords(const QByteArray& outbox, const QString& address);
