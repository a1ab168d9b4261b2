// The Qt HTTP transfer against small servers on loopback: replies, faults, decoding, cancel, size, and the
// limits that end a transfer however the server behaves.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "platform/qthttptransfer.h"
#include "platform/transportsecurity.h"
#include "service/serviceconstants.h"
#include "service/serviceinputs.h"
#include "service/transfer.h"
#include "streamingserver.h"
#include "testhttpserver.h"
#include "transferhelpers.h"

// addColumn needs each column type known to the meta-type system, hence the declarations for these
// two types.
Q_DECLARE_METATYPE(TestHttpServer::Mode)
Q_DECLARE_METATYPE(StreamingServer::Plan)

namespace {

// A Transfer wired to the real HTTP transfer, its status texts recorded in order.
struct LiveFixture
{
    // http is declared before transfer and members are built in declaration order. So http already
    // exists when transfer{http} is constructed.
    QtHttpTransfer http;
    Transfer transfer{http};
    ConnectionOptions options;
    QStringList statusTexts;
    // Called with every status text as it is reported.
    std::function<void(const QString&)> onStatus;

    LiveFixture()
    {
        // Connected with transfer as context, so the connection goes away together with transfer.
        QObject::connect(&transfer, &Transfer::StatusText, &transfer, [this](const QString& text) {
            statusTexts.append(text);
            if (onStatus)
                onStatus(text);
        });
    }
    // Each call uses the current options, so a test can change them between starts.
    bool Start(const QUrl& url) { return transfer.StartTransfer(url, options); }
};

// Exact text, or with "*" standing for any text in between (at most one "*").
bool Matches(const QString& got, const QString& pattern)
{
    // Worked example: the pattern "ab*bz" is 5 long, so got needs at least 4 characters. "abz"
    // starts with "ab" and ends with "bz", yet fails because its 3 characters would need prefix
    // and suffix to overlap.
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    if (star < 0)
        return got == pattern;
    return got.size() >= pattern.size() - 1 && got.startsWith(pattern.left(star)) &&
           got.endsWith(pattern.mid(star + 1));
}

// 1,048,576 bytes, the number the size-cap texts below print.
constexpr qint64 Cap = 1024 * 1024;

} // namespace

// Runs the transfer against local servers and checks state, code, text and body for each case.
class TestQtHttpTransfer : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void responseDecoding_data();
    void responseDecoding();
    void chunksKeepCharactersWhole();
    void cancelDropsTheRunningTransfer();
    void repliesChainFromTheReplyHandler();
    void largeReplyKeepsEventLoopResponsive();
    void transferAlwaysEnds_data();
    void transferAlwaysEnds();
    void longestListPassesWithTheDefaults();
    void failureTextNamesTheCodeOnce_data();
    void failureTextNamesTheCodeOnce();
    void redirectIsNotFollowed_data();
    void redirectIsNotFollowed();
    void loopbackServiceNeverGoesThroughTheProxy();
    void secondGetIsRefusedWhileOneRuns();
};

