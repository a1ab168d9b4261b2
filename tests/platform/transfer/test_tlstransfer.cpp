// The Qt HTTP transfer over TLS: certificates of a CA made by the test, a TLS server on loopback, tinyproxy
// and a scripted proxy for CONNECT, and the rule that plain HTTP goes to this computer only.

#include <QRegularExpression>
#include <QtTest>

#include "platform/qthttptransfer.h"
#include "platform/transportsecurity.h"
#include "testcertificates.h"
#include "testhttpserver.h"
#include "testproxy.h"
#include "transferhelpers.h"

namespace {

// The reason for a certificate whose issuer cannot be traced to a trusted CA; several different Qt
// errors map to this one text.
const QString Untrusted =
    QStringLiteral("das Zertifikat stammt nicht von einer vertrauenswürdigen Zertifizierungsstelle");
// The reason for a host name mismatch; when it comes with an untrusted issuer, the two reasons are
// joined with "; " in the order the rows give.
const QString WrongName = QStringLiteral("das Zertifikat gilt nicht für diesen Servernamen");

QString CertificateText(const QString& hostAndPort, const QString& reasons)
{
    return QStringLiteral("Unsichere Verbindung abgebrochen: Der Server %1 hat sich nicht mit einem gültigen "
                          "Zertifikat ausgewiesen (%2). Es wurden keine Daten gesendet.")
        .arg(hostAndPort, reasons);
}

} // namespace

class TestTlsTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void certificateTexts_data();
    void certificateTexts();
    void transportRule_data();
    void transportRule();

    void verifiedConnection_data();
    void verifiedConnection();
    void refusedCertificateSendsNothing_data();
    void refusedCertificateSendsNothing();
    void unusableCaFile_data();
    void unusableCaFile();
    void plainHttpToAnotherComputerIsRefused();
    void redirectToPlainHttpIsNotFollowed();
    void throughProxyByConnect_data();
    void throughProxyByConnect();
    void refusedProxyLoginOnConnect_data();
    void refusedProxyLoginOnConnect();

private:
    // Made once in initTestCase and shared by every test: the CA file, the default server
    // certificate and the extra one named "other".
    TestCertificates m_certs;
};

void TestTlsTransfer::initTestCase()
{
    // Certificate creation needs the openssl program, so without it the whole test case is skipped
    // rather than failed.
    if (TestCertificates::Program().isEmpty())
        QSKIP("openssl is not installed");
    QVERIFY2(m_certs.Create(), qPrintable(m_certs.ErrorText()));
    QVERIFY2(m_certs.AddServer(QStringLiteral("other"), {QStringLiteral("DNS:anderer.example")}),
             qPrintable(m_certs.ErrorText()));
}

void TestTlsTransfer::certificateTexts_data()
{
    // Each row maps the SSL errors Qt would report to the reason text expected inside the
    // parentheses.
    QTest::addColumn<QList<QSslError>>("errors");
    QTest::addColumn<QString>("reasons");
    using E = QSslError;
    QTest::newRow("self-signed") << QList<QSslError>{E(E::SelfSignedCertificate)} << Untrusted;
    // Two errors with the same reason must give that reason once, not twice.
    QTest::newRow("unknown issuer, twice the same reason")
        << QList<QSslError>{E(E::UnableToGetLocalIssuerCertificate), E(E::UnableToVerifyFirstCertificate)} << Untrusted;
    QTest::newRow("expired") << QList<QSslError>{E(E::CertificateExpired)} << "das Zertifikat ist abgelaufen";
    QTest::newRow("not yet valid") << QList<QSslError>{E(E::CertificateNotYetValid)}
                                   << "das Zertifikat ist noch nicht gültig";
    QTest::newRow("revoked") << QList<QSslError>{E(E::CertificateRevoked)} << "das Zertifikat wurde widerrufen";
    QTest::newRow("wrong name and unknown issuer")
        << QList<QSslError>{E(E::HostNameMismatch), E(E::SelfSignedCertificateInChain)} << WrongName + "; " + Untrusted;
    // An empty error list still yields a generic reason, so the message never shows empty
    // parentheses.
    QTest::newRow("none given") << QList<QSslError>{} << "das Zertifikat wurde nicht angenommen";
}

