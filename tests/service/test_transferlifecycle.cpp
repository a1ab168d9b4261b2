// The request lifecycle against a scripted transfer and a recording main view.

#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "contextdoubles.h"
#include "service/transfer.h"
#include "servicerecorder.h"

namespace {

struct Reply
{
    QString text;
    bool success;
};

// Everything a Transfer needs, wired to doubles.
struct Fixture : ContextDoubles<>
{
    ServiceRecorder view;
    Transfer transfer{http, dialogs, view, view.outcomes};
    QList<Reply> replies;

    Fixture()
    {
        transfer.SetReplyHandler([this](const QString& text, bool success) { replies.append({text, success}); });
    }
};

const QUrl RequestUrl(QStringLiteral("https://api.tarnpost.example/?tpc-7k2m9x4q&auth"));

} // namespace

class TestTransferLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void startConfiguresTransferFromOptions_data();
    void startConfiguresTransferFromOptions();
    void directRemotePortFollowsScheme_data();
    void directRemotePortFollowsScheme();
    void proxyUntickedAfterProxyRequestGoesDirect();
    void startShowsProgressAndStatus();
    void completionReadsInChunks_data();
    void completionReadsInChunks();
    void transferErrorBeepsCancelsAndReports();
    void readErrorDiscardsWhatWasRead();
    void busyWhileExecutingAndWhileReading();
    void replyHandlerMayStartNextRequest();
    void lateReplyAfterTimeoutIsStillHandled();
    void secondStartIsRefusedAndTheFirstGoesOn();
};

void TestTransferLifecycle::startConfiguresTransferFromOptions_data()
{
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<QString>("proxyName");
    QTest::addColumn<QString>("proxyPort");
    QTest::addColumn<bool>("useLogin");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("loginPassword");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("proxy trimmed, no login") << true << " MeinProxy "
                                             << "8080 " << false << "anna"
                                             << "geheim" << false << "MeinProxy:8080"
                                             << ""
                                             << "";
    QTest::newRow("proxy with login trimmed") << true << "proxy.lan"
                                              << "3128" << true << " anna "
                                              << " ge heim " << false << "proxy.lan:3128"
                                              << "anna"
                                              << "ge heim";
    QTest::newRow("direct ignores login") << false << "proxy.lan"
                                          << "3128" << true << "anna"
                                          << "geheim" << true << ""
                                          << ""
                                          << "";
    QTest::newRow("direct") << false << ""
                            << "" << false << ""
                            << "" << true << ""
                            << ""
                            << "";
    QTest::newRow("tabs are not blanks") << true << "\tp"
                                         << "1" << true << "a\t"
                                         << "b" << false << "\tp:1"
                                         << "a\t"
                                         << "b";
}

void TestTransferLifecycle::startConfiguresTransferFromOptions()
{
    QFETCH(bool, useProxy);
    QFETCH(QString, proxyName);
    QFETCH(QString, proxyPort);
    QFETCH(bool, useLogin);
    QFETCH(QString, loginName);
    QFETCH(QString, loginPassword);
    Fixture f;
    f.http.config.remotePort = 8888; // a direct request must put it back to the port of HTTPS
    f.view.options = {useProxy, proxyName, proxyPort, useLogin, loginName, loginPassword};

    f.transfer.StartTransfer(RequestUrl);

    QCOMPARE(f.http.requestConfigs.size(), 1);
    const FakeHttpTransfer::Config config = f.http.requestConfigs.first();
    QTEST(config.direct, "direct");
    QTEST(config.proxy, "proxy");
    QTEST(config.user, "user");
    QTEST(config.password, "password");
    QCOMPARE(config.remotePort, config.direct ? 443 : 8888);
}

void TestTransferLifecycle::directRemotePortFollowsScheme_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("port");
    QTest::newRow("service over HTTPS") << "https://api.tarnpost.example/?x" << 443;
    QTest::newRow("stand-in over HTTPS") << "https://127.0.0.1:8443/?x" << 443;
    QTest::newRow("stand-in over plain HTTP") << "http://127.0.0.1:8080/?x" << 80;
}

void TestTransferLifecycle::directRemotePortFollowsScheme()
{
    QFETCH(QString, url);
    Fixture f;
    f.transfer.StartTransfer(QUrl(url));
    QCOMPARE(f.http.requestConfigs.size(), 1);
    QVERIFY(f.http.requestConfigs.first().direct);
    QTEST(f.http.requestConfigs.first().remotePort, "port");
    QCOMPARE(f.http.LastUrl(), QUrl(url));
}

