// The stand-in under bad input, many connections, concurrent clients and a stop in the middle of work.

#include "devserverprocess.h"
#include "service/serviceconstants.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
const QString DemoPass = QStringLiteral("DemoPass9");

QByteArray Token()
{
    return QByteArray(ServiceConstants::ClientToken.data(), ServiceConstants::ClientToken.size());
}

} // namespace

class TestDevServerRobustness : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void badInput_data();
    void badInput();
    void hundredsOfConnections();
    void concurrentAddsLoseNoUpdate();
    void sigtermKeepsEveryAcknowledgedWrite();

private:
    bool StillAnswers();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DevServerProcess> m_server;
    QNetworkAccessManager m_net;
};

// Each test gets a fresh temporary directory and server process; the admin call seeds the demo
// account and sets its password before Start, and the test stops at once if either step fails.
void TestDevServerRobustness::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<DevServerProcess>(m_dir->path());
    QCOMPARE(m_server->Admin({"--seed-demo", "--set-password", Demo, DemoPass}), 0);
    QVERIFY(m_server->Start());
}

void TestDevServerRobustness::cleanup()
{
    // The server is released before the directory, so the process is gone before its data
    // directory is removed.
    m_server.reset();
    m_dir.reset();
}

bool TestDevServerRobustness::StillAnswers()
{
    // Sends an auth request with the demo credentials over m_net and returns true only when the
    // reply code is 0; each test calls it after its load to show the server still works.
    return ReplyCode(HttpGet(m_net, ApiUrl(m_server->BaseUrl(), "auth", {Demo, DemoPass})).body) == 0;
}

void TestDevServerRobustness::badInput_data()
{
    QTest::addColumn<QByteArray>("request");
    // Start of the answer; empty: any answer, or none, as long as the connection is closed.
    QTest::addColumn<QByteArray>("answer");

    // 4096 bytes drawn from a generator with the fixed seed 4711, so every run sends the same
    // garbage; the appended blank line makes it end like a complete header block.
    QByteArray garbage(4096, '\0');
    QRandomGenerator generator(4711);
    for (char& c : garbage)
        c = static_cast<char>(generator.bounded(256));

    QTest::newRow("binary garbage") << garbage + "\r\n\r\n" << QByteArray();
    // This row and the next bracket the accepted request line length: 9 KiB must get 414, while a
    // line of about 8000 bytes must still be served with 200.
    QTest::newRow("request line of 9 KiB")
        << GetRequest("/?" + QByteArray(9 * 1024, 'a')) << QByteArray("HTTP/1.1 414");
    QTest::newRow("request line just under 8 KiB")
        << GetRequest("/?" + Token() + "&auth&" + QByteArray(8000, 'a')) << QByteArray("HTTP/1.1 200");
    // Rows with an empty answer only require that the connection ends, with or without a reply;
    // badInput still checks afterwards that the server answers.
    QTest::newRow("header of 100 KiB") << "GET / HTTP/1.1\r\nX-Big: " + QByteArray(100 * 1024, 'b') + "\r\n\r\n"
                                       << QByteArray();
    QTest::newRow("unknown method") << QByteArray("BREW /?x HTTP/1.1\r\nConnection: close\r\n\r\n") << QByteArray();
    QTest::newRow("no HTTP version") << QByteArray("GET /\r\n\r\n") << QByteArray();
    // The blank line that ends a request is missing, so the request never completes; the row
    // passes only if the server answers or closes within the 20 s given to ExchangeRaw.
    QTest::newRow("request cut off") << QByteArray("GET /?" + Token() + "&auth&demo") << QByteArray();
    QTest::newRow("other path") << GetRequest("/admin?" + Token()) << QByteArray("HTTP/1.1 404");
    QTest::newRow("POST to the service") << QByteArray("POST /?" + Token() +
                                                       "&auth HTTP/1.1\r\nContent-Length: 3\r\nConnection: "
                                                       "close\r\n\r\nabc")
                                         << QByteArray("HTTP/1.1 404");
    // The declared body length is far larger than the single byte sent and does not fit in 32
    // bits.
    QTest::newRow("huge content length") << QByteArray("POST /aufladen HTTP/1.1\r\nContent-Length: 99999999999\r\n"
                                                       "Connection: close\r\n\r\nx")
                                         << QByteArray();
    // The thousand extra "&x" values follow the credentials, and the row still expects a normal
    // 200 answer.
    QTest::newRow("thousand values") << GetRequest("/?" + Token() + "&auth&" + Demo.toUtf8() + "&" + DemoPass.toUtf8() +
                                                   QByteArray("&x").repeated(1000))
                                     << QByteArray("HTTP/1.1 200");
}