// host: empty uses the test server, "refused" swaps in a port with no listener, and anything else
// replaces the host name.
void TestQtHttpTransfer::outcomes_data()
{
    QTest::addColumn<TestHttpServer::Mode>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("host"); // empty: the test server
    QTest::addColumn<TransferState>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // exact, or the start of the text when it ends in "*"

    using M = TestHttpServer::Mode;
    QTest::newRow("reply") << M::Respond << 200 << QByteArray("OK") << "" << TransferState::ResponseCompleted << 0
                           << "";
    QTest::newRow("http 500") << M::Respond << 500 << QByteArray("Internal Server Error") << "" << TransferState::Error
                              << 500 << "Internal Server Error (HTTP-Fehler)";
    QTest::newRow("http 404") << M::Respond << 404 << QByteArray("Not Found") << "" << TransferState::Error << 404
                              << "Not Found (HTTP-Fehler)";
    // The silent server can only end through the 400 ms time-out set in the test.
    QTest::newRow("never answers") << M::Silent << 200 << QByteArray("OK") << "" << TransferState::Error
                                   << int(QNetworkReply::TimeoutError) << "Zeitüberschreitung: Der Server *";
    QTest::newRow("closes mid-response") << M::CloseMidResponse << 200 << QByteArray("OK") << "" << TransferState::Error
                                         << int(QNetworkReply::RemoteHostClosedError)
                                         << "Der Server 127.0.0.1:* hat die Verbindung vorzeitig geschlossen.";
    // The text is matched by its start only, since the port varies from run to run.
    QTest::newRow("refused port") << M::Respond << 200 << QByteArray("OK") << "refused" << TransferState::Error
                                  << int(QNetworkReply::ConnectionRefusedError)
                                  << "Verbindung abgelehnt: Der Server 127.0.0.1:*";
    // A label longer than 63 characters cannot be a DNS name: the lookup fails without leaving the machine.
    QTest::newRow("host not found") << M::Respond << 200 << QByteArray("OK") << QString(70, QLatin1Char('a'))
                                    << TransferState::Error << int(QNetworkReply::HostNotFoundError)
                                    << "Server nicht gefunden: *";
}

// A 1000-byte body makes a successful row compare a known text. Failed rows must leave nothing
// readable.
void TestQtHttpTransfer::outcomes()
{
    QFETCH(TestHttpServer::Mode, mode);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QString, host);
    QFETCH(TransferState, state);
    QFETCH(int, code);
    QFETCH(QString, text);

    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetMode(mode);
    server.SetResponse({status, reason, QByteArray(1000, 'r'), "text/plain"});
    QUrl url = server.Url(Query);
    // The long host name gets https as well, per the comment beside it. The refused row keeps the
    // server's host and changes only the port.
    if (host == QLatin1String("refused"))
        url.setPort(TestHttpServer::RefusedPort());
    else if (!host.isEmpty()) {
        url.setHost(host);
        url.setScheme(QStringLiteral("https")); // plain HTTP goes to this computer only
    }

    QtHttpTransfer http;
    // A short time-out keeps the silent row under half a second.
    http.SetTransferTimeout(std::chrono::milliseconds(400));
    const Outcome outcome = Run(http, url);

    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, state);
    QVERIFY(!http.StillExecuting());
    if (state == TransferState::ResponseCompleted) {
        QCOMPARE(ReadAll(http), QString(1000, QLatin1Char('r')));
        QCOMPARE(server.Requests().size(), 1);
        QCOMPARE(server.Requests().first().method, QByteArray("GET"));
        QCOMPARE(QString::fromUtf8(server.Requests().first().target), Query);
        return;
    }
    QCOMPARE(http.ResponseCode(), code);
    const QString got = http.ResponseText();
    if (text.endsWith(QLatin1Char('*'))) {
        const QStringList parts = text.chopped(1).split(QLatin1Char('*'));
        QVERIFY2(got.startsWith(parts.first()), qPrintable(got));
    } else if (text.contains(QLatin1Char('*'))) {
        const QStringList parts = text.split(QLatin1Char('*'));
        QVERIFY2(got.startsWith(parts.first()) && got.endsWith(parts.last()), qPrintable(got));
    } else {
        QCOMPARE(got, text);
    }
    // An error text must never contain Secret.
    QVERIFY(!got.contains(Secret));
    // A failed transfer leaves no body to read.
    QCOMPARE(ReadAll(http), QString());
}

// Valid UTF-8 is decoded as UTF-8. Any invalid byte makes the whole body read as windows-1252. So
// "\xC3\xA4 \xE4" gives "Ã¤ ä", not a mix of both decodings, and the cut-off E2 82 gives "â‚".
void TestQtHttpTransfer::responseDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("tps-3w8r5n1v:0:abc") << QStringLiteral("tps-3w8r5n1v:0:abc");
    QTest::newRow("utf-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                         "e \xE2\x82\xAC")
                           << QStringLiteral("Grüße €");
    QTest::newRow("utf-8 beyond the BMP") << QByteArray("a\xF0\x9F\x93\xA7z") << QStringLiteral("a\U0001F4E7z");
    QTest::newRow("windows-1252") << QByteArray("Gr\xFC\xDF"
                                                "e \x80 \x84x\x93")
                                  << QStringLiteral("Grüße € „x“");
    QTest::newRow("mostly utf-8, one stray byte") << QByteArray("\xC3\xA4 \xE4") << QStringLiteral("Ã¤ ä");
    QTest::newRow("truncated utf-8 sequence") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\u00E2\u201A");
}

