// The window, controller and Qt transfer against tarnpost-devserver on a free loopback port. Dialogs, desktop
// and settings are doubles; everything between a click and the handled reply is real.

#include "addresses/expiryreminders.h"
#include "addresses/newaddress.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/controller.h"
#include "app/deletepage.h"
#include "app/mainwindow.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "devserverprocess.h"
#include "fakefilesystem.h"
#include "platform/qthttptransfer.h"
#include "platform/textutil.h"
#include "platform/transportsecurity.h"
#include "service/serviceconstants.h"
#include "service/servicemessages.h"
#include "serviceenvguard.h"
#include "testcertificates.h"
#include "testproxy.h"
#include "windowdoubles.h"
#include "windowrun.h"
#include "wirelog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
const QString DemoPassword = QStringLiteral("Demo-Pass-42");
constexpr int Patience = 20000; // ms for one exchange on loopback, generous for the sanitizer build

struct Client : WindowDoubles<QtHttpTransfer>, WindowRun
{
    FakeFileSystem files;
    int processEnds = 0;

    // presets: settings stored before the program starts, as a previous run would have left them.
    explicit Client(const std::function<void(SettingsStore&)>& presets = {})
    {
        backend.values.insert(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain));
        if (presets)
            presets(settings);
        StartWindow(ctx, files, MainWindow::PageBuilding::AtOnce, [this] { ++processEnds; });
        // The account page, where the buttons clicked below are.
        controller->ShowPage(Tab::Account);
    }

    void Login(const QString& user, const QString& password)
    {
        form->Account().SetMainAddress(user);
        form->Account().SetPassword(password);
    }
    // Clicks a button and waits until the request and every request its reply started are done.
    bool ClickAndWait(int button)
    {
        form->findChild<QPushButton*>(QStringLiteral("Btn(%1)").arg(button))->click();
        return QTest::qWaitFor([this] { return !controller->Service().IsBusy(); }, Patience);
    }
    QString Report() const { return form->Account().Report(); }
};

// The options of a proxy with a login, as the options page stores them.
std::function<void(SettingsStore&)> ProxyOptions(const TestProxy& proxy, const QString& user, const QString& password)
{
    return [=, port = proxy.Port()](SettingsStore& settings) {
        settings.SaveSettingValue(SettingKey::UseProxy, qint64(1));
        settings.SaveSettingValue(SettingKey::ProxyName, QStringLiteral("127.0.0.1"));
        settings.SaveSettingValue(SettingKey::ProxyPort, qint64(port));
        settings.SaveSettingValue(SettingKey::UseProxyLogin, qint64(1));
        settings.SaveSettingValue(SettingKey::ProxyLoginName, user);
        settings.SavePlainSetting(SettingKey::ProxyLoginPassword, password);
    };
}

// The values of the last logged request with the command word (token and command word not counted).
qsizetype LoggedValueCount(const QByteArray& log, const QByteArray& command)
{
    const std::optional<LoggedRequest> request = LastLogged(log, command);
    return request ? request->values.size() : -1;
}

// A stand-in of the test's own with the demo account, which the client talks to while this lives.
struct OwnServer
{
    QTemporaryDir dir;
    DevServerProcess server{dir.path()};
    const QByteArray shared = qgetenv(ServiceConstants::ServiceOverrideEnv);

    // admin: one more administration run before the start (for example "--fill").
    bool Start(const QStringList& admin = {})
    {
        if (server.Admin({"--seed-demo"}) != 0 || server.Admin({"--set-password", Demo, DemoPassword}) != 0 ||
            (!admin.isEmpty() && server.Admin(admin) != 0) || !server.Start())
            return false;
        qputenv(ServiceConstants::ServiceOverrideEnv, server.BaseUrl().toString().toUtf8());
        return true;
    }
    ~OwnServer() { qputenv(ServiceConstants::ServiceOverrideEnv, shared); }
};

