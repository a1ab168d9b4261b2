// The Qt HTTP transfer through HTTP proxies: a real tinyproxy with a Basic login, a scripted proxy that
// refuses logins, and proxy settings that cannot work.

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "platform/qthttptransfer.h"
#include "testhttpserver.h"
#include "testproxy.h"
#include "transferhelpers.h"

// Qt Test slots: each slot with a _data partner runs once per row of that table, and the QFETCH
// names must match the addColumn names exactly.
class TestProxyTransfer : public QObject
{
    Q_OBJECT
private slots:
    void throughProxyWithLogin_data();
    void throughProxyWithLogin();
    void proxyLoginChangesTakeEffect();
    void refusedProxyLoginIsNotRepeated_data();
    void refusedProxyLoginIsNotRepeated();
    void unusableProxyThenDirect_data();
    void unusableProxyThenDirect();
};

// Each row gives the login the transfer sends, the state it must end in, and for failures the
// response code and exact text. "%1" in the text is filled with the proxy's host and port. The
// code 0 of the successful row is never checked, because the code is read only on the error
// branch.
void TestProxyTransfer::throughProxyWithLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<TransferState>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // tinyproxy answers a missing login with 407 and a wrong one with 401.
    QTest::newRow("right login") << "proxyuser"
                                 << "s3cret" << TransferState::ResponseCompleted << 0 << "";
    QTest::newRow("wrong password")
        << "proxyuser"
        << "wrong" << TransferState::Error << 401
        << "Proxy-Anmeldung fehlgeschlagen: Der Proxy %1 hat Benutzername oder Passwort nicht angenommen.";
    QTest::newRow("wrong user") << "someone"
                                << "s3cret" << TransferState::Error << 401
                                << "Proxy-Anmeldung fehlgeschlagen: Der Proxy %1 hat Benutzername oder "
                                   "Passwort nicht angenommen.";
    QTest::newRow("no login") << ""
                              << "" << TransferState::Error << 407
                              << "Der Proxy %1 verlangt eine Anmeldung. Bitte Benutzername und Passwort "
                                 "eintragen.";
}

// Starts tinyproxy with proxyuser/s3cret and runs one GET through it to a local test server. A
// refused login must end as an error before any request reaches that server.
void TestProxyTransfer::throughProxyWithLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(TransferState, state);
    QFETCH(QString, text);
    // Program() returns empty when no tinyproxy binary is found, so the test is skipped rather
    // than failed.
    if (TestProxy::Program().isEmpty())
        QSKIP("tinyproxy is not installed");
    TestProxy proxy;
    QVERIFY2(proxy.Start(QStringLiteral("proxyuser"), QStringLiteral("s3cret")), qPrintable(proxy.ErrorText()));
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", "durch den Proxy", "text/plain"});

    QtHttpTransfer http;
    http.SetNamedProxy(proxy.HostColonPort());
    http.SetUserName(user);
    http.SetPassword(password);
    // events must be exactly 1: one transfer reports one end state, neither none nor a second one.
    const Outcome outcome = Run(http, server.Url(Query));

    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, state);
    if (state == TransferState::ResponseCompleted) {
        QCOMPARE(ReadAll(http), QStringLiteral("durch den Proxy"));
        QCOMPARE(server.Requests().size(), 1);
        // The target is checked with endsWith and not equality, so the check holds whatever form
        // of target the proxy forwards, as long as the query arrives intact.
        QVERIFY(server.Requests().first().target.endsWith(Query.toUtf8()));
    } else {
        // QTEST reads the "code" column directly, which is why that column has no QFETCH above.
        QTEST(http.ResponseCode(), "code");
        QCOMPARE(http.ResponseText(), text.arg(proxy.HostColonPort()));
        // A refused login must never let the request through to the target server.
        QCOMPARE(server.Requests().size(), 0);
    }
}