// The decoder is checked on its own first, then the same bytes must come out identical after a
// real transfer.
void TestQtHttpTransfer::responseDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(QtHttpTransfer::DecodeResponse(bytes), text);

    // The same bytes over the wire.
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", bytes, "text/plain"});
    QtHttpTransfer http;
    QCOMPARE(Run(http, server.Url(Query)).state, TransferState::ResponseCompleted);
    QCOMPARE(ReadAll(http), text);
}

// 2047 'a' put the two UTF-16 units of U+1F4E7 at positions 2047 and 2048. A plain 2048-unit cut
// would split the pair.
void TestQtHttpTransfer::chunksKeepCharactersWhole()
{
    // 2047 ASCII characters, then a character outside the BMP (two UTF-16 units), then more.
    QByteArray body(2047, 'a');
    body += "\xF0\x9F\x93\xA7";
    body += QByteArray(3000, 'b');
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", body, "text/plain"});
    QtHttpTransfer http;
    QCOMPARE(Run(http, server.Url(Query)).state, TransferState::ResponseCompleted);

    QString joined;
    int chunks = 0;
    // An empty chunk ends the read. Total length is 2047+2+3000 = 5049 units. A first chunk of
    // 2047 leaves 3002, read as 2048 and 954, which makes 3 chunks.
    for (TransferChunk chunk = http.ReadChunk(2048); !chunk.text.isEmpty(); chunk = http.ReadChunk(2048)) {
        QVERIFY(chunk.text.size() <= 2048);
        QVERIFY(!chunk.failed);
        QVERIFY(!chunk.text.back().isHighSurrogate());
        QVERIFY(!chunk.text.front().isLowSurrogate());
        joined += chunk.text;
        ++chunks;
    }
    QCOMPARE(joined, QString::fromUtf8(body));
    QCOMPARE(chunks, 3);
}

// A held reply is released only after Cancel. The cancelled transfer must stay silent, and the
// same object must then serve a new GET.
void TestQtHttpTransfer::cancelDropsTheRunningTransfer()
{
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetMode(TestHttpServer::Mode::Hold);
    server.SetResponse({200, "OK", "late", "text/plain"});
    QtHttpTransfer http;
    QSignalSpy spy(&http, &HttpTransfer::StateChanged);
    QSignalSpy received(&server, &TestHttpServer::RequestReceived);

    http.StartGet(server.Url(Query));
    QVERIFY(http.StillExecuting());
    // Waiting for the request makes Cancel hit a transfer the server has already seen.
    QVERIFY(received.wait(10000));
    http.Cancel();
    QVERIFY(!http.StillExecuting());
    server.ReleaseHeld();
    // 100 ms is time for the released reply to arrive. A transfer that was not really dropped
    // would report a state change here.
    QTest::qWait(100);
    QCOMPARE(spy.size(), 0);

    // The same transfer takes the next GET.
    server.SetMode(TestHttpServer::Mode::Respond);
    server.SetResponse({200, "OK", "next", "text/plain"});
    QCOMPARE(Run(http, server.Url(Query)).state, TransferState::ResponseCompleted);
    QCOMPARE(ReadAll(http), QStringLiteral("next"));
}

