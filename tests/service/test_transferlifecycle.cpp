// The request lifecycle of the service client against a scripted transfer: how the transfer is set up, what the
// status bar hears meanwhile, how the response is read, when the client is busy, the time-out and cancelling.
// What a reply means is tested in test_replyhandler.cpp.

#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "addresses/menucache.h"
#include "contextdoubles.h"
#include "service/serviceclient.h"
#include "serviceenvguard.h"
#include "servicerecorder.h"
#include "servicereplies.h"

Q_DECLARE_METATYPE(ConnectionOptions)

namespace {

// A service client over the doubles, its reports recorded.
struct Fixture : ContextDoubles<>
{
    MenuCache menuCache{settings};
    ServiceClient client{http, settings, menuCache};
    ServiceRecorder seen;

    Fixture() { seen.Attach(client); }

    bool Submit(RequestKind kind = RequestKind::AccountStatus, const ConnectionOptions& options = {})
    {
        return client.Submit(MakeRequest(kind, {User, Password}, options));
    }
    // The service's answer to the request in flight: the marker, ":" and the fields.
    void Reply(const QString& fields) { http.Finish(Marker + u':' + fields); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            client.Tick();
    }
    // A reply of n characters in all that the reply handling reads as a list: the marker, code 0 and filler.
    static QString ListReplyOfLength(int n)
    {
        QString body = Marker + QStringLiteral(":0:x:");
        for (qsizetype i = body.size(); i < n; ++i)
            body += QChar(char16_t(u'a' + i % 26));
        return body;
    }
};

const QString Busy = QStringLiteral("refused");

} // namespace

class TestTransferLifecycle : public QObject
{
    Q_OBJECT
    ServiceEnvGuard m_env;

private slots:
    void init() { qunsetenv(ServiceConstants::ServiceOverrideEnv); }

    void transferFollowsTheOptions_data();
    void transferFollowsTheOptions();
    void proxyUntickedAfterAProxyRequestGoesDirect();
    void startShowsProgressAndStatus();
    void responseIsReadInChunks_data();
    void responseIsReadInChunks();
    void failuresCancelTheTransferAndReport_data();
    void failuresCancelTheTransferAndReport();
    void busyWhileExecutingAndWhileReading();
    void finishedHandlerMaySubmitTheNext();
    void secondSubmitIsRefusedAndTheFirstGoesOn();
    void lateReplyAfterTheTimeoutIsStillHandled();
    void cancelDropsTheOutcome_data();
    void cancelDropsTheOutcome();
    void givenUpIsCancelledOnlyAfterTheTimeout();
};

// The connection options of the request set up the transfer at each GET: a named proxy with its login, blanks
// trimmed, or direct access on the port of the service's scheme. A stand-in on this computer is never reached
// through the proxy (the query, password included, would travel to it in clear).
void TestTransferLifecycle::transferFollowsTheOptions_data()
{
    QTest::addColumn<QString>("service"); // TARNPOST_SERVICE, "" for the real service
    QTest::addColumn<ConnectionOptions>("options");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<int>("port"); // of a direct request
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("proxy trimmed, no login")
        << "" << ConnectionOptions{true, " MeinProxy ", "8080 ", false, "anna", "geheim"} << false << "MeinProxy:8080"
        << 0 << "" << "";
    QTest::newRow("proxy with login trimmed")
        << "" << ConnectionOptions{true, "proxy.lan", "3128", true, " anna ", " ge heim "} << false << "proxy.lan:3128"
        << 0 << "anna" << "ge heim";
    QTest::newRow("tabs are not blanks") << "" << ConnectionOptions{true, "\tp", "1", true, "a\t", "b"} << false
                                         << "\tp:1" << 0 << "a\t" << "b";
    QTest::newRow("direct ignores the login")
        << "" << ConnectionOptions{false, "proxy.lan", "3128", true, "anna", "geheim"} << true << "" << 443 << ""
        << "";
    QTest::newRow("direct") << "" << ConnectionOptions{} << true << "" << 443 << "" << "";
    QTest::newRow("stand-in over HTTPS") << "https://127.0.0.1:8443" << ConnectionOptions{} << true << "" << 443
                                         << "" << "";
    QTest::newRow("stand-in over plain HTTP") << "http://127.0.0.1:8080" << ConnectionOptions{} << true << "" << 80
                                              << "" << "";
    QTest::newRow("stand-in never through the proxy")
        << "http://127.0.0.1:8080" << ConnectionOptions{true, "proxy.lan", "3128", true, "anna", "geheim"} << true
        << "" << 80 << "" << "";
}

