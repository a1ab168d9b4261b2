/*
 * These tests cover how request URLs are built. EncodeRequestValue percent-encodes a single value.
 * RequestPathAndQuery joins the client token, the command and the non-empty values with "&", and
 * RequestUrl places that query on the API base. ApiBaseUrl, WebBaseUrl and TopUpUrl all follow one
 * environment override. init clears that override before each test, so a host set by one row
 * cannot leak into another.
 */
#include "service/serviceconstants.h"
#include "service/serviceurl.h"

#include "serviceenvguard.h"

#include <QtTest>

namespace {

// The client token, which is always the first element of the query.
const QString Token = QString::fromLatin1(ServiceConstants::ClientToken.data());

} // namespace

class TestServiceUrl : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function, so each one starts with the default hosts.
    void init() { qunsetenv(ServiceConstants::ServiceOverrideEnv); }

    void valueEncoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        // Letters, digits, ".-_~" and "@" are left as they are; everything else is encoded.
        QTest::newRow("unreserved stay") << "Max.Muster-1_x~y@mail.example"
                                         << "Max.Muster-1_x~y@mail.example";
        QTest::newRow("ampersand") << "a&b"
                                   << "a%26b";
        QTest::newRow("hash") << "a#b"
                              << "a%23b";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        // "%" is always encoded, so text that already looks encoded is encoded again rather than
        // passed through.
        QTest::newRow("already encoded text") << "%26"
                                              << "%2526";
        QTest::newRow("plus") << "a+b"
                              << "a%2Bb";
        QTest::newRow("equals") << "a=b"
                                << "a%3Db";
        QTest::newRow("question mark") << "a?b"
                                       << "a%3Fb";
        QTest::newRow("slash") << "a/b"
                               << "a%2Fb";
        // Blanks become %20, never "+".
        QTest::newRow("blanks") << " a b "
                                << "%20a%20b%20";
        // Control characters become uppercase hex escapes of their byte values.
        QTest::newRow("control characters") << QString::fromLatin1("a\tb\r\nc\x01") << "a%09b%0D%0Ac%01";
        // Non-ASCII text is encoded as UTF-8 bytes, for example ü becomes %C3%BC.
        QTest::newRow("umlauts as UTF-8") << QStringLiteral("Müßig") << "M%C3%BC%C3%9Fig";
        QTest::newRow("outside Latin-1") << QStringLiteral("€") << "%E2%82%AC";
        QTest::newRow("other punctuation") << "a:b;c,d'e\"f<g>h"
                                           << "a%3Ab%3Bc%2Cd%27e%22f%3Cg%3Eh";
        QTest::newRow("empty") << ""
                               << "";
    }
    void valueEncoding()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(EncodeRequestValue(value), encoded);
    }

    void requestQuery_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("query");
        QTest::newRow("status query") << "auth" << QStringList{"ich@mail.example", "geheim"}
                                      << "/?" + Token + "&auth&ich@mail.example&geheim";
        // An empty value adds no element at all, so the query gets no "&&" and no trailing "&".
        QTest::newRow("empty password dropped")
            << "auth" << QStringList{"ich@mail.example", ""} << "/?" + Token + "&auth&ich@mail.example";
        // Because empty values are dropped, the later values move left; a reader must not rely on
        // fixed positions when values can be empty.
        QTest::newRow("empty value in the middle moves the rest left")
            << "add" << QStringList{"u@x.example", "pw", "", "tarnpost.example", "u@x.example", ""}
            << "/?" + Token + "&add&u@x.example&pw&tarnpost.example&u@x.example";
        // The "&" inside the value is encoded, so it cannot split the value into two elements.
        QTest::newRow("ampersand stays one value")
            << "auth" << QStringList{"u@x.example", "a&b"} << "/?" + Token + "&auth&u@x.example&a%26b";
        QTest::newRow("no values") << "list" << QStringList{} << "/?" + Token + "&list";
    }
    void requestQuery()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, values);
        QFETCH(QString, query);
        QCOMPARE(RequestPathAndQuery(command, values), query);
    }

    // Whatever a value holds, the URL handed to the transfer keeps it as one element of the query, and decoding
    // that element gives the value back: QUrl must not decode what was encoded.
    void urlKeepsEveryValueIntact()
    {
        // The values include query delimiters, a fragment mark, percent signs, whitespace,
        // non-ASCII letters and text that looks already encoded.
        const QStringList values{"a&b=c",  "#frag",          "50%+x", "?/ \t\n", QStringLiteral("Jörg ümlaut"),
                                 "%41%26", "ok@mail.example"};
        const QUrl url = RequestUrl(QStringLiteral("auth"), values);
        QVERIFY(url.isValid());
        QCOMPARE(url.host(), QStringLiteral("api.tarnpost.example"));
        QCOMPARE(url.path(), QStringLiteral("/"));
        QVERIFY(!url.hasFragment());

        const QByteArray encoded = url.toEncoded();
        QVERIFY(encoded.startsWith("https://api.tarnpost.example/?"));
        // Each byte of the encoded URL must be printable ASCII with no space, so nothing raw
        // reaches the transfer.
        for (const char c : encoded)
            QVERIFY2(c > 32 && c < 127, encoded.constData());
        const QList<QByteArray> parts = url.query(QUrl::FullyEncoded).toLatin1().split('&');
        // Splitting on "&" must give exactly the token, the command and one part per value, which
        // proves that no value was split apart.
        QCOMPARE(parts.size(), values.size() + 2);
        QCOMPARE(parts.at(0), Token.toLatin1());
        QCOMPARE(parts.at(1), QByteArray("auth"));
        // Decoding each part returns the original value, so QUrl kept the encoded bytes instead of
        // decoding them.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(QUrl::fromPercentEncoding(parts.at(i + 2)), values.at(i));
    }

    void overrideReplacesBothHosts_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("web");
        // With no override, the API and web requests go to two different default hosts.
        QTest::newRow("unset") << QByteArray() << "https://api.tarnpost.example"
                               << "https://www.tarnpost.example";
        // An override replaces both bases with the same value, port and scheme included.
        QTest::newRow("loopback with port") << QByteArray("http://127.0.0.1:8080") << "http://127.0.0.1:8080"
                                            << "http://127.0.0.1:8080";
        // A trailing slash is removed, so the path does not become "//?".
        QTest::newRow("trailing slash") << QByteArray("http://127.0.0.1:8080/") << "http://127.0.0.1:8080"
                                        << "http://127.0.0.1:8080";
        QTest::newRow("stand-in over HTTPS") << QByteArray("https://127.0.0.1:8443") << "https://127.0.0.1:8443"
                                             << "https://127.0.0.1:8443";
    }
    void overrideReplacesBothHosts()
    {
        QFETCH(QByteArray, env);
        QFETCH(QString, api);
        QFETCH(QString, web);
        ServiceEnvGuard guard;
        // An empty row leaves the variable unset, since init already cleared it.
        if (!env.isEmpty())
            qputenv(ServiceConstants::ServiceOverrideEnv, env);
        QCOMPARE(ApiBaseUrl(), api);
        QCOMPARE(WebBaseUrl(), web);
        const QUrl url = RequestUrl(QStringLiteral("reqpw"), {QStringLiteral("a@b.example")});
        // The request URL is built on the overridden API base.
        QCOMPARE(url.toString(QUrl::FullyEncoded), api + "/?" + Token + "&reqpw&a@b.example");
        // The top-up link is built on the web base, followed by "/?upgrade=" and the account.
        QCOMPARE(TopUpUrl(QStringLiteral("a@b.example")), web + "/?upgrade=a@b.example");
    }

    void topUpLinkEncodesTheAccount()
    {
        // The account is encoded with the same rules as request values: a blank becomes %20 and
        // "@" is kept.
        QCOMPARE(TopUpUrl(QStringLiteral("a b&c=d#e@mail.example")),
                 QStringLiteral("https://www.tarnpost.example/?upgrade=a%20b%26c%3Dd%23e@mail.example"));
        // An empty account still gives the link, ending in "upgrade=".
        QCOMPARE(TopUpUrl(QString()), QStringLiteral("https://www.tarnpost.example/?upgrade="));
    }
};

QTEST_GUILESS_MAIN(TestServiceUrl)
#include "test_serviceurl.moc"