void TestTlsTransfer::certificateTexts()
{
    QFETCH(QList<QSslError>, errors);
    QFETCH(QString, reasons);
    // The host:port is passed as given and appears in the text unchanged.
    QCOMPARE(CertificateErrorText(QStringLiteral("api.tarnpost.example:443"), errors),
             CertificateText(QStringLiteral("api.tarnpost.example:443"), reasons));
}

void TestTlsTransfer::transportRule_data()
{
    QTest::addColumn<QString>("url");
    // An empty refusal means the URL is allowed; otherwise it is the exact text TransportRefusal
    // must return.
    QTest::addColumn<QString>("refusal");
    // %1 is host:port with the scheme's default port filled in when the URL has none, as the rows
    // with port 80 show.
    const QString plain = QStringLiteral("Unverschlüsselte Verbindung zum Server %1 abgelehnt: Das Passwort würde im "
                                         "Klartext übertragen. Erlaubt sind nur https:// und ein Dienst auf diesem "
                                         "Rechner.");
    QTest::newRow("https") << "https://api.tarnpost.example/?tpc-7k2m9x4q&auth"
                           << "";
    QTest::newRow("https with port") << "https://10.0.0.5:8443/?x"
                                     << "";
    QTest::newRow("http loopback") << "http://127.0.0.1:8080/?x"
                                   << "";
    // Any 127.x.x.x address counts as loopback, not only 127.0.0.1.
    QTest::newRow("http loopback, other address") << "http://127.5.6.7/?x"
                                                  << "";
    // The host name is matched without regard to case.
    QTest::newRow("http localhost") << "http://LocalHost:9/?x"
                                    << "";
    QTest::newRow("http IPv6 loopback") << "http://[::1]:8080/?x"
                                        << "";
    // The query holds a password-like value; the refusal names only host and port, so it never
    // appears.
    QTest::newRow("http service host") << "http://api.tarnpost.example/?tpc-7k2m9x4q&auth&a&GeHeim"
                                       << plain.arg("api.tarnpost.example:80");
    QTest::newRow("http LAN address") << "http://192.168.1.10:8080/?x" << plain.arg("192.168.1.10:8080");
    // A name that merely ends in .localhost is not this computer and is refused like any other
    // host.
    QTest::newRow("http name under localhost") << "http://evil.localhost/?x" << plain.arg("evil.localhost:80");
    // Schemes other than http and https get a different text that quotes the URL.
    QTest::newRow("file") << "file:///etc/passwd"
                          << "Die Adresse \"file:///etc/passwd\" lässt sich nicht abrufen: Erlaubt sind nur "
                             "https:// und ein Dienst auf diesem Rechner.";
    // The quoted URL drops both user:password and the query, so neither can show up in the
    // message.
    QTest::newRow("ftp, query not shown") << "ftp://user:pw@host.example/x?GeHeim"
                                          << "Die Adresse \"ftp://host.example/x\" lässt sich nicht abrufen: Erlaubt "
                                             "sind nur https:// und ein Dienst auf diesem Rechner.";
}

void TestTlsTransfer::transportRule()
{
    QFETCH(QString, url);
    // QTEST compares TransportRefusal's result with the row's refusal column.
    QTEST(TransportRefusal(QUrl(url)), "refusal");
}

void TestTlsTransfer::verifiedConnection_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("by address") << "127.0.0.1";
    // Both forms must match the default server certificate for the connection to verify.
    QTest::newRow("by name") << "localhost";
}

void TestTlsTransfer::verifiedConnection()
{
    QFETCH(QString, host);
    // Trusts the test CA for this test's scope only; the guard's lifetime bounds that trust.
    const ExtraCaGuard trust(m_certs.CaFile());
    TestHttpServer server;
    QVERIFY(server.ListenTls(m_certs.ServerConfiguration()));
    server.SetResponse({200, "OK", "verschlüsselt", "text/plain; charset=utf-8"});

    QtHttpTransfer http;
    QUrl url = server.Url(Query);
    // Only the host is replaced; the port from server.Url stays.
    url.setHost(host);
    const Outcome outcome = Run(http, url);
    QCOMPARE(outcome.state, TransferState::ResponseCompleted);
    // Exactly one state event: the transfer must not report completion twice.
    QCOMPARE(outcome.events, 1);
    QCOMPARE(ReadAll(http), QStringLiteral("verschlüsselt"));
    QCOMPARE(server.Requests().size(), 1);
    // The target ending in Query shows the full query reached the server inside TLS.
    QVERIFY(server.Requests().first().target.endsWith(Query.toUtf8()));
}