int RowOf(const AddressListView* list, const QString& address)
{
    for (int row = 0; row < list->RowCount(); ++row) {
        if (list->Address(row).compare(address, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void ClickRow(AddressListView* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

} // namespace

class TestClientE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<DevServerProcess>(m_dir.path());
        QCOMPARE(m_server->Admin({"--seed-demo"}), 0);
        QCOMPARE(m_server->Admin({"--set-password", Demo, DemoPassword}), 0);
        QVERIFY2(m_server->Start(), m_server->Log().constData());
        qputenv(ServiceConstants::ServiceOverrideEnv, m_server->BaseUrl().toString().toUtf8());

        // The same service over HTTPS, with a certificate of a CA the test makes.
        if (TestCertificates::Program().isEmpty())
            return;
        QVERIFY2(m_certs.Create(), qPrintable(m_certs.ErrorText()));
        QVERIFY(m_tlsDir.isValid());
        m_tlsServer = std::make_unique<DevServerProcess>(m_tlsDir.path());
        QCOMPARE(m_tlsServer->Admin({"--seed-demo"}), 0);
        QCOMPARE(m_tlsServer->Admin({"--set-password", Demo, DemoPassword}), 0);
        QVERIFY2(m_tlsServer->Start({"--tls-cert", m_certs.CertificateFile(), "--tls-key", m_certs.KeyFile()}),
                 m_tlsServer->Log().constData());
        QCOMPARE(m_tlsServer->BaseUrl().scheme(), QStringLiteral("https"));
    }
    void cleanupTestCase()
    {
        if (m_server)
            QCOMPARE(m_server->Stop(), 0);
        if (m_tlsServer)
            QCOMPARE(m_tlsServer->Stop(), 0);
        qunsetenv(ServiceConstants::ServiceOverrideEnv);
    }

    // The status query over HTTPS, directly and through tinyproxy (CONNECT with the proxy's login): the
    // password reaches the service, the proxy sees only where the tunnel goes.
    void statusQueryOverHttps_data()
    {
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("direct") << false;
        QTest::newRow("through tinyproxy") << true;
    }
    void statusQueryOverHttps()
    {
        QFETCH(bool, throughProxy);
        if (!m_tlsServer)
            QSKIP("openssl is not installed");
        TestProxy proxy;
        if (throughProxy) {
            if (TestProxy::Program().isEmpty())
                QSKIP("tinyproxy is not installed");
            QVERIFY2(proxy.Start(QStringLiteral("proxyuser"), QStringLiteral("s3cret")), qPrintable(proxy.ErrorText()));
        }
        ServiceEnvGuard service;
        qputenv(ServiceConstants::ServiceOverrideEnv, m_tlsServer->BaseUrl().toString().toUtf8());
        const ExtraCaGuard trust(m_certs.CaFile());

        Client c(throughProxy ? ProxyOptions(proxy, QStringLiteral("proxyuser"), QStringLiteral("s3cret"))
                              : std::function<void(SettingsStore&)>());
        QCOMPARE(c.form->Options().Connection().useProxy, throughProxy);
        c.Login(Demo, DemoPassword);
        QVERIFY(c.ClickAndWait(6));
        QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
        QVERIFY2(ReportShowsStatus(c.Report()), qPrintable(c.Report()));
        QVERIFY(c.Report().contains(QStringLiteral("Plus-Account mit ")));
        QCOMPARE(LastResult(m_tlsServer->Log(), "auth"), QByteArray("0"));
        if (throughProxy) {
            QVERIFY2(proxy.Log().contains("CONNECT"), proxy.Log().constData());
            QVERIFY2(!proxy.Log().contains(DemoPassword.toUtf8()), proxy.Log().constData());
        }
    }

    // A certificate the client does not trust ends the request with the communication error dialog; the
    // request itself never reaches the service, neither encrypted nor in the clear.
    void untrustedCertificateIsReported()
    {
        if (!m_tlsServer)
            QSKIP("openssl is not installed");
        ServiceEnvGuard service;
        const QUrl base = m_tlsServer->BaseUrl();
        qputenv(ServiceConstants::ServiceOverrideEnv, base.toString().toUtf8());
        const ExtraCaGuard trust{QString()};
        const qsizetype logBefore = m_tlsServer->Log().size();

        Client c;
        c.Login(Demo, DemoPassword);
        QVERIFY(c.ClickAndWait(6));
        QVERIFY2(!ReportShowsStatus(c.Report()), qPrintable(c.Report()));
        QCOMPARE(c.form->Status().StatusText(), ServiceTexts::CommunicationErrorStatus);
        QCOMPARE(c.dialogs.messages.size(), 1);
        const QString server = QStringLiteral("127.0.0.1:%1").arg(base.port());
        QCOMPARE(
            c.dialogs.LastText(),
            CommunicationErrorText(QString::number(int(QNetworkReply::SslHandshakeFailedError)) + QStringLiteral(": ") +
                                   CertificateErrorText(server, {QSslError(QSslError::SelfSignedCertificateInChain)})));
        QVERIFY(!m_tlsServer->Log().mid(logBefore).contains(" GET "));
    }

    void addressesEndToEnd();
    void findDeleteAndExportAmongMany();
    void statusQuery()
    {
        Client c;
        c.Login(Demo, DemoPassword);
        QVERIFY(c.ClickAndWait(6));
        QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
        QCOMPARE(c.form->Status().StatusText(), QStringLiteral("OK"));
        QCOMPARE(LastResult(m_server->Log(), "auth"), QByteArray("0"));
        QVERIFY2(c.Report().startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:\nPlus-Account mit ")),
                 qPrintable(c.Report()));
        QVERIFY(c.Report().contains(QStringLiteral(" aktiven und 17 freien Adressen\n")));
        QVERIFY(c.Report().contains(QStringLiteral("Sie benutzen die aktuellste Version von Tarnpost")));

        // A wrong password is the service's 191: the account page explains it.
        c.Login(Demo, QStringLiteral("falsch & #anders"));
        QVERIFY(c.ClickAndWait(6));
        QCOMPARE(LastResult(m_server->Log(), "auth"), QByteArray("191"));
        QCOMPARE(c.controller->ShownTab(), Tab::Account);
        QVERIFY(c.Report().startsWith(QStringLiteral("Problem bei der Anmeldung:\n  Ihr Mail-Konto ist bereits")));
    }

    // A new password is mailed to the main address (the stand-in's outbox) and then logs in.
    void newPasswordLogsIn()
    {
        Client c;
        const QString user = QStringLiteral("erika.neu@mail.example");
        c.Login(user, QStringLiteral("alt"));
        QVERIFY(c.ClickAndWait(4));
        QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
        QCOMPARE(c.form->Status().StatusText(), QStringLiteral("Passwort wurde angefordert."));
        QVERIFY(c.form->Account().Password().isEmpty());
        QVERIFY(c.Report().startsWith(QStringLiteral("Das neue Passwort wurde angefordert")));

        const QStringList passwords = MailedPasswords(m_server->Outbox(), user);
        QCOMPARE(passwords.size(), 1);
        c.form->Account().SetPassword(passwords.first());
        QVERIFY(c.ClickAndWait(6));
        QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
        QVERIFY2(ReportShowsStatus(c.Report()), qPrintable(c.Report()));
        QVERIFY(c.Report().contains(QStringLiteral("\nProbe-Account mit 0 aktiven und ")));
        m_trialUser = user;
        m_trialPassword = passwords.first();
    }

    // The change of the main address: a trial account gets the question (700), a malformed new address the
    // service's 702, a good one moves the account and the status follows under the new address.
    void changeMainAddress()
    {
        QVERIFY2(!m_trialUser.isEmpty(), "needs newPasswordLogsIn");
        {
            Client c;
            c.Login(m_trialUser, m_trialPassword);
            c.dialogs.inputs.enqueue(QStringLiteral("erika.anders@mail.example"));
            c.dialogs.answers.enqueue(MsgAnswer::Yes);
            QVERIFY(c.ClickAndWait(10));
            QCOMPARE(c.dialogs.messages.size(), 1);
            QCOMPARE(c.dialogs.LastText(), ServiceErrorText(700, ErrorTextFraming::Plain));
            QCOMPARE(c.dialogs.messages.last().icon, MsgIcon::Question);
            QCOMPARE(c.desktop.opened.size(), 1);
            QCOMPARE(c.desktop.opened.first(), m_server->BaseUrl().toString() + "/?upgrade=" + m_trialUser);
        }
        {
            Client c;
            c.Login(Demo, DemoPassword);
            c.dialogs.inputs.enqueue(QStringLiteral("demo..neu@mail.example"));
            QVERIFY(c.ClickAndWait(10));
            QCOMPARE(c.dialogs.messages.size(), 1);
            QCOMPARE(c.dialogs.LastText(), QStringLiteral("Fehler beim Umbenennen der Haupt-Email-Adresse:\r\r»Die "
                                                          "neue Haupt-Email-Adresse ist offenbar nicht korrekt.«\r\r"
                                                          "Bitte überprüfen Sie Ihre Eingaben ..."));
            QCOMPARE(c.form->Status().StatusText(), QStringLiteral("Anwendungsfehler"));
        }
        {
            Client c;
            c.Login(Demo, DemoPassword);
            const QString moved = QStringLiteral("demo.neu@mail.example");
            c.dialogs.inputs.enqueue(moved);
            QVERIFY(c.ClickAndWait(10));
            QCOMPARE(c.dialogs.messages.size(), 1);
            QCOMPARE(c.dialogs.LastText(), MainAddressTakenText(moved));
            QCOMPARE(c.form->Account().MainAddress(), moved);
            // The status query under the new address followed the change.
            const std::optional<LoggedRequest> status = LastLogged(m_server->Log(), "auth");
            QVERIFY(status);
            QCOMPARE(status->values.value(0), moved.toUtf8());
            QCOMPARE(status->result, QByteArray("0"));
            QVERIFY2(ReportShowsStatus(c.Report()), qPrintable(c.Report()));
            QVERIFY(c.Report().contains(QStringLiteral("Plus-Account mit ")));

            // The old address no longer logs in.
            c.Login(Demo, DemoPassword);
            QVERIFY(c.ClickAndWait(6));
            QCOMPARE(LastResult(m_server->Log(), "auth"), QByteArray("190"));
            QVERIFY(
                c.Report().startsWith(QStringLiteral("Problem bei der Anmeldung:\n  Für die genannte Email-Adresse")));
        }
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DevServerProcess> m_server;
    TestCertificates m_certs;
    QTemporaryDir m_tlsDir;
    std::unique_ptr<DevServerProcess> m_tlsServer;
    QString m_trialUser;
    QString m_trialPassword;
};

// New addresses with and without an expiry date, both lists, a row click with its note, a date changed and
// removed, and a deletion run with one address too young to delete. A server of its own: it is restarted
// with its clock two minutes ahead, so the addresses made before are old enough to delete.
void TestClientE2e::addressesEndToEnd()
{
    OwnServer own;
    QVERIFY2(own.Start(), own.server.Log().constData());
    DevServerProcess& server = own.server;

    Client c;
    c.Login(Demo, DemoPassword);
    c.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.form.get()));
    const QDate today = QDate::currentDate();
    c.clock.today = today;
    const auto create = [&](const QString& local, bool withDate, const QString& note) {
        c.controller->ShowPage(Tab::NewAddress);
        c.form->NewAddress().SetDomainIndex(0);
        c.form->NewAddress().SetExpiryWanted(withDate);
        c.form->NewAddress().SetLocalPart(local);
        c.form->NewAddress().SetPurpose(note);
        return c.ClickAndWait(2);
    };
    const QString dated = QStringLiteral("e2e-datum@tarnpost.example");
    const QString plain = QStringLiteral("e2e-ohne@tarnpost.example");
    QVERIFY(create(QStringLiteral("e2e-datum"), true, QStringLiteral("Forum\r\nAnmeldung")));
    QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
    QCOMPARE(c.clipboard.content, dated);
    QCOMPARE(LoggedValueCount(server.Log(), "add"), 6);
    QVERIFY(create(QStringLiteral("e2e-ohne"), false, QString()));
    QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
    QCOMPARE(LoggedValueCount(server.Log(), "add"), 5);

    // Both lists show them with their dates.
    const QString ahead = ExpiryDateText(today.addMonths(1));
    c.controller->ShowPage(Tab::Delete);
    QVERIFY(QTest::qWaitFor([&] { return !c.controller->Service().IsBusy(); }, Patience));
    QVERIFY(RowOf(&c.form->Delete().List(), dated) >= 0);
    QCOMPARE(c.form->Delete().List().Expiry(RowOf(&c.form->Delete().List(), dated)), ahead);
    QCOMPARE(c.form->Delete().List().Expiry(RowOf(&c.form->Delete().List(), plain)), QStringLiteral("(kein)"));
    c.controller->ShowPage(Tab::ChangeExpiry);
    QVERIFY(QTest::qWaitFor([&] { return !c.controller->Service().IsBusy(); }, Patience));
    AddressListView* list = &c.form->Change().List();
    const int datedRow = RowOf(list, dated);
    QVERIFY(datedRow >= 0);
    QCOMPARE(list->Expiry(datedRow), ahead);

    // A click: the calendar takes the date, the note shows in the status bar.
    ClickRow(list, datedRow);
    QCOMPARE(c.form->Change().Calendar().SelectedDayDate(), today.addMonths(1));
    QCOMPARE(c.form->Status().StatusText(), QStringLiteral("Forum Anmeldung"));

    // A new date, then none: the row stays selected each time.
    const QDate later = today.addMonths(2);
    c.form->Change().Calendar().SetSelectedDate(later);
    QVERIFY(c.ClickAndWait(8));
    QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));
    QCOMPARE(list->SelectedRow(), datedRow);
    QCOMPARE(list->Expiry(RowOf(list, dated)), ExpiryDateText(later));
    QVERIFY(c.ClickAndWait(9));
    QCOMPARE(list->SelectedRow(), datedRow);
    QCOMPARE(list->Expiry(RowOf(list, dated)), QStringLiteral("(kein)"));

    // Two minutes later on the server's clock, a third address: too young to delete.
    QCOMPARE(server.Stop(), 0);
    QVERIFY2(server.Start({"--clock-offset", "120"}), server.Log().constData());
    qputenv(ServiceConstants::ServiceOverrideEnv, server.BaseUrl().toString().toUtf8());
    const QString young = QStringLiteral("e2e-jung@tarnpost.example");
    QVERIFY(create(QStringLiteral("e2e-jung"), false, QString()));
    QVERIFY2(c.dialogs.messages.isEmpty(), qPrintable(c.dialogs.LastText()));

    c.controller->ShowPage(Tab::Delete);
    QVERIFY(QTest::qWaitFor([&] { return !c.controller->Service().IsBusy(); }, Patience));
    for (const QString& address : {dated, plain, young})
        c.form->Delete().List().SetChecked(RowOf(&c.form->Delete().List(), address), true);
    QVERIFY(c.ClickAndWait(3));
    QCOMPARE(c.dialogs.messages.size(), 1);
    QVERIFY(
        c.dialogs.LastText().startsWith(QStringLiteral("Die folgenden Adressen konnten noch nicht gelöscht werden")));
    QVERIFY(c.dialogs.LastText().endsWith(young + QChar(13)));
    QVERIFY(!c.dialogs.LastText().contains(dated));
    QCOMPARE(RowOf(&c.form->Delete().List(), dated), -1);
    QCOMPARE(RowOf(&c.form->Delete().List(), plain), -1);
    QVERIFY(RowOf(&c.form->Delete().List(), young) >= 0);
    QCOMPARE(server.Stop(), 0);
}