void TestTransferLifecycle::transferFollowsTheOptions()
{
    QFETCH(QString, service);
    QFETCH(ConnectionOptions, options);
    QFETCH(int, port);
    if (!service.isEmpty())
        qputenv(ServiceConstants::ServiceOverrideEnv, service.toUtf8());
    Fixture f;
    f.http.config.remotePort = 8888; // a direct request must set the port of its scheme

    QVERIFY(f.Submit(RequestKind::AccountStatus, options));

    QCOMPARE(f.http.requestConfigs.size(), 1);
    const FakeHttpTransfer::Config config = f.http.requestConfigs.first();
    QTEST(config.direct, "direct");
    QTEST(config.proxy, "proxy");
    QTEST(config.user, "user");
    QTEST(config.password, "password");
    QCOMPARE(config.remotePort, config.direct ? port : 8888);
    if (!service.isEmpty())
        QVERIFY2(f.http.LastUrl().toString().startsWith(service + u'/'), qPrintable(f.http.LastUrl().toString()));
    QCOMPARE(DecodedRequest(f.http.LastUrl()), (QStringList{"auth", User, Password}));
}

void TestTransferLifecycle::proxyUntickedAfterAProxyRequestGoesDirect()
{
    Fixture f;
    f.Submit(RequestKind::AccountStatus, {true, "MeinProxy", "8080", true, "anna", "geheim"});
    f.http.Finish(QStringLiteral("x"));

    f.Submit(RequestKind::AccountStatus, {false, "MeinProxy", "8080", true, "anna", "geheim"});

    QCOMPARE(f.http.requestConfigs.size(), 2);
    const FakeHttpTransfer::Config second = f.http.requestConfigs.last();
    QVERIFY(second.direct);
    QCOMPARE(second.proxy, QString());
    QCOMPARE(second.remotePort, 443);
    QCOMPARE(second.user, QString());
    QCOMPARE(second.password, QString());
}

// The progress line counts the seconds of the request in flight; the next request starts counting anew.
void TestTransferLifecycle::startShowsProgressAndStatus()
{
    Fixture f;
    f.client.Tick(); // idle: nothing to count
    QVERIFY(f.seen.progress.isEmpty());
    f.Submit();
    f.Ticks(17);
    QCOMPARE(f.seen.progress.last(), 17.0);
    f.Reply(StatusOk);
    f.seen.progress.clear();
    f.seen.statusTexts.clear();
    f.seen.outcomes.clear();

    f.Submit(RequestKind::MenuList);
    QCOMPARE(f.seen.progress, QList<double>{0});
    QCOMPARE(f.seen.statusTexts, QStringList{"Starte Anfrage ..."});
    QCOMPARE(f.http.requests.size(), 2);
    QVERIFY(f.seen.outcomes.isEmpty());
    f.client.Tick();
    QCOMPARE(f.seen.progress, (QList<double>{0, 1}));
}

// The response is read 2048 characters at a time, each step told in the status bar, and handled whole.
void TestTransferLifecycle::responseIsReadInChunks_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("5000") << 5000 << QList<int>{2048, 4096, 5000};
    QTest::newRow("exactly one chunk") << 2048 << QList<int>{2048};
    QTest::newRow("short") << 40 << QList<int>{40};
    QTest::newRow("empty") << 0 << QList<int>{};
}

void TestTransferLifecycle::responseIsReadInChunks()
{
    QFETCH(int, length);
    QFETCH(QList<int>, counts);
    Fixture f;
    f.Submit(RequestKind::ChangeList);
    f.seen.statusTexts.clear();
    f.seen.progress.clear();
    const QString body = length == 0 ? QString() : Fixture::ListReplyOfLength(length);

    f.http.Finish(body);

    QStringList expected;
    for (int n : counts)
        expected << QStringLiteral("Erhalte Daten ... (%1 byte)").arg(n);
    QCOMPARE(f.seen.statusTexts, expected);
    QCOMPARE(f.seen.progress, QList<double>{-1});
    QCOMPARE(f.seen.outcomes.size(), 1);
    const ServiceOutcome& outcome = f.seen.outcomes.first();
    if (length == 0) {
        QCOMPARE(outcome.problem, QStringLiteral("Keine Daten auf Anfrage an den Tarnpost-Server erhalten."));
        QVERIFY(!outcome.transferFailed);
    } else {
        QVERIFY2(!outcome.CommunicationFailed(), qPrintable(outcome.problem));
        QCOMPARE(outcome.listPayload.value_or(QString()), body.mid(Marker.size() + 5));
    }
    QVERIFY(!f.client.IsBusy());
    QCOMPARE(f.http.cancels, 0);
}