void TestTlsTransfer::refusedCertificateSendsNothing_data()
{
    QTest::addColumn<bool>("trustCa");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("reasons");
    // Each row picks whether the CA is trusted and which certificate the server presents; "both"
    // gives two reasons.
    QTest::newRow("CA not trusted") << false << "server" << Untrusted;
    QTest::newRow("certificate for another name") << true << "other" << WrongName;
    QTest::newRow("both") << false << "other" << WrongName + "; " + Untrusted;
}

void TestTlsTransfer::refusedCertificateSendsNothing()
{
    QFETCH(bool, trustCa);
    QFETCH(QString, certificate);
    QFETCH(QString, reasons);
    // An empty path means no extra CA, so the test CA is untrusted.
    const ExtraCaGuard trust(trustCa ? m_certs.CaFile() : QString());
    TestHttpServer server;
    QVERIFY(server.ListenTls(m_certs.ServerConfiguration(certificate)));

    QtHttpTransfer http;
    const Outcome outcome = Run(http, server.Url(Query));
    QCOMPARE(outcome.state, TransferState::Error);
    QCOMPARE(outcome.events, 1);
    // On a refused handshake ResponseCode carries the QNetworkReply error code, not an HTTP
    // status.
    QCOMPARE(http.ResponseCode(), int(QNetworkReply::SslHandshakeFailedError));
    QCOMPARE(http.ResponseText(), CertificateText(QStringLiteral("127.0.0.1:%1").arg(server.Port()), reasons));
    // At least one handshake reached the server, so the failure came from the certificate check,
    // not from a failed connection.
    QVERIFY(server.HandshakeCount() >= 1);
    // The request line with the password was never sent, and nothing was tried again without TLS.
    QCOMPARE(server.Requests().size(), 0);
}

void TestTlsTransfer::unusableCaFile_data()
{
    // The "missing" row writes nothing, so its path points at a file that does not exist.
    QTest::addColumn<QString>("file"); // relative to a temporary folder
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << "fehlt.pem" << QByteArray() << "lässt sich nicht lesen.";
    QTest::newRow("not PEM") << "kaputt.pem" << QByteArray("kein Zertifikat\n")
                             << "enthält kein Zertifikat im PEM-Format.";
}

void TestTlsTransfer::unusableCaFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // Empty contents means the file is left uncreated, which is the "missing" case.
    if (!contents.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    const ExtraCaGuard trust(path);
    TestHttpServer server;
    QVERIFY(server.ListenTls(m_certs.ServerConfiguration()));

    QtHttpTransfer http;
    const Outcome outcome = Run(http, server.Url(Query));
    QCOMPARE(outcome.state, TransferState::Error);
    QCOMPARE(http.ResponseText(),
             QStringLiteral("Die Zertifikatsdatei \"%1\" (TARNPOST_EXTRA_CA_FILE) ").arg(path) + problem);
    // No handshake at all: an unusable CA file stops the transfer before any connection is made.
    QCOMPARE(server.HandshakeCount(), 0);
}