void TestTransferLifecycle::proxyUntickedAfterProxyRequestGoesDirect()
{
    Fixture f;
    f.view.options = {true, "MeinProxy", "8080", true, "anna", "geheim"};
    f.transfer.StartTransfer(RequestUrl);
    f.http.Finish(QStringLiteral("x"));

    f.view.options.useProxy = false;
    f.transfer.StartTransfer(RequestUrl);

    QCOMPARE(f.http.requestConfigs.size(), 2);
    const FakeHttpTransfer::Config second = f.http.requestConfigs.last();
    QVERIFY(second.direct);
    QCOMPARE(second.proxy, QString());
    QCOMPARE(second.remotePort, 443);
    QCOMPARE(second.user, QString());
    QCOMPARE(second.password, QString());
}

void TestTransferLifecycle::startShowsProgressAndStatus()
{
    Fixture f;
    // A request that has been waiting 17 seconds ...
    f.transfer.StartTransfer(RequestUrl);
    for (int i = 0; i < 17; ++i)
        f.transfer.Tick();
    QCOMPARE(f.transfer.RequestSeconds(), 17);
    f.http.Finish(QStringLiteral("spät"));
    f.replies.clear();
    f.view.progress.clear();
    f.view.statusTexts.clear();
    f.http.requests.clear();
    // ... has ended; the next one starts counting anew.
    f.transfer.StartTransfer(RequestUrl);

    QCOMPARE(f.transfer.RequestSeconds(), 0);
    QVERIFY(f.transfer.RequestRunning());
    QCOMPARE(f.view.progress, QList<double>{0});
    QCOMPARE(f.view.statusTexts, QStringList{"Starte Anfrage ..."});
    QCOMPARE(f.http.requests, QList<QUrl>{RequestUrl});
    QVERIFY(f.replies.isEmpty());
}

void TestTransferLifecycle::completionReadsInChunks_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("5000") << 5000 << QList<int>{2048, 4096, 5000, 5000};
    QTest::newRow("empty") << 0 << QList<int>{0};
    QTest::newRow("exactly one chunk") << 2048 << QList<int>{2048, 2048};
    QTest::newRow("short") << 12 << QList<int>{12, 12};
}

void TestTransferLifecycle::completionReadsInChunks()
{
    QFETCH(int, length);
    QFETCH(QList<int>, counts);
    Fixture f;
    f.transfer.StartTransfer(RequestUrl);
    f.view.statusTexts.clear();
    f.view.progress.clear();
    QString body;
    for (int i = 0; i < length; ++i)
        body += QChar(u'a' + i % 26);

    f.http.Finish(body);

    QStringList expected;
    for (int n : counts)
        expected << QStringLiteral("Erhalte Daten ... (%1 byte)").arg(n);
    expected << QStringLiteral("OK");
    QCOMPARE(f.view.statusTexts, expected);
    QCOMPARE(f.view.progress, QList<double>{-1});
    QCOMPARE(f.replies.size(), 1);
    QCOMPARE(f.replies.first().text, body);
    QVERIFY(f.replies.first().success);
    QVERIFY(!f.transfer.RequestRunning());
    QCOMPARE(f.dialogs.beeps, 0);
    QCOMPARE(f.http.cancels, 0);
}

void TestTransferLifecycle::transferErrorBeepsCancelsAndReports()
{
    Fixture f;
    f.transfer.StartTransfer(RequestUrl);
    f.view.statusTexts.clear();
    int cancelsBeforeReply = -1;
    int beepsBeforeReply = -1;
    f.transfer.SetReplyHandler([&](const QString& text, bool success) {
        cancelsBeforeReply = f.http.cancels;
        beepsBeforeReply = f.dialogs.beeps;
        f.replies.append({text, success});
    });

    f.http.Fail(407, QStringLiteral("Proxy-Anmeldung fehlgeschlagen"));

    QCOMPARE(f.view.statusTexts, (QStringList{"Fehler", "OK"}));
    QCOMPARE(f.view.progress.last(), -1.0);
    QCOMPARE(cancelsBeforeReply, 1);
    QCOMPARE(beepsBeforeReply, 1);
    QVERIFY(!f.http.StillExecuting());
    QVERIFY(!f.transfer.RequestRunning());
    QCOMPARE(f.replies.size(), 1);
    QCOMPARE(f.replies.first().text, QStringLiteral("407: Proxy-Anmeldung fehlgeschlagen"));
    QVERIFY(!f.replies.first().success);
}

