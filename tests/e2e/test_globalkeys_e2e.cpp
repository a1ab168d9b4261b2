// "Neue Adresse anlegen und kopieren" end to end: the key Press (a double of the desktop's key) creates an
// address at tarnpost-devserver over the real HTTP transfer, and the outcome arrives as a notification at
// python3-dbusmock's notification daemon on a private bus.

#include "app/accountpage.h"
#include "app/controller.h"
#include "app/globalkeys.h"
#include "app/mainwindow.h"
#include "devserverprocess.h"
#include "fakefilesystem.h"
#include "fakeglobalshortcuts.h"
#include "platform/dbusnotifier.h"
#include "platform/qthttptransfer.h"
#include "platform/textutil.h"
#include "privatebus.h"
#include "service/serviceconstants.h"
#include "windowdoubles.h"
#include "wirelog.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
const QString DemoPassword = QStringLiteral("Demo-Pass-42");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
constexpr int Patience = 20000;

// Summary and body of every Notify call the mock received, oldest first.
QList<QPair<QString, QString>> Notifications(const QDBusConnection& bus)
{
    QList<QPair<QString, QString>> shown;
    for (const QVariantList& args :
         MockMethodCalls(bus, kService, QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("Notify"))) {
        // The Notify method of the notification specification takes eight arguments, with the
        // summary fourth and the body fifth; a recorded call of any other length is skipped
        // instead of being misread.
        if (args.size() == 8)
            shown.append({args.at(3).toString(), args.at(4).toString()});
    }
    return shown;
}

} // namespace

class TestGlobalKeysE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_bus.Error().isEmpty(), qPrintable(m_bus.Error()));
        // The notification mock is started before any test row builds a DBusNotifier on this bus,
        // so every Notify call from the program lands in the mock's record.
        const QString problem = m_mock.Start(m_bus, QStringLiteral("notification_daemon"), kService);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<DevServerProcess>(m_dir.path());
        // The demo account is seeded and its password set through the admin tool before the server
        // starts; each step must exit with 0.
        QCOMPARE(m_server->Admin({"--seed-demo"}), 0);
        QCOMPARE(m_server->Admin({"--set-password", Demo, DemoPassword}), 0);
        QVERIFY2(m_server->Start(), m_server->Log().constData());
        // Points the service at the dev server's address for every Controller built later in this
        // process; cleanupTestCase removes it again.
        qputenv(ServiceConstants::ServiceOverrideEnv, m_server->BaseUrl().toString().toUtf8());
    }
    void cleanupTestCase()
    {
        m_mock.Stop();
        if (m_server)
            QCOMPARE(m_server->Stop(), 0);
        qunsetenv(ServiceConstants::ServiceOverrideEnv);
    }

    void createAndCopy_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("bodyStart");
        // With the right password the address is created; with "falsch" the server refuses the
        // request, and the failure text is expected instead.
        QTest::newRow("created") << DemoPassword << "Neue Adresse angelegt."
                                 << "Die Adresse ";
        QTest::newRow("refused") << "falsch"
                                 << "Tarnpost"
                                 << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\n\n»";
    }
    void createAndCopy()
    {
        QFETCH(QString, password);
        QFETCH(QString, summary);
        QFETCH(QString, bodyStart);
        WindowDoubles<QtHttpTransfer> d;
        FakeFileSystem files;
        FakeGlobalShortcuts keys;
        DBusNotifier notifier(m_bus.Connection());
        d.backend.values.insert(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain));
        d.settings.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("taste"));
        MainWindow form(d.ctx);
        Controller controller(d.ctx, form, files);
        controller.Ticker().stop();
        // A no-op replaces the quit callback, so nothing the controller does can end the test
        // process.
        controller.quitApplication = [] {};
        GlobalKeyHandler handler(d.ctx, controller, keys, notifier);
        controller.Startup(QString());
        form.Account().SetMainAddress(Demo);
        form.Account().SetPassword(password);
        form.hide();

        // The mock keeps its record across both rows, so the test counts the calls before the key
        // press and then expects exactly one more.
        const qsizetype before = Notifications(m_bus.Connection()).size();
        keys.Press(NewAddressKeyId);
        // The service finishes first, but the notification travels over D-Bus afterwards, so its
        // arrival is polled separately within the same time limit.
        QVERIFY(QTest::qWaitFor([&] { return !controller.Service().IsBusy(); }, Patience));
        QTRY_COMPARE_WITH_TIMEOUT(Notifications(m_bus.Connection()).size(), before + 1, Patience);
        const auto [shownSummary, body] = Notifications(m_bus.Connection()).last();
        QCOMPARE(shownSummary, summary);
        QVERIFY2(body.startsWith(bodyStart), qPrintable(body));
        QVERIFY2(d.dialogs.messages.isEmpty(), qPrintable(d.dialogs.LastText()));
        // The address asked for, as it went over the wire: local part and domain after account and password.
        const std::optional<LoggedRequest> add = LastLogged(m_server->Log(), "add");
        QVERIFY(add && add->values.size() >= 4);
        const QString address = QString::fromUtf8(add->values.at(2) + '@' + add->values.at(3));
        QVERIFY2(address.startsWith(QStringLiteral("taste")), qPrintable(address));
        // The result code is "0" for success and "191" for a wrong password.
        QCOMPARE(add->result, QByteArray(password == DemoPassword ? "0" : "191"));
        if (password == DemoPassword) {
            QCOMPARE(d.clipboard.Text(), address);
            QVERIFY(body.contains(address));
            QVERIFY(m_server->Log().contains("&add&"));
        } else {
            // A refused request leaves the clipboard empty.
            QVERIFY(d.clipboard.Text().isEmpty());
        }
    }

private:
    PrivateBus m_bus;
    DbusmockProcess m_mock;
    QTemporaryDir m_dir;
    std::unique_ptr<DevServerProcess> m_server;
};

QTEST_MAIN(TestGlobalKeysE2e)
#include "test_globalkeys_e2e.moc"