void TestTlsTransfer::plainHttpToAnotherComputerIsRefused()
{
    // Through a proxy the proxy would see the whole URL: it must not even be asked.
    TestHttpServer proxy;
    QVERIFY(proxy.Listen());
    QtHttpTransfer http;
    // A plain server acts as the proxy only so its connection count can be checked.
    http.SetNamedProxy(QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
    // Without a port the URL uses 80, which is what the refusal text names.
    const Outcome outcome = Run(http, QUrl(QStringLiteral("http://api.tarnpost.example") + Query));
    QCOMPARE(outcome.state, TransferState::Error);
    QCOMPARE(outcome.events, 1);
    QVERIFY(http.ResponseText().startsWith(
        QStringLiteral("Unverschlüsselte Verbindung zum Server api.tarnpost.example:80")));
    // The refusal must not echo the query that carries Secret.
    QVERIFY(!http.ResponseText().contains(Secret));
    QCOMPARE(proxy.ConnectionCount(), 0);
}

void TestTlsTransfer::redirectToPlainHttpIsNotFollowed()
{
    const ExtraCaGuard trust(m_certs.CaFile());
    TestHttpServer plain;
    QVERIFY(plain.Listen());
    TestHttpServer server;
    QVERIFY(server.ListenTls(m_certs.ServerConfiguration()));
    // The redirect target is plain http and carries Query, and with it Secret.
    server.SetResponse({302, "Found", "", "text/plain", {{"Location", plain.Url(Query).toEncoded()}}});

    QtHttpTransfer http;
    const Outcome outcome = Run(http, server.Url(Query));
    QCOMPARE(outcome.state, TransferState::Error);
    // Qt itself reports the downgrade as InsecureRedirectError, which the transfer turns into its
    // own text.
    QCOMPARE(http.ResponseCode(), int(QNetworkReply::InsecureRedirectError));
    QCOMPARE(http.ResponseText(), QStringLiteral("Der Server 127.0.0.1:%1 wollte auf eine unverschlüsselte "
                                                 "Verbindung umleiten. Die Umleitung wurde nicht befolgt.")
                                      .arg(server.Port()));
    // Zero connections to the plain server proves the redirect was never followed.
    QCOMPARE(plain.ConnectionCount(), 0);
}

void TestTlsTransfer::throughProxyByConnect_data()
{
    QTest::addColumn<bool>("trustCa");
    QTest::addColumn<QString>("password");
    QTest::addColumn<TransferState>("state");
    // Expected texts keep %1 and %2 as placeholders, filled in with replace() once the ports are
    // known.
    QTest::addColumn<QString>("text"); // %1: the server, %2: the proxy

    QTest::newRow("trusted") << true << "s3cret" << TransferState::ResponseCompleted << "";
    // CertificateText is given a literal "%1", so the built text still holds that placeholder for
    // later.
    QTest::newRow("not trusted") << false << "s3cret" << TransferState::Error
                                 << CertificateText(QStringLiteral("%1"), Untrusted);
    // tinyproxy answers a wrong login with 401, which Qt reports for a CONNECT only as a protocol error.
    QTest::newRow("wrong proxy password")
        << true << "falsch" << TransferState::Error
        << "Der Proxy %2 hat die verschlüsselte Verbindung zum Server %1 abgelehnt. Bitte Proxy-Anmeldung und "
           "Proxy-Einstellungen prüfen.";
    // An empty password here also means no user name, so the proxy gets no credentials at all.
    QTest::newRow("no proxy login") << true << "" << TransferState::Error
                                    << "Der Proxy %2 verlangt eine Anmeldung. Bitte Benutzername und Passwort "
                                       "eintragen.";
}

void TestTlsTransfer::throughProxyByConnect()
{
    QFETCH(bool, trustCa);
    QFETCH(QString, password);
    QFETCH(TransferState, state);
    QFETCH(QString, text);
    if (TestProxy::Program().isEmpty())
        QSKIP("tinyproxy is not installed");
    const ExtraCaGuard trust(trustCa ? m_certs.CaFile() : QString());
    TestProxy proxy;
    // The proxy accepts only proxyuser with s3cret; other rows differ only in what the client
    // sends.
    QVERIFY2(proxy.Start(QStringLiteral("proxyuser"), QStringLiteral("s3cret")), qPrintable(proxy.ErrorText()));
    TestHttpServer server;
    QVERIFY(server.ListenTls(m_certs.ServerConfiguration()));
    server.SetResponse({200, "OK", "durch den Tunnel", "text/plain"});

    QtHttpTransfer http;
    http.SetNamedProxy(proxy.HostColonPort());
    // A user name is set only with a password, so the "no proxy login" row sends no credentials.
    http.SetUserName(password.isEmpty() ? QString() : QStringLiteral("proxyuser"));
    http.SetPassword(password);
    const Outcome outcome = Run(http, server.Url(Query));
    // Every row, success or failure, must end with exactly one state event.
    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, state);
    if (state == TransferState::ResponseCompleted) {
        QCOMPARE(ReadAll(http), QStringLiteral("durch den Tunnel"));
        QCOMPARE(server.Requests().size(), 1);
        QVERIFY(server.Requests().first().target.endsWith(Query.toUtf8()));
        // CONNECT in the proxy log shows the request went through a tunnel rather than being
        // forwarded as plain HTTP.
        QVERIFY2(proxy.Log().contains("CONNECT"), proxy.Log().constData());
    } else {
        const QString serverText = QStringLiteral("127.0.0.1:%1").arg(server.Port());
        // replace() rather than arg(), since the expected texts are plain strings holding %1 and
        // %2 as literal placeholders.
        QCOMPARE(http.ResponseText(), QString(text).replace("%1", serverText).replace("%2", proxy.HostColonPort()));
        // On any failure the server behind the proxy must have received no request.
        QCOMPARE(server.Requests().size(), 0);
    }
    // The proxy only ever sees where the tunnel goes, never the query with the password.
    QVERIFY2(!proxy.Log().contains(Secret.toUtf8()), proxy.Log().constData());
}