// 500 addresses: a search typed into the delete page's filter box, two ticked rows deleted of which the
// filter hides one, then the whole list exported and read back.
void TestClientE2e::findDeleteAndExportAmongMany()
{
    OwnServer own;
    QVERIFY2(own.Start({"--fill", Demo, "500"}), own.server.Log().constData());
    DevServerProcess& server = own.server;
    QTemporaryDir& dir = own.dir;

    Client c;
    c.Login(Demo, DemoPassword);
    const auto waitIdle = [&] { return QTest::qWaitFor([&] { return !c.controller->Service().IsBusy(); }, Patience); };
    c.controller->ShowPage(Tab::Delete);
    QVERIFY(waitIdle());
    AddressListView* list = &c.form->Delete().List();
    const int total = list->RowCount();
    QVERIFY2(total >= 500, qPrintable(QString::number(total)));
    const auto addressWith = [&](const QString& part) {
        for (int row = 0; row < list->RowCount(); ++row) {
            if (list->Address(row).contains(part))
                return list->Address(row);
        }
        return QString();
    };
    const QString shown = addressWith(QStringLiteral("adresse00012@"));
    const QString hidden = addressWith(QStringLiteral("adresse00300@"));
    const QString noted = addressWith(QStringLiteral("adresse00013@"));
    QVERIFY(!shown.isEmpty() && !hidden.isEmpty() && !noted.isEmpty());
    QVERIFY(StorePurpose(c.settings, noted, QStringLiteral("Zeitung; \"Abo\"")));

    AddressFilterBar& bar = c.form->Delete().Filter();
    bar.Box()->setText(QStringLiteral("ADRESSE0001"));
    QCOMPARE(list->RowCount(), 10); // adresse00010 ... adresse00019
    QCOMPARE(bar.CountLabel()->text(), QStringLiteral("10 von %1 Adressen").arg(total));
    list->SetChecked(RowOf(list, shown), true);
    list->ListModel().SetChecked(
        [&] {
            for (int row = 0; row < list->ListModel().RowCount(); ++row) {
                if (list->ListModel().Address(row) == hidden)
                    return row;
            }
            return -1;
        }(),
        true);

    c.dialogs.answers.enqueue(MsgAnswer::Yes);
    QVERIFY(c.ClickAndWait(3));
    QCOMPARE(c.dialogs.messages.size(), 1);
    QVERIFY(c.dialogs.LastText().startsWith(QStringLiteral("Eine der 2 markierten Adressen ist durch den Suchfilter")));
    // The list came back without both; the search still applies.
    QCOMPARE(bar.Box()->text(), QStringLiteral("ADRESSE0001"));
    QCOMPARE(bar.CountLabel()->text(), QStringLiteral("9 von %1 Adressen").arg(total - 2));
    QCOMPARE(RowOf(list, shown), -1);
    bar.Clear();
    QCOMPARE(list->RowCount(), total - 2);
    QCOMPARE(RowOf(list, hidden), -1);

    // The export of the whole list, read back.
    const QString path = dir.filePath(QStringLiteral("export/adressen.csv"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    c.fileChooser.answers.enqueue(path);
    c.form->findChild<QPushButton*>(QStringLiteral("ExportButton"))->click();
    QCOMPARE(c.form->Status().StatusText(), QStringLiteral("Adressliste gespeichert."));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "Adresse;Verfallsdatum;Verwendungszweck\r\n"));
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    QCOMPARE(lines.size(), 1 + (total - 2) + 1); // header, rows, the empty piece after the last CRLF
    for (int row = 0; row < list->RowCount(); ++row) {
        const std::optional<QDate> date = ParseExpiryDate(list->Expiry(row));
        const QString note = list->Address(row) == noted ? QStringLiteral("\"Zeitung; \"\"Abo\"\"\"") : QString();
        QCOMPARE(QString::fromUtf8(lines.at(row + 1)),
                 list->Address(row) + u';' + (date ? date->toString(QStringLiteral("dd.MM.yyyy")) : QString()) + u';' +
                     note + u'\r');
    }
    QCOMPARE(server.Stop(), 0);
}

QTEST_MAIN(TestClientE2e)
#include "test_client_e2e.moc"