void TestDevServerRobustness::badInput()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    // value(0) yields an empty array if no answer came back at all, and an empty array still
    // passes the startsWith check for rows with an empty answer.
    const QByteArray got = ExchangeRaw(m_server->Port(), {request}, 20000).value(0);
    // "<no close>" is the value the test treats as a connection that stayed open without an
    // answer.
    QVERIFY2(got != "<no close>", "the connection was neither answered nor closed");
    QVERIFY2(got.startsWith(answer), got.left(200).constData());
    QVERIFY(StillAnswers());
}

void TestDevServerRobustness::hundredsOfConnections()
{
    // One list request for the demo account, copied 300 times and sent over separate connections
    // by a single ExchangeRaw call.
    const QByteArray list =
        GetRequest("/?" + Token() + "&list&" + Demo.toUtf8() + "&" + DemoPass.toUtf8() + "&" + Demo.toUtf8());
    QList<QByteArray> requests(300, list);
    // Some of them garbage that must not disturb the others.
    for (int i = 0; i < requests.size(); i += 10)
        requests[i] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 garbage\r\n\r\n";

    // All 300 exchanges share one 90 s limit.
    const QList<QByteArray> answers = ExchangeRaw(m_server->Port(), requests, 90000);
    // The expected entry is the reply marker followed by code 0, OK and the account's address
    // line.
    const QByteArray ok = QByteArray(ServiceConstants::ReplyMarker.data(), ServiceConstants::ReplyMarker.size()) +
                          ":0:OK:einkauf@tarnpost.example;\n";
    for (int i = 0; i < answers.size(); ++i) {
        // Indices 0, 10, …, 290 hold the garbage requests, so for them only the close is checked.
        if (i % 10 == 0) {
            QVERIFY2(answers[i] != "<no close>", qPrintable(QString::number(i)));
            continue;
        }
        QVERIFY2(answers[i].startsWith("HTTP/1.1 200"), qPrintable(QString::number(i) + answers[i].left(100)));
        QVERIFY2(answers[i].contains(ok), qPrintable(QString::number(i)));
    }
    QVERIFY(StillAnswers());
}

