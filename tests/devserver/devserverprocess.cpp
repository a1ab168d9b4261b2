/*
 * Runs the built development server as a child process for tests, and gives the tests synchronous
 * HTTP helpers against it. Start launches the server on loopback port 0, reads standard output
 * until a "listening on" URL appears, and keeps that URL as the base URL. Stop and Terminate end
 * the process with SIGTERM. Start on failure, Stop and Log collect standard error into m_log.
 * Admin runs a separate short-lived process of the same program on the same data folder. The free
 * functions build query URLs the way the client does and wait for a QNetworkReply in a local event
 * loop. They also split reply records of the form "marker:code:fields", pull passwords out of the
 * mbox outbox, and exchange raw bytes over plain sockets, bypassing any HTTP library's tidying.
 */
#include "devserverprocess.h"

#include "service/serviceconstants.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

// A server still running at destruction is killed outright. The wait of up to 5 s lets the process
// be reaped before the QProcess member is destroyed.
DevServerProcess::~DevServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DevServerProcess::Start(const QStringList& extraArgs, const QStringList& env)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first '=' only. "A=b=c" sets A to "b=c"; an entry with no '='
    // sets its name to an empty value.
    for (const QString& entry : env)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral(TARNPOST_DEVSERVER_PATH));
    // Should the test itself crash, the server goes with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Port 0 lets the system pick a free port. The real port is only known from the server's
    // "listening on" line, which is why Start reads standard output below.
    m_process.setArguments(
        QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"), m_dataDir} +
        extraArgs);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;

    static const QRegularExpression listening(QStringLiteral("listening on (https?://127\\.0\\.0\\.1:\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(20000);
    // Output is read in 200 ms slices and added to the text already read. The whole text is
    // matched again each time, so a line that arrives in pieces is still found. The loop also ends
    // early if the process stops running.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_baseUrl = QUrl(match.captured(1));
            return true;
        }
    }
    m_log += m_process.readAllStandardError();
    qWarning("devserver did not start: %s", m_log.constData());
    return false;
}

void DevServerProcess::Terminate()
{
    // The signal is sent only while the process is running. No waiting happens here; Stop does the
    // waiting.
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
}