// The second request starts from inside the first one's completion handler. Both must finish in
// order, and the transfer must end idle.
void TestQtHttpTransfer::repliesChainFromTheReplyHandler()
{
    TestHttpServer server;
    QVERIFY(server.Listen());
    // The handler echoes the target, so each reply shows which request it answers.
    server.SetHandler([](const TestHttpServer::Request& request) {
        return TestHttpServer::Response{200, "OK", "reply to " + request.target, "text/plain"};
    });
    LiveFixture f;
    QStringList replies;
    f.transfer.SetCompletion([&](const QString& text, bool success) {
        replies << (success ? text : QStringLiteral("failed: ") + text);
        // Only the first reply starts another request. Without this check each reply would start
        // one more.
        if (replies.size() == 1)
            f.Start(server.Url(QStringLiteral("/?second")));
    });

    f.Start(server.Url(QStringLiteral("/?first")));
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 15000);

    QCOMPARE(replies, (QStringList{"reply to /?first", "reply to /?second"}));
    QVERIFY(!f.transfer.IsExecuting());
    QVERIFY(!f.transfer.RequestRunning());
}

// 10 MiB read while a 1 ms timer counts. The counter must keep rising between the first chunk and
// the completion.
void TestQtHttpTransfer::largeReplyKeepsEventLoopResponsive()
{
    constexpr int Size = 10 * 1024 * 1024;
    QByteArray body(Size, 'x');
    // A letter at every 4096th byte makes chunks that are lost or out of order show up in the
    // comparison.
    for (int i = 0; i < Size; i += 4096)
        body[i] = char('a' + (i / 4096) % 26);
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", body, "text/plain"});

    LiveFixture f;
    QString reply;
    bool done = false;
    int ticksBeforeReply = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    f.transfer.SetCompletion([&](const QString& text, bool success) {
        QVERIFY(success);
        reply = text;
        ticksBeforeReply = ticks;
        done = true;
    });
    int ticksAtFirstRead = -1;
    // Records the tick count when the first chunk is read. Later ticks can only come from the
    // event loop running between chunks.
    f.onStatus = [&](const QString& text) {
        if (ticksAtFirstRead < 0 && text.startsWith(QStringLiteral("Erhalte Daten")))
            ticksAtFirstRead = ticks;
    };

    ticker.start();
    f.Start(server.Url(Query));
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);

    QCOMPARE(reply.size(), Size);
    QVERIFY(reply == QString::fromLatin1(body));
    // Timers ran while the response was read in chunks, not only before.
    QVERIFY2(ticksAtFirstRead >= 0 && ticksBeforeReply > ticksAtFirstRead,
             qPrintable(QStringLiteral("%1 %2").arg(ticksAtFirstRead).arg(ticksBeforeReply)));
    // "Starte Anfrage ...", then one text per chunk read; what the reply says is the reply handling's.
    QCOMPARE(f.statusTexts.size(), 1 + Size / 2048);
    QCOMPARE(f.statusTexts.first(), QStringLiteral("Starte Anfrage ..."));
    // 10,485,760 / 2048 = 5120 chunk texts plus the start text make 5121. The last one names the
    // full size.
    QCOMPARE(f.statusTexts.last(), QStringLiteral("Erhalte Daten ... (%1 byte)").arg(Size));
}