// A failed transfer, and a read that fails half-way (what was read is dropped), are cancelled before the
// outcome comes; the outcome carries the failure for the communication error dialog.
void TestTransferLifecycle::failuresCancelTheTransferAndReport_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QStringList>("statusTexts");
    QTest::addColumn<QString>("problem");
    QTest::newRow("transfer error") << false << QStringList{} << "407: Proxy-Anmeldung fehlgeschlagen";
    QTest::newRow("read error") << true << QStringList{"Erhalte Daten ... (2048 byte)"}
                                << "ERROR 35761: Lesefehler";
}

void TestTransferLifecycle::failuresCancelTheTransferAndReport()
{
    QFETCH(bool, readFails);
    QFETCH(QString, problem);
    Fixture f;
    f.Submit(RequestKind::DeleteList);
    f.seen.statusTexts.clear();
    int cancelsAtOutcome = -1;
    bool busyAtOutcome = true;
    f.seen.onFinished = [&](const ServiceOutcome&) {
        cancelsAtOutcome = f.http.cancels;
        busyAtOutcome = f.client.IsBusy();
    };

    if (readFails) {
        f.http.failReadAfterChunks = 1;
        f.http.readError.errorNumber = 35761;
        f.http.readError.errorDescription = QStringLiteral("Lesefehler");
        f.http.Finish(Fixture::ListReplyOfLength(3000));
    } else {
        f.http.Fail(407, QStringLiteral("Proxy-Anmeldung fehlgeschlagen"));
    }

    QTEST(f.seen.statusTexts, "statusTexts");
    QCOMPARE(f.seen.progress.last(), -1.0);
    QCOMPARE(cancelsAtOutcome, 1);
    QVERIFY(!busyAtOutcome);
    QCOMPARE(f.seen.outcomes.size(), 1);
    const ServiceOutcome& outcome = f.seen.outcomes.first();
    QCOMPARE(outcome.Kind(), RequestKind::DeleteList);
    QCOMPARE(outcome.problem, problem);
    QVERIFY(outcome.transferFailed);
    QCOMPARE(outcome.statusText, QStringLiteral("Kommunikationsfehler"));
    QVERIFY(!outcome.listPayload);
    QVERIFY(!f.settings.HasSetting(SettingKey::MenuCache));
}

// Busy from the start until the outcome: while the transfer executes, and while its response is read (events
// run then, and must not let a second request in).
void TestTransferLifecycle::busyWhileExecutingAndWhileReading()
{
    Fixture f;
    QVERIFY(!f.client.IsBusy());
    f.Submit();
    QVERIFY(f.client.IsBusy());

    bool busyWhileReading = false;
    bool submittedWhileReading = true;
    QTimer::singleShot(0, [&] {
        busyWhileReading = f.client.IsBusy();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(Busy));
        submittedWhileReading = f.Submit(RequestKind::MenuList);
    });
    bool busyAtOutcome = true;
    f.seen.onFinished = [&](const ServiceOutcome&) { busyAtOutcome = f.client.IsBusy(); };
    f.Reply(StatusOk + QString(5000, u'x'));

    QVERIFY(busyWhileReading);
    QVERIFY(!submittedWhileReading);
    QCOMPARE(f.http.requests.size(), 1);
    QCOMPARE(f.seen.outcomes.size(), 1);
    QCOMPARE(f.seen.outcomes.first().Kind(), RequestKind::AccountStatus);
    QVERIFY(!busyAtOutcome);
    QVERIFY(!f.client.IsBusy());
}

// The next request of a chain goes out from the handler of the outcome; each outcome carries its own request.
void TestTransferLifecycle::finishedHandlerMaySubmitTheNext()
{
    Fixture f;
    f.seen.onFinished = [&](const ServiceOutcome& outcome) {
        if (outcome.Kind() == RequestKind::ExpiryChange)
            QVERIFY(f.Submit(RequestKind::ChangeList));
    };
    ServiceRequest date = MakeRequest(RequestKind::ExpiryChange, {User, Password}, {});
    date.address = QStringLiteral("a@tarnpost.example");
    QVERIFY(f.client.Submit(date));

    f.Reply(QStringLiteral("0"));

    QCOMPARE(f.http.requests.size(), 2);
    QCOMPARE(DecodedRequest(f.http.LastUrl()), (QStringList{"list", User, Password, User}));
    QVERIFY(f.client.IsBusy());
    f.Reply(QStringLiteral("0:x:a@tarnpost.example;"));
    QCOMPARE(f.seen.outcomes.size(), 2);
    QCOMPARE(f.seen.outcomes.at(0).Kind(), RequestKind::ExpiryChange);
    QCOMPARE(f.seen.outcomes.at(0).request.address, QStringLiteral("a@tarnpost.example"));
    QCOMPARE(f.seen.outcomes.at(1).Kind(), RequestKind::ChangeList);
    QCOMPARE(f.seen.outcomes.at(1).listPayload, std::optional<QString>(QStringLiteral("a@tarnpost.example;")));
    QVERIFY(!f.client.IsBusy());
}