void TestTlsTransfer::refusedProxyLoginOnConnect_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // The user and password sent to a proxy that refuses every login.
    QTest::newRow("wrong password") << "proxyuser"
                                    << "falsch";
    QTest::newRow("no login") << ""
                              << "";
}

void TestTlsTransfer::refusedProxyLoginOnConnect()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    // A proxy that answers every CONNECT with 407, as most proxies do without the right login.
    TestHttpServer proxy;
    QVERIFY(proxy.Listen());
    // Every request, including a retry, gets the same 407 with a Basic challenge.
    proxy.SetResponse(
        {407, "Proxy Authentication Required", "", "text/plain", {{"Proxy-Authenticate", "Basic realm=\"p\""}}});

    QtHttpTransfer http;
    http.SetNamedProxy(QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
    http.SetUserName(user);
    http.SetPassword(password);
    // The https URL makes the transfer open a CONNECT to host:443 through the proxy.
    const Outcome outcome = Run(http, QUrl(QStringLiteral("https://api.tarnpost.example") + Query));
    QCOMPARE(outcome.events, 1);
    QCOMPARE(outcome.state, TransferState::Error);
    // Here ResponseCode is the proxy's HTTP status, unlike the QNetworkReply codes seen in the TLS
    // failures.
    QCOMPARE(http.ResponseCode(), 407);
    // The code goes in front of the text (by the caller); the text does not repeat it.
    // The proxy\'s port in the text may contain the digits; the code itself must not be there.
    QVERIFY2(!QString(http.ResponseText())
                  .remove(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")))
                  .contains(QStringLiteral("407")),
             qPrintable(http.ResponseText()));

    // At least one CONNECT must have reached the proxy before the transfer gave up.
    QVERIFY(!proxy.Requests().isEmpty());
    QStringList logins;
    // Each request must be a CONNECT to host:443 alone; the Proxy-Authorization value of each is
    // collected.
    for (const TestHttpServer::Request& request : proxy.Requests()) {
        QCOMPARE(request.method, QByteArray("CONNECT"));
        QCOMPARE(request.target, QByteArray("api.tarnpost.example:443"));
        logins << QString::fromLatin1(request.Header("Proxy-Authorization"));
    }
    // A refused login is never sent again.
    QVERIFY2(logins.size() <= 2, qPrintable(logins.join(QLatin1Char('|'))));
    // No login value may repeat, so without credentials at most one CONNECT is made, since two
    // empty values would count as a duplicate.
    QCOMPARE(QSet<QString>(logins.begin(), logins.end()).size(), int(logins.size()));
}

// QTEST_MAIN creates the application object and runs every private slot in turn, each data-driven
// test once per row.
QTEST_MAIN(TestTlsTransfer)
#include "test_tlstransfer.moc"