// A server that trickles or never stops cannot hold the transfer: the overall deadline and the size cap end
// it as an error, and the connection is dropped. A body right at the cap still passes.
void TestQtHttpTransfer::transferAlwaysEnds_data()
{
    // Plan fields are announcedLength, totalBytes, piece, intervalMs. One byte every 50 ms with a
    // 1,000,000 length stays inside the 400 ms idle time-out. So only the 1,500 ms overall
    // deadline can end it, printed as "1,5 Sekunden".
    QTest::addColumn<StreamingServer::Plan>("plan");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<TransferState>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString host = QStringLiteral("Die Antwort des Servers 127.0.0.1:*");
    QTest::newRow("trickles within the idle time-out")
        << StreamingServer::Plan{1000000, -1, "x", 50} << 1500 << TransferState::Error
        << int(QNetworkReply::TimeoutError)
        << "Zeitüberschreitung: " + host + " war nach 1,5 Sekunden noch nicht vollständig.";
    // 64 KiB pieces with no interval and no end. Only the cap can stop it.
    QTest::newRow("endless body without a length")
        << StreamingServer::Plan{-1, -1, QByteArray(64 * 1024, 'e'), 0} << 60000 << TransferState::Error
        << int(QNetworkReply::UnknownContentError) << host + " ist größer als 1.048.576 Byte und wurde abgebrochen.";
    // 256 pieces of 4096 reach the cap exactly. SendNext cuts the 257th piece to 1 byte, then
    // closes, since no length was announced.
    QTest::newRow("one byte beyond the cap")
        << StreamingServer::Plan{-1, Cap + 1, QByteArray(4096, 'o'), 0} << 60000 << TransferState::Error
        << int(QNetworkReply::UnknownContentError) << host + " ist größer als 1.048.576 Byte und wurde abgebrochen.";
    // Announced beyond the cap, ended long before that much could come in at this pace.
    QTest::newRow("length announced beyond the cap")
        << StreamingServer::Plan{Cap + 1, -1, "a", 100} << 60000 << TransferState::Error
        << int(QNetworkReply::UnknownContentError) << host + " ist größer als 1.048.576 Byte und wurde abgebrochen.";
    // Announced and sent exactly Cap bytes, in 256 pieces. This is the boundary that must still
    // pass.
    QTest::newRow("body right at the cap") << StreamingServer::Plan{Cap, Cap, QByteArray(4096, 'c'), 0} << 60000
                                           << TransferState::ResponseCompleted << 0 << "";
}

void TestQtHttpTransfer::transferAlwaysEnds()
{
    QFETCH(StreamingServer::Plan, plan);
    QFETCH(int, deadlineMs);
    QFETCH(TransferState, state);
    QFETCH(int, code);
    QFETCH(QString, text);

    StreamingServer server;
    QVERIFY(server.Listen());
    server.SetPlan(plan);
    QtHttpTransfer http;
    http.SetTransferTimeout(std::chrono::milliseconds(400));
    http.SetOverallDeadline(std::chrono::milliseconds(deadlineMs));
    http.SetMaximumReplySize(Cap);
    const Outcome outcome = Run(http, server.Url(Query));

    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, state);
    QVERIFY(!http.StillExecuting());
    if (state == TransferState::ResponseCompleted) {
        QCOMPARE(ReadAll(http).size(), Cap);
        return;
    }
    QCOMPARE(http.ResponseCode(), code);
    QVERIFY2(Matches(http.ResponseText(), text), qPrintable(http.ResponseText()));
    QCOMPARE(ReadAll(http), QString());
    // Retried for up to 5 s, because the server sees the client's close only through its socket.
    // Zero means the transfer really let go of the connection.
    QTRY_COMPARE_WITH_TIMEOUT(server.OpenConnections(), 0, 5000);
}

// The list of the most addresses the service keeps (32,767), each as long as it can be, passes the defaults.
void TestQtHttpTransfer::longestListPassesWithTheDefaults()
{
    QByteArray longestDomain;
    // Picks the longest domain, keeping the first of equal length, so each address is as long as
    // the list allows.
    for (const std::string_view domain : ServiceConstants::MailDomains) {
        if (qsizetype(domain.size()) > longestDomain.size())
            longestDomain = QByteArray(domain.data(), qsizetype(domain.size()));
    }
    QByteArray body = QByteArray(ServiceConstants::ReplyMarker.data()) + ":0:x:";
    for (int i = 0; i < 32767; ++i) {
        // Right-justifying pads on the left: i = 5 becomes 63 'a' followed by "5". Each local part
        // is exactly 64 characters and still unique.
        QByteArray local = QByteArray::number(i).rightJustified(64, 'a');
        body += local + '@' + longestDomain + ";31.12.99\n";
    }
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", body, "text/plain"});
    QtHttpTransfer http;

    QCOMPARE(Run(http, server.Url(Query)).state, TransferState::ResponseCompleted);
    QCOMPARE(ReadAll(http), QString::fromLatin1(body));
}