// Four runs on one transfer object with only the password changed. Right, wrong, empty, then right
// again, which proves no earlier success or failure sticks.
void TestProxyTransfer::proxyLoginChangesTakeEffect()
{
    if (TestProxy::Program().isEmpty())
        QSKIP("tinyproxy is not installed");
    TestProxy proxy;
    QVERIFY2(proxy.Start(QStringLiteral("proxyuser"), QStringLiteral("s3cret")), qPrintable(proxy.ErrorText()));
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", "ok", "text/plain"});

    // One transfer for the whole run: a login that worked once must not be reused after it was changed.
    QtHttpTransfer http;
    http.SetNamedProxy(proxy.HostColonPort());
    // Two of the four steps succeed, so the target server must have seen exactly 2 requests at the
    // end.
    const struct
    {
        const char* password;
        TransferState state;
    } steps[] = {{"s3cret", TransferState::ResponseCompleted},
                 {"wrong", TransferState::Error},
                 {"", TransferState::Error},
                 {"s3cret", TransferState::ResponseCompleted}};
    for (const auto& step : steps) {
        http.SetUserName(QStringLiteral("proxyuser"));
        http.SetPassword(QString::fromLatin1(step.password));
        const Outcome outcome = Run(http, server.Url(Query));
        QCOMPARE(outcome.events, 1);
        // The password doubles as the failure message, so a failing step names itself.
        QVERIFY2(outcome.state == step.state, step.password);
        if (step.state == TransferState::Error)
            QVERIFY2(http.ResponseText().contains(QStringLiteral("Proxy")), qPrintable(http.ResponseText()));
    }
    QCOMPARE(server.Requests().size(), 2);
}

// The same login cases against a scripted proxy, so the number of requests per login can be
// counted.
void TestProxyTransfer::refusedProxyLoginIsNotRepeated_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<TransferState>("state");

    QTest::newRow("right login") << "proxyuser"
                                 << "s3cret" << TransferState::ResponseCompleted;
    QTest::newRow("wrong password") << "proxyuser"
                                    << "wrong" << TransferState::Error;
    QTest::newRow("no login") << ""
                              << "" << TransferState::Error;
}

// The scripted proxy answers 200 only to the exact Basic header and 407 to anything else. The test
// checks that no login header value is sent twice.
void TestProxyTransfer::refusedProxyLoginIsNotRepeated()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(TransferState, state);
    // A proxy that answers every request without the right Basic login with 407, as most proxies do.
    TestHttpServer proxy;
    QVERIFY(proxy.Listen());
    // The header a Basic login produces is "Basic " plus the base64 of "user:password". Only the
    // right row matches it.
    const QByteArray expected = "Basic " + QByteArray("proxyuser:s3cret").toBase64();
    // The handler captures expected by reference, which holds because expected outlives proxy in
    // this scope.
    proxy.SetHandler([&](const TestHttpServer::Request& request) {
        if (request.Header("Proxy-Authorization") == expected)
            return TestHttpServer::Response{200, "OK", "weitergeleitet", "text/plain", {}};
        return TestHttpServer::Response{
            407, "Proxy Authentication Required", "", "text/plain", {{"Proxy-Authenticate", "Basic realm=\"p\""}}};
    });

    QtHttpTransfer http;
    http.SetNamedProxy(QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
    http.SetUserName(user);
    http.SetPassword(password);
    // Plain HTTP goes to this computer only; HTTPS through a proxy (CONNECT) is tested with the TLS transfer.
    const Outcome outcome = Run(http, QUrl(QStringLiteral("http://localhost") + Query));

    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, state);
    // Every login is sent at most once: a refused one is never tried again.
    QStringList logins;
    for (const TestHttpServer::Request& request : proxy.Requests())
        logins << QString::fromLatin1(request.Header("Proxy-Authorization"));
    QVERIFY(!logins.isEmpty());
    // At most two requests, such as one without a login and one with it. For "no login", a second
    // bare request would add a second "" and fail the set check below.
    QVERIFY2(logins.size() <= 2, qPrintable(logins.join(QLatin1Char('|'))));
    // The set drops duplicates, so equal sizes mean no header value, empty included, was sent
    // twice.
    QCOMPARE(QSet<QString>(logins.begin(), logins.end()).size(), int(logins.size()));
    QVERIFY(proxy.Requests().first().target.startsWith("http://localhost/"));
    if (state == TransferState::Error) {
        QCOMPARE(http.ResponseCode(), 407);
        // The text names the proxy; the code is not repeated in it (it goes in front of the text).
        QVERIFY2(http.ResponseText().contains(QStringLiteral("Der Proxy 127.0.0.1:")), qPrintable(http.ResponseText()));
        // The proxy\'s port in the text may contain the digits; the code itself must not be there.
        QVERIFY2(!QString(http.ResponseText())
                      .remove(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")))
                      .contains(QStringLiteral("407")),
                 qPrintable(http.ResponseText()));
    } else {
        // Only the right login gets the proxy's own 200 body.
        QCOMPARE(ReadAll(http), QStringLiteral("weitergeleitet"));
    }
}