void TestDevServerRobustness::concurrentAddsLoseNoUpdate()
{
    // 24 different addresses at once for an account with 17 free ones: exactly 17 succeed.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    // Four managers take the 24 requests in turn (i % 4, six each), so requests go out over
    // several managers at once.
    for (int i = 0; i < 4; ++i)
        managers.push_back(std::make_unique<QNetworkAccessManager>());
    QList<QNetworkReply*> replies;
    for (int i = 0; i < 24; ++i) {
        const QUrl url = ApiUrl(m_server->BaseUrl(), "add",
                                {Demo, DemoPass, QStringLiteral("parallel%1").arg(i), "tarnmail.example", Demo});
        replies << managers[static_cast<std::size_t>(i % 4)]->get(QNetworkRequest(url));
    }
    // The event loop runs in 50 ms slices until every reply has finished or 60 s pass; the QVERIFY
    // after the loop fails the test on timeout.
    const QDeadlineTimer deadline(60000);
    const auto allFinished = [&replies] {
        return std::all_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return r->isFinished(); });
    };
    while (!deadline.hasExpired() && !allFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QVERIFY(allFinished());

    // Holds each address a successful request asked for, in the same form as the list reply, so
    // the two sets can be compared.
    QSet<QByteArray> added;
    int refused = 0;
    for (int i = 0; i < replies.size(); ++i) {
        const int code = ReplyCode(replies[i]->readAll());
        if (code == 0)
            added << QStringLiteral("parallel%1@tarnmail.example;").arg(i).toUtf8();
        else if (code == 101)
            ++refused;
        else
            QFAIL(qPrintable(QStringLiteral("unexpected code %1").arg(code)));
        replies[i]->deleteLater();
    }
    // 17 successes plus 7 refusals account for all 24 requests; a lost update would show up as a
    // wrong count or as a listed set that differs.
    QCOMPARE(added.size(), 17);
    QCOMPARE(refused, 7);

    // Fields one to three of the auth reply after the adds must be exactly 250, 0 and 23.
    QCOMPARE(ReplyFields(HttpGet(m_net, ApiUrl(m_server->BaseUrl(), "auth", {Demo, DemoPass})).body).mid(1, 3),
             (QList<QByteArray>{"250", "0", "23"}));
    const QByteArray list = HttpGet(m_net, ApiUrl(m_server->BaseUrl(), "list", {Demo, DemoPass, Demo})).body;
    QSet<QByteArray> listed;
    // Each list line is cut from "parallel" onward, which gives the same form as the entries in
    // added.
    for (const QByteArray& line : list.split('\n')) {
        if (line.contains("parallel"))
            listed << line.mid(line.indexOf("parallel"));
    }
    QCOMPARE(listed, added);
}

void TestDevServerRobustness::sigtermKeepsEveryAcknowledgedWrite()
{
    // Many adds on their own connections; SIGTERM as soon as the first one is acknowledged.
    QList<QByteArray> requests;
    // Sixteen adds, stopp0 to stopp15, each sent on its own socket.
    for (int i = 0; i < 16; ++i) {
        requests << GetRequest("/?" + Token() + "&add&" + Demo.toUtf8() + "&" + DemoPass.toUtf8() + "&stopp" +
                               QByteArray::number(i) + "&spamfrei.example&" + Demo.toUtf8());
    }
    // Warm the password cache so the adds run quickly one after the other.
    QVERIFY(StillAnswers());

    // answers[i] gathers every byte that arrives on socket i; terminated makes sure Terminate is
    // sent only once, for the first reply that contains ":0:OK".
    QList<QByteArray> answers(requests.size());
    bool terminated = false;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = socket.get();
        // The request is written only once the socket reports that it is connected.
        QObject::connect(s, &QTcpSocket::connected, s, [s, request = requests[i]] { s->write(request); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, s, i] {
            answers[i] += s->readAll();
            if (!terminated && answers[i].contains(":0:OK")) {
                terminated = true;
                m_server->Terminate();
            }
        });
        s->connectToHost(QStringLiteral("127.0.0.1"), m_server->Port());
        sockets.push_back(std::move(socket));
    }
    // Waits at most 30 s for the first acknowledgement; all later replies arrive in the same event
    // loop while the server shuts down.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !terminated)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QVERIFY(terminated);
    QCOMPARE(m_server->Stop(), 0);
    // Bytes still buffered when the wait ended are read as well, so an acknowledgement that came
    // in during shutdown still counts.
    for (qsizetype i = 0; i < requests.size(); ++i)
        answers[i] += sockets[static_cast<std::size_t>(i)]->readAll();

    // The server restarts on the same directory; every add whose answer contained ":0:OK" must
    // appear in the list, while unacknowledged adds may or may not.
    QVERIFY(m_server->Start());
    const QByteArray list = HttpGet(m_net, ApiUrl(m_server->BaseUrl(), "list", {Demo, DemoPass, Demo})).body;
    int acknowledged = 0;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QByteArray line = "stopp" + QByteArray::number(i) + "@spamfrei.example;\n";
        if (answers[i].contains(":0:OK")) {
            ++acknowledged;
            QVERIFY2(list.contains(line), line.constData());
        }
    }
    // At least one acknowledgement must exist, since the first one is what triggers termination.
    QVERIFY(acknowledged >= 1);
}

QTEST_MAIN(TestDevServerRobustness)
#include "test_devserver_robustness.moc"