// What reply handling gets of a failed transfer: the code once, in front of the text.
void TestQtHttpTransfer::failureTextNamesTheCodeOnce_data()
{
    // status 0 chooses the trickling server, which only the deadline can end.
    QTest::addColumn<int>("status"); // 0: the trickling server
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("text");

    QTest::newRow("http 404") << 404 << QByteArray("Not Found") << "404: Not Found (HTTP-Fehler)";
    // With no reason phrase the text is just "HTTP-Fehler" after the code.
    QTest::newRow("http 503 without a reason") << 503 << QByteArray() << "503: HTTP-Fehler";
    // The code here is QNetworkReply::TimeoutError's number, not an HTTP status. 800 ms is printed
    // as "0,8 Sekunden".
    QTest::newRow("deadline") << 0 << QByteArray()
                              << QString::number(QNetworkReply::TimeoutError) +
                                     ": Zeitüberschreitung: Die Antwort des Servers 127.0.0.1:* war nach 0,8 "
                                     "Sekunden noch nicht vollständig.";
}

void TestQtHttpTransfer::failureTextNamesTheCodeOnce()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QString, text);

    TestHttpServer server;
    StreamingServer trickle;
    QVERIFY(server.Listen());
    QVERIFY(trickle.Listen());
    server.SetResponse({status, reason, "Fehlerseite", "text/plain"});
    // The same trickle as the first transferAlwaysEnds row. Nothing but the deadline ends it.
    trickle.SetPlan({1000000, -1, "x", 50});
    LiveFixture f;
    f.http.SetOverallDeadline(std::chrono::milliseconds(800));
    QStringList failures;
    f.transfer.SetCompletion([&](const QString& got, bool success) {
        QVERIFY(!success);
        failures << got;
    });

    f.Start(status == 0 ? trickle.Url(Query) : server.Url(Query));
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 15000);
    QVERIFY2(Matches(failures.first(), text), qPrintable(failures.first()));
    // The failure is reported once: what the dropped transfer reports after it completes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!f.transfer.IsExecuting(), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(failures.size(), 1);
}

// Two absolute Locations to a second server and two paths on the same one, covering the four
// redirect codes.
void TestQtHttpTransfer::redirectIsNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<bool>("absolute"); // Location names the other server, or a path on the same one
    QTest::newRow("302 to another server") << 302 << QByteArray("Found") << true;
    QTest::newRow("301 to another server") << 301 << QByteArray("Moved Permanently") << true;
    QTest::newRow("307 to a path") << 307 << QByteArray("Temporary Redirect") << false;
    QTest::newRow("308 to a path") << 308 << QByteArray("Permanent Redirect") << false;
}

// The service never redirects; a redirect would carry the query, password included, elsewhere. It is an
// error with a text of its own, and the place it points to is never asked.
void TestQtHttpTransfer::redirectIsNotFollowed()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(bool, absolute);
    TestHttpServer elsewhere;
    QVERIFY(elsewhere.Listen());
    elsewhere.SetResponse({200, "OK", "0:umgeleitet", "text/plain"});
    TestHttpServer server;
    QVERIFY(server.Listen());
    // The absolute Location carries the full query. The relative one keeps Query on a different
    // path.
    const QByteArray location = absolute ? elsewhere.Url(Query).toEncoded() : QByteArray("/anderswo") + Query.toUtf8();
    server.SetResponse({status, reason, "Hier nicht", "text/plain", {{"Location", location}}});

    QtHttpTransfer http;
    const Outcome outcome = Run(http, server.Url(Query));
    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, TransferState::Error);
    QCOMPARE(http.ResponseCode(), status);
    QCOMPARE(http.ResponseText(), RedirectRefusedText(QStringLiteral("127.0.0.1:%1").arg(server.Port())));
    QVERIFY(!http.ResponseText().contains(Secret));
    // Only the original request was made. ConnectionCount 0 shows the other server was never
    // contacted at all.
    QCOMPARE(server.Requests().size(), 1);
    QCOMPARE(elsewhere.ConnectionCount(), 0);
    QCOMPARE(ReadAll(http), QString());

    // Through the request lifecycle: a failed request, reported with its code in front.
    LiveFixture f;
    QString got;
    bool success = true;
    f.transfer.SetCompletion([&](const QString& text, bool ok) {
        got = text;
        success = ok;
    });
    f.Start(server.Url(Query));
    QTRY_VERIFY_WITH_TIMEOUT(!f.transfer.IsExecuting(), 10000);
    QVERIFY(!success);
    // Through Transfer, the same text gets the status code and ": " in front.
    QCOMPARE(got, QString::number(status) + QStringLiteral(": ") + http.ResponseText());
    // One request from each of the two runs, and still no follow-up to the Location.
    QCOMPARE(server.Requests().size(), 2);
    QCOMPARE(elsewhere.ConnectionCount(), 0);
}