// Proxy settings that must fail before any request leaves, each with its code and exact text. Only
// the first row needs "%1", filled with a port where nothing listens. 70000 is above the largest
// port, 65535.
void TestProxyTransfer::unusableProxyThenDirect_data()
{
    QTest::addColumn<QString>("proxySetting"); // "%1": a refused port
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("proxy refuses") << "127.0.0.1:%1" << int(QNetworkReply::ProxyConnectionRefusedError)
                                   << "Verbindung abgelehnt: Der Proxy 127.0.0.1:%1 nimmt keine Verbindung an.";
    QTest::newRow("no port") << "MeinProxy:" << int(QNetworkReply::ProxyNotFoundError)
                             << "Die Proxy-Angabe \"MeinProxy:\" ist ungültig: Name und Port (1 bis 65535) werden "
                                "benötigt.";
    QTest::newRow("no name") << ":8080" << int(QNetworkReply::ProxyNotFoundError)
                             << "Die Proxy-Angabe \":8080\" ist ungültig: Name und Port (1 bis 65535) werden "
                                "benötigt.";
    QTest::newRow("port out of range") << "127.0.0.1:70000" << int(QNetworkReply::ProxyNotFoundError)
                                       << "Die Proxy-Angabe \"127.0.0.1:70000\" ist ungültig: Name und Port (1 bis "
                                          "65535) werden benötigt.";
}

void TestProxyTransfer::unusableProxyThenDirect()
{
    QFETCH(QString, proxySetting);
    QFETCH(int, code);
    QFETCH(QString, text);
    // Read once, so the proxy setting and the expected text carry the same port.
    const QString refused = QString::number(TestHttpServer::RefusedPort());
    TestHttpServer server;
    QVERIFY(server.Listen());
    server.SetResponse({200, "OK", "direkt", "text/plain"});

    QtHttpTransfer http;
    // Only rows containing "%1" get the port. The others pass their setting through unchanged.
    http.SetNamedProxy(proxySetting.contains(QStringLiteral("%1")) ? proxySetting.arg(refused) : proxySetting);
    const Outcome failed = Run(http, server.Url(Query));
    QCOMPARE(failed.events, 1);
    QCOMPARE(failed.state, TransferState::Error);
    QCOMPARE(http.ResponseCode(), code);
    QCOMPARE(http.ResponseText(), text.contains(QStringLiteral("%1")) ? text.arg(refused) : text);
    // A proxy that cannot be used must not fall back to a direct request by itself.
    QCOMPARE(server.Requests().size(), 0);

    // The same object, switched to a direct connection, must then complete normally. A failed
    // proxy setting leaves nothing behind that blocks the next transfer.
    http.SetDirect();
    http.SetRemotePort(80);
    QCOMPARE(Run(http, server.Url(Query)).state, TransferState::ResponseCompleted);
    QCOMPARE(ReadAll(http), QStringLiteral("direkt"));
}

// QTEST_MAIN builds the test executable's main around this class.
QTEST_MAIN(TestProxyTransfer)
#include "test_proxytransfer.moc"