// A second request while one runs is a mistake of the program: refused loudly, nothing sent, and the running
// one neither cancelled nor changed; its reply is handled as its own.
void TestTransferLifecycle::secondSubmitIsRefusedAndTheFirstGoesOn()
{
    Fixture f;
    QVERIFY(f.Submit(RequestKind::AccountStatus));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(Busy));
    QVERIFY(!f.Submit(RequestKind::MenuList));
    QCOMPARE(f.http.requests.size(), 1);
    QVERIFY(f.http.refused.isEmpty());
    QCOMPARE(f.http.cancels, 0);
    QVERIFY(f.http.executing);

    f.Reply(StatusOk);
    QCOMPARE(f.seen.outcomes.size(), 1);
    QCOMPARE(f.seen.outcomes.first().Kind(), RequestKind::AccountStatus);
    QVERIFY(f.seen.outcomes.first().accountReport);
    QVERIFY(!f.settings.HasSetting(SettingKey::MenuCache));
    // Once it has ended, the next one goes out.
    QVERIFY(f.Submit(RequestKind::MenuList));
    QCOMPARE(f.http.requests.size(), 2);
}

// After TimeoutTicks seconds the request gives up waiting ("Keine Verbindung ..."), but the transfer goes on
// and stays busy; a reply that comes late is still handled.
void TestTransferLifecycle::lateReplyAfterTheTimeoutIsStillHandled()
{
    Fixture f;
    f.Submit();
    f.Ticks(Transfer::TimeoutTicks - 1);
    QVERIFY(!f.seen.statusTexts.contains(QStringLiteral("Keine Verbindung ...")));
    f.client.Tick();
    QCOMPARE(f.seen.LastStatus(), QStringLiteral("Keine Verbindung ..."));
    QCOMPARE(f.seen.progress.last(), -1.0);
    QVERIFY(f.client.IsBusy());
    const qsizetype reports = f.seen.progress.size();
    f.Ticks(3); // given up: no more counting
    QCOMPARE(f.seen.progress.size(), reports);

    f.Reply(StatusOk);

    QCOMPARE(f.seen.outcomes.size(), 1);
    QVERIFY(f.seen.outcomes.first().Succeeded());
    QCOMPARE(f.http.cancels, 0);
    QVERIFY(!f.client.IsBusy());
}

// Cancel stops the request, while it executes or while its response is read, and its outcome never comes;
// the next request is answered as its own.
void TestTransferLifecycle::cancelDropsTheOutcome_data()
{
    QTest::addColumn<bool>("whileReading");
    QTest::newRow("while executing") << false;
    QTest::newRow("while reading") << true;
}

void TestTransferLifecycle::cancelDropsTheOutcome()
{
    QFETCH(bool, whileReading);
    Fixture f;
    QVERIFY(!f.client.Cancel()); // nothing to cancel
    f.Submit(RequestKind::MenuList);
    bool cancelled = false;
    if (whileReading) {
        QTimer::singleShot(0, [&] { cancelled = f.client.Cancel(); });
        f.http.Finish(Fixture::ListReplyOfLength(5000));
    } else {
        cancelled = f.client.Cancel();
    }
    QVERIFY(cancelled);
    QCOMPARE(f.http.cancels, 1);
    QVERIFY(!f.client.IsBusy());
    QVERIFY(f.seen.outcomes.isEmpty());
    QVERIFY(!f.settings.HasSetting(SettingKey::MenuCache));

    QVERIFY(f.Submit(RequestKind::AccountStatus));
    f.Reply(StatusOk);
    QCOMPARE(f.seen.outcomes.size(), 1);
    QCOMPARE(f.seen.outcomes.first().Kind(), RequestKind::AccountStatus);
}

// Cancel(GivenUp) leaves a request that still waits alone; once it has given up, it cancels it.
void TestTransferLifecycle::givenUpIsCancelledOnlyAfterTheTimeout()
{
    Fixture f;
    f.Submit();
    f.Ticks(Transfer::TimeoutTicks - 1);
    QVERIFY(!f.client.Cancel(ServiceClient::Which::GivenUp));
    QVERIFY(f.client.IsBusy());
    QCOMPARE(f.http.cancels, 0);

    f.client.Tick();
    QVERIFY(f.client.Cancel(ServiceClient::Which::GivenUp));
    QCOMPARE(f.http.cancels, 1);
    QVERIFY(!f.client.IsBusy());
    QVERIFY(f.seen.outcomes.isEmpty());
    QVERIFY(!f.client.Cancel(ServiceClient::Which::GivenUp));
}

QTEST_MAIN(TestTransferLifecycle)
#include "test_transferlifecycle.moc"
