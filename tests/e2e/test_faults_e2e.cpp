// The window, controller and Qt transfer against a stand-in that misbehaves (tarnpost-devserver --faults):
// for every fault the user gets one clear German text, the stored list stays as it was, the window stays
// usable and the next request works. The transfer's bounds are shortened through TARNPOST_TEST_TRANSFER_BOUNDS
// so that a silent or trickling server is given up within seconds.

#include "app/accountpage.h"
#include "app/controller.h"
#include "app/mainwindow.h"
#include "devserverprocess.h"
#include "fakefilesystem.h"
#include "platform/qthttptransfer.h"
#include "platform/textutil.h"
#include "platform/transportsecurity.h"
#include "service/serviceconstants.h"
#include "service/servicemessages.h"
#include "serviceenvguard.h"
#include "testhttpserver.h"
#include "windowdoubles.h"
#include "windowrun.h"
#include "wirelog.h"

#include <QNetworkReply>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
const QString DemoPassword = QStringLiteral("Demo-Pass-42");
constexpr int Patience = 30000; // ms; the longest fault ends at the 8-second deadline, the rest is slack

struct Client : WindowDoubles<QtHttpTransfer>, WindowRun
{
    FakeFileSystem files;

    Client()
    {
        backend.values.insert(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain));
        StartWindow(ctx, files);
        form->Account().SetMainAddress(Demo);
        form->Account().SetPassword(DemoPassword);
    }
    bool WaitIdle()
    {
        return QTest::qWaitFor([this] { return !controller->Service().IsBusy(); }, Patience);
    }
    // From the account page, where the button is (a communication error has shown the options page).
    bool StatusQuery()
    {
        controller->ShowPage(Tab::Account);
        form->findChild<QPushButton*>(QStringLiteral("Btn(6)"))->click();
        return WaitIdle();
    }
    bool ListRefresh()
    {
        controller->ShowPage(Tab::Delete);
        return WaitIdle();
    }
    QString MenuCache() const { return settings.GetPlainSetting(SettingKey::MenuCache); }
    QString ExpiryDates() const { return settings.GetPlainSetting(SettingKey::ExpiryDates); }
};

// Sends a control request to the stand-in's fault front; true when it was answered 200.
bool Control(quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(GetRequest(target));
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 200");
}

// Queues faults for the stand-in's next requests.
bool QueueFault(quint16 port, const QString& faults)
{
    return Control(port, "/fault-next?" + faults.toLatin1());
}

// Drops the faults queued and not yet used.
bool ClearFaults(quint16 port)
{
    return Control(port, "/fault-clear");
}

// Qt sends a request again on a new connection, up to three times, when the connection ends before it
// has read anything of the reply. A reset that reaches a busy client before it has read the first piece
// would meet such a retry and be hidden, so the reset is queued for every attempt and what is left over
// is dropped afterwards: either way the user is told once that the server closed the connection.
constexpr int ResetAttempts = 4;

// The communication error dialog's text around the problem text.
QPair<QString, QString> DialogFrame()
{
    const QStringList parts = CommunicationErrorText(QStringLiteral("\x01")).split(QLatin1Char('\x01'));
    return {parts.first(), parts.last()};
}

} // namespace