void TestTransferLifecycle::readErrorDiscardsWhatWasRead()
{
    Fixture f;
    f.transfer.StartTransfer(RequestUrl);
    f.view.statusTexts.clear();
    f.http.failReadAfterChunks = 1;
    f.http.readError.errorNumber = 35761;
    f.http.readError.errorDescription = QStringLiteral("Lesefehler");

    f.http.Finish(QString(3000, QLatin1Char('x')));

    QCOMPARE(f.view.statusTexts, (QStringList{"Erhalte Daten ... (2048 byte)", "Erhalte Daten ... (2048 byte)", "OK"}));
    QCOMPARE(f.dialogs.beeps, 1);
    QCOMPARE(f.http.cancels, 1);
    QCOMPARE(f.replies.size(), 1);
    QCOMPARE(f.replies.first().text, QStringLiteral("ERROR 35761: Lesefehler"));
    QVERIFY(!f.replies.first().success);
}

void TestTransferLifecycle::busyWhileExecutingAndWhileReading()
{
    Fixture f;
    QVERIFY(!f.transfer.CheckBusy());
    QCOMPARE(f.dialogs.beeps, 0);

    f.transfer.StartTransfer(RequestUrl);
    QVERIFY(f.transfer.CheckBusy());
    QCOMPARE(f.dialogs.beeps, 1);
    QCOMPARE(f.view.statusTexts.last(), QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));

    // The transfer has finished, but while its response is read events run: a click then is refused too.
    bool busyWhileReading = false;
    QTimer::singleShot(0, [&] { busyWhileReading = f.transfer.CheckBusy(); });
    f.http.Finish(QString(5000, QLatin1Char('x')));
    QVERIFY(busyWhileReading);
    QCOMPARE(f.replies.size(), 1);

    f.dialogs.beeps = 0;
    QVERIFY(!f.transfer.CheckBusy());
    QCOMPARE(f.dialogs.beeps, 0);
    QCOMPARE(f.http.requests.size(), 1);
}

void TestTransferLifecycle::replyHandlerMayStartNextRequest()
{
    Fixture f;
    const QUrl next(QStringLiteral("https://api.tarnpost.example/?tpc-7k2m9x4q&list"));
    bool busyInHandler = true;
    f.transfer.SetReplyHandler([&](const QString& text, bool success) {
        f.replies.append({text, success});
        busyInHandler = f.transfer.IsExecuting();
        if (f.replies.size() == 1)
            f.transfer.StartTransfer(next);
    });
    f.transfer.StartTransfer(RequestUrl);

    f.http.Finish(QStringLiteral("first"));

    QVERIFY(!busyInHandler);
    QCOMPARE(f.http.requests, (QList<QUrl>{RequestUrl, next}));
    QVERIFY(f.transfer.RequestRunning());
    QVERIFY(f.transfer.IsExecuting());
    f.http.Finish(QStringLiteral("second"));
    QCOMPARE(f.replies.size(), 2);
    QCOMPARE(f.replies.last().text, QStringLiteral("second"));
    QVERIFY(!f.transfer.RequestRunning());
}

void TestTransferLifecycle::lateReplyAfterTimeoutIsStillHandled()
{
    Fixture f;
    f.transfer.StartTransfer(RequestUrl);
    // After 30 ticks of the timer the request no longer counts as running; the transfer goes on.
    for (int i = 0; i < 30; ++i)
        f.transfer.Tick();
    QVERIFY(!f.transfer.RequestRunning());
    QCOMPARE(f.view.statusTexts.last(), QStringLiteral("Keine Verbindung ..."));
    QVERIFY(f.transfer.CheckBusy());

    f.http.Finish(QStringLiteral("late"));

    QCOMPARE(f.replies.size(), 1);
    QCOMPARE(f.replies.first().text, QStringLiteral("late"));
    QVERIFY(f.replies.first().success);
    QCOMPARE(f.http.cancels, 0);
}

// Starting a request while one runs is a mistake of the program: refused loudly with false, and the running
// one is neither cancelled nor changed; its reply arrives as its own.
void TestTransferLifecycle::secondStartIsRefusedAndTheFirstGoesOn()
{
    Fixture f;
    QVERIFY(f.transfer.StartTransfer(RequestUrl));
    const QUrl second(QStringLiteral("https://api.tarnpost.example/?tpc-7k2m9x4q&list"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!f.transfer.StartTransfer(second));
    QCOMPARE(f.http.requests, QList<QUrl>{RequestUrl});
    QCOMPARE(f.http.cancels, 0);
    QVERIFY(f.http.executing);
    f.http.Finish(QStringLiteral("erste"));
    QCOMPARE(f.replies.size(), 1);
    QCOMPARE(f.replies.first().text, QStringLiteral("erste"));
    QVERIFY(f.replies.first().success);
    // Once it has ended, the next one starts.
    QVERIFY(f.transfer.StartTransfer(second));
    QCOMPARE(f.http.requests.size(), 2);
}

QTEST_MAIN(TestTransferLifecycle)
#include "test_transferlifecycle.moc"