// With the proxy option on, a stand-in on this computer (plain HTTP) is still asked directly: through the
// proxy its query, password included, would leave in clear. The proxy here is a server that would answer
// any request it gets.
void TestQtHttpTransfer::loopbackServiceNeverGoesThroughTheProxy()
{
    // Both servers answer any request with their own body, so the reply text shows which one was
    // asked.
    TestHttpServer proxy;
    QVERIFY(proxy.Listen());
    proxy.SetResponse({200, "OK", "0:vom Proxy", "text/plain"});
    TestHttpServer standIn;
    QVERIFY(standIn.Listen());
    standIn.SetResponse({200, "OK", "0:direkt", "text/plain"});

    LiveFixture f;
    // Proxy with a login fully set, yet the loopback target must bypass it.
    f.options.useProxy = true;
    f.options.proxyName = QStringLiteral("127.0.0.1");
    f.options.proxyPort = QString::number(proxy.Port());
    f.options.useLogin = true;
    f.options.loginName = QStringLiteral("proxyuser");
    f.options.loginPassword = QStringLiteral("s3cret");
    QString got;
    f.transfer.SetCompletion([&](const QString& text, bool) { got = text; });
    // Twice: the transfer is set up anew for every request.
    for (int i = 0; i < 2; ++i) {
        got.clear();
        f.Start(standIn.Url(Query));
        QTRY_VERIFY_WITH_TIMEOUT(!f.transfer.IsExecuting(), 10000);
        QCOMPARE(got, QStringLiteral("0:direkt"));
    }
    QCOMPARE(standIn.Requests().size(), 2);
    QCOMPARE(QString::fromUtf8(standIn.Requests().first().target), Query);
    // The proxy never got even a connection, not merely no request.
    QCOMPARE(proxy.ConnectionCount(), 0);
}

// A GET while another one runs is refused loudly; the running one is not dropped and ends as its own.
void TestQtHttpTransfer::secondGetIsRefusedWhileOneRuns()
{
    // The first GET is held by the server, so the second GET arrives while the first is still
    // running.
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetMode(TestHttpServer::Mode::Hold);
    server.SetResponse({200, "OK", "erste", "text/plain"});
    QtHttpTransfer http;
    QSignalSpy spy(&http, &HttpTransfer::StateChanged);
    QSignalSpy received(&server, &TestHttpServer::RequestReceived);
    QVERIFY(http.StartGet(server.Url(Query)));
    QVERIFY(received.wait(10000));

    // The refusal must log a critical message matching "refused". QTest fails the test if that
    // message is not emitted.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!http.StartGet(server.Url(QStringLiteral("/?zweite"))));
    QVERIFY(http.StillExecuting());
    server.ReleaseHeld();
    // Exactly one state change, belonging to the first GET, which must complete with its own body.
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().value<TransferState>(), TransferState::ResponseCompleted);
    QCOMPARE(ReadAll(http), QStringLiteral("erste"));
    // The refused GET never reached the server.
    QCOMPARE(server.Requests().size(), 1);
}

// QTEST_MAIN builds main for this test class.
QTEST_MAIN(TestQtHttpTransfer)
#include "test_qthttptransfer.moc"