int DevServerProcess::Stop()
{
    Terminate();
    // A server that does not end within 20 s after SIGTERM is killed and reported as -1. A crash
    // also gives -1, so a test expecting 0 needs the server to handle SIGTERM and exit normally.
    if (!m_process.waitForFinished(20000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    m_log += m_process.readAllStandardError();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

// Runs without --listen, so the program does its administration work and exits. Standard input is
// written and then closed, so a command that reads input, such as a password given as "-", sees
// end of file. Failing to start, exceeding 30 s, or crashing all return -1.
int DevServerProcess::Admin(const QStringList& args, const QByteArray& standardInput) const
{
    QProcess process;
    process.setProgram(QStringLiteral(TARNPOST_DEVSERVER_PATH));
    process.setArguments(QStringList{QStringLiteral("--data"), m_dataDir} + args);
    process.start();
    if (!process.waitForStarted(10000))
        return -1;
    process.write(standardInput);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray DevServerProcess::Outbox() const
{
    QFile file(m_dataDir + QStringLiteral("/outbox.mbox"));
    // A missing outbox file reads as empty, for example before any mail was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray DevServerProcess::Log()
{
    m_log += m_process.readAllStandardError();
    return m_log;
}

namespace {

// Quits the local event loop on either the reply's finished signal or the single-shot timer. exec
// is skipped when the reply is already finished, because that signal will not come again. A reply
// still unfinished at the timeout is aborted and returns status 0, with an empty body and content
// type. An answer without an HTTP status also gives 0, from the invalid attribute. The reply is
// deleted later, once an event loop runs.
HttpResult WaitForReply(QNetworkReply* reply, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    HttpResult result;
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return result;
}

} // namespace

HttpResult HttpGet(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs)
{
    return WaitForReply(manager.get(QNetworkRequest(url)), timeoutMs);
}

HttpResult HttpPostForm(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& form, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return WaitForReply(manager.post(request, form), timeoutMs);
}

// Builds the query as token, command, then values, each after '&'. The command is appended as raw
// UTF-8; every value is percent-encoded, so "Demo+Pass&1" becomes "Demo%2BPass%261". Empty values
// are dropped, so later values shift one place left, which some tests rely on.
QUrl ApiUrl(const QUrl& base, const QString& command, const QStringList& values)
{
    QByteArray query = QByteArray(ServiceConstants::ClientToken.data(), ServiceConstants::ClientToken.size());
    query += '&' + command.toUtf8();
    for (const QString& value : values) {
        if (!value.isEmpty())
            query += '&' + QUrl::toPercentEncoding(value);
    }
    return RawUrl(base, query);
}

QUrl RawUrl(const QUrl& base, const QByteArray& rawQuery)
{
    // The base URL has no path, so "/?" is added before the query. The raw bytes are passed to
    // fromEncoded as they are; this function does not re-encode them.
    return QUrl::fromEncoded(base.toEncoded() + "/?" + rawQuery, QUrl::StrictMode);
}

// The reply must begin with the marker and a colon. The code is the text up to the next colon, so
// "<marker>:0:OK:..." gives 0 and "<marker>:191" gives 191. A missing marker or a code that is not
// a number gives -1; that includes the "HTTP <status>" text that tests build for replies that are
// not 200.
int ReplyCode(const QByteArray& reply)
{
    const QByteArray head =
        QByteArray(ServiceConstants::ReplyMarker.data(), ServiceConstants::ReplyMarker.size()) + ':';
    if (!reply.startsWith(head))
        return -1;
    bool ok = false;
    const int code = reply.mid(head.size()).split(':').value(0).toInt(&ok);
    return ok ? code : -1;
}

QList<QByteArray> ReplyFields(const QByteArray& reply)
{
    // Expects a reply record with at least marker and code. Every colon splits, including colons
    // inside later free text. For an auth reply, field 0 is "OK", and fields 1 to 3 are the
    // numbers that the tests compare.
    QList<QByteArray> fields = reply.split(':');
    fields.removeFirst(); // the marker
    fields.removeFirst(); // the result code
    return fields;
}

QStringList MailedPasswords(const QByteArray& outbox, const QString& address)
{
    QStringList passwords;
    QString to;
    // Remembers the most recent "To: " header, with angle brackets removed. A "Passwort: " line is
    // taken only when that header matches the address without regard to letter case, so passwords
    // come back in outbox order.
    for (const QByteArray& line : outbox.split('\n')) {
        if (line.startsWith("To: "))
            to = QString::fromUtf8(line.mid(4)).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        else if (line.startsWith("Passwort: ") && to.compare(address, Qt::CaseInsensitive) == 0)
            passwords << QString::fromUtf8(line.mid(10));
    }
    return passwords;
}

QByteArray GetRequest(const QByteArray& target)
{
    // "Connection: close" makes the server end the connection after its answer. ExchangeRaw relies
    // on that close to know the answer is complete.
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

QList<QByteArray> ExchangeRaw(quint16 port, const QList<QByteArray>& requests, int timeoutMs)
{
    QList<QByteArray> answers(requests.size());
    QList<bool> closed(requests.size(), false);
    // Declared last so they go first: a socket that closes in its destructor still reports to the lists.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = socket.get();
        // Each request is written once its socket is connected. Because all sockets connect before
        // any waiting, the requests reach the server at about the same time.
        QObject::connect(s, &QTcpSocket::connected, s, [s, request = requests[i]] { s->write(request); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &answers, i] { answers[i] += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, [&closed, i] { closed[i] = true; });
        // RemoteHostClosedError is ignored here because a disconnected signal also reports that
        // case. Any other error, such as a refused connection, marks the connection as finished so
        // the wait loop need not run until the deadline.
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [&closed, i](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                closed[i] = true;
        });
        s->connectToHost(QStringLiteral("127.0.0.1"), port);
        sockets.push_back(std::move(socket));
    }
    const QDeadlineTimer deadline(timeoutMs);
    // Events are processed in 50 ms slices until every connection is closed or the deadline
    // passes.
    while (!deadline.hasExpired() && closed.contains(false))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        // Reads bytes that arrived without a readyRead delivered yet. An answer on a connection
        // that never closed is replaced by the "<no close>" text, whatever it held.
        answers[i] += sockets[static_cast<std::size_t>(i)]->readAll();
        if (!closed[i])
            answers[i] = "<no close>";
    }
    return answers;
}

QByteArray ResponseBody(const QByteArray& response)
{
    // The body starts after the first empty line. A response with no end of headers gives an empty
    // body.
    const qsizetype end = response.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : response.mid(end + 4);
}