class TestFaultsE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<DevServerProcess>(m_dir.path());
        QCOMPARE(m_server->Admin({"--seed-demo"}), 0);
        QCOMPARE(m_server->Admin({"--set-password", Demo, DemoPassword}), 0);
        QVERIFY2(m_server->Start({"--faults", "pass"}), m_server->Log().constData());
        qputenv(ServiceConstants::ServiceOverrideEnv, m_server->BaseUrl().toString().toUtf8());
        // Read by every QtHttpTransfer when it is made.
        qputenv(TestTransferBoundsEnv, "idle=3000,deadline=8000");
    }
    void cleanupTestCase()
    {
        if (m_server)
            QCOMPARE(m_server->Stop(), 0);
        qunsetenv(ServiceConstants::ServiceOverrideEnv);
        qunsetenv(TestTransferBoundsEnv);
    }

    void faultIsToldAndTheNextRequestWorks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("problem"); // the start of the problem text in the dialog; empty: no dialog
        const QString server = QStringLiteral("127.0.0.1:%1").arg(m_server->Port());
        const auto code = [](QNetworkReply::NetworkError error) { return QString::number(int(error)) + QStringLiteral(": "); };
        const QString closed = code(QNetworkReply::RemoteHostClosedError) +
                               QStringLiteral("Der Server %1 hat die Verbindung vorzeitig geschlossen.").arg(server);
        QTest::newRow("reply delayed past the idle bound")
            << "delay"
            << code(QNetworkReply::TimeoutError) +
                   QStringLiteral("Zeitüberschreitung: Der Server %1 hat 3 Sekunden lang nicht geantwortet.").arg(server);
        QTest::newRow("reset in the middle of the reply") << "reset" << closed;
        QTest::newRow("body cut off") << "cut" << closed;
        QTest::newRow("Content-Length longer than the body") << "longlength" << closed;
        QTest::newRow("500 with an HTML page") << "http500" << "500: Internal Server Error (HTTP-Fehler)";
        QTest::newRow("502 with an HTML page") << "http502" << "502: Bad Gateway (HTTP-Fehler)";
        QTest::newRow("503 with an HTML page") << "http503" << "503: Service Unavailable (HTTP-Fehler)";
        QTest::newRow("bytes that are not a reply") << "garbage" << ServiceTexts::IncompleteData;
        QTest::newRow("20 MiB") << "huge"
                                << code(QNetworkReply::UnknownContentError) +
                                       QStringLiteral("Die Antwort des Servers %1 ist größer als 16.777.216 Byte und "
                                                      "wurde abgebrochen.")
                                           .arg(server);
        QTest::newRow("one byte a second")
            << "trickle"
            << code(QNetworkReply::TimeoutError) +
                   QStringLiteral("Zeitüberschreitung: Die Antwort des Servers %1 war nach 8 Sekunden noch nicht "
                                  "vollständig.")
                       .arg(server);
        QTest::newRow("TLS handshake fails")
            << "tls"
            << code(QNetworkReply::SslHandshakeFailedError) +
                   TlsFailureText(server, QStringLiteral("\x01")).section(QLatin1Char('\x01'), 0, 0);
        QTest::newRow("empty reply") << "empty" << ServiceTexts::NoData;
        QTest::newRow("refused connection")
            << "refused" << code(QNetworkReply::ConnectionRefusedError) + QStringLiteral("Verbindung abgelehnt: ");
        QTest::newRow("valid close-delimited reply") << "close" << QString();
    }
    // A list refresh meets the fault; the menu cache and the expiry dates of the list before stay, the
    // window is not busy, and a status query and a list refresh right after it work.
    void faultIsToldAndTheNextRequestWorks()
    {
        QFETCH(QString, fault);
        QFETCH(QString, problem);
        Client c;
        QVERIFY(c.ListRefresh());
        QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
        const QString cache = c.MenuCache();
        const QString dates = c.ExpiryDates();
        QVERIFY(cache.contains(QStringLiteral("@")));

        {
            ServiceEnvGuard service;
            if (fault == QLatin1String("refused")) {
                qputenv(ServiceConstants::ServiceOverrideEnv,
                        QByteArray("http://127.0.0.1:") + QByteArray::number(TestHttpServer::RefusedPort()));
            } else {
                const int attempts = fault == QLatin1String("reset") ? ResetAttempts : 1;
                QVERIFY(QueueFault(m_server->Port(), QStringList(attempts, fault).join(QLatin1Char(','))));
                if (fault == QLatin1String("tls"))
                    qputenv(ServiceConstants::ServiceOverrideEnv,
                            QByteArray("https://127.0.0.1:") + QByteArray::number(m_server->Port()));
            }
            QElapsedTimer took;
            took.start();
            c.controller->ShowPage(Tab::ChangeExpiry);
            QVERIFY(c.WaitIdle());
            if (fault != QLatin1String("refused"))
                QVERIFY(ClearFaults(m_server->Port()));
            if (problem.isEmpty()) {
                QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
            } else {
                // The stand-in's log names the fault each connection met.
                QVERIFY2(c.dialogs.messages.size() == 1,
                         qPrintable(QStringLiteral("%1 dialogs; stand-in log:\n%2")
                                        .arg(c.dialogs.messages.size())
                                        .arg(QString::fromUtf8(m_server->Log().right(2000)))));
                const auto [head, tail] = DialogFrame();
                const QString text = c.dialogs.LastText();
                QVERIFY2(text.startsWith(head + problem) && text.endsWith(tail), qPrintable(text));
                QVERIFY2(!text.contains(DemoPassword), qPrintable(text));
                QCOMPARE(c.MenuCache(), cache);
                QCOMPARE(c.ExpiryDates(), dates);
            }
            QVERIFY2(took.elapsed() < 15000, qPrintable(QString::number(took.elapsed())));
        }
        QVERIFY(!c.controller->Service().IsBusy());
        QVERIFY(c.form->isEnabled());

        const qsizetype before = c.dialogs.messages.size();
        c.form->Account().SetReport(QString());
        QVERIFY(c.StatusQuery());
        QCOMPARE(c.dialogs.messages.size(), before);
        QVERIFY2(ReportShowsStatus(c.form->Account().Report()), qPrintable(c.form->Account().Report()));
        QVERIFY(c.ListRefresh());
        QCOMPARE(c.dialogs.messages.size(), before);
        QCOMPARE(c.MenuCache(), cache);
    }

    // A --faults list with a fault the front does not know, or with HTTPS, is refused at the start rather than served
    // without the faults meant.
    void badSpecIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown fault") << QStringList{"--faults", "reset,slow"};
        QTest::newRow("random share over 100") << QStringList{"--faults", "random:120"};
        QTest::newRow("with HTTPS") << QStringList{"--faults", "reset", "--tls-cert", "c.pem", "--tls-key", "k.pem"};
    }
    void badSpecIsRefused()
    {
        QFETCH(QStringList, args);
        DevServerProcess server(m_dir.path());
        QVERIFY(!server.Start(args));
        QVERIFY2(server.Log().contains("--faults"), server.Log().constData());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DevServerProcess> m_server;
};

QTEST_MAIN(TestFaultsE2e)
#include "test_faults_e2e.moc"
