// End to end with a real keyring: the window, controller, settings file, keyring and HTTP transfer of the
// program against gnome-keyring-daemon on a private bus (this process's session bus) and the stand-in service.
// A password typed on "Konto" moves to the keyring with the first request that carries it and survives the end
// of the program there alone; the status query of the next start waits for the keyring and carries it.

#include "addresses/menucache.h"
#include "app/accountpage.h"
#include "app/controller.h"
#include "app/mainwindow.h"
#include "devserverprocess.h"
#include "keyringrun.h"
#include "fakeclock.h"
#include "fakefilechooser.h"
#include "fakefilesystem.h"
#include "fakes.h"
#include "platform/inisettingsbackend.h"
#include "platform/qthttptransfer.h"
#include "platform/qtsecretstore.h"
#include "platform/randomsource.h"
#include "platform/textutil.h"
#include "secretservice.h"
#include "service/serviceconstants.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"
#include "wirelog.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
const QString DemoPassword = QStringLiteral("Demo-Pass-42");
constexpr int Patience = 20000;

PrivateBus* g_bus = nullptr;
SecretServiceDaemon* g_keyring = nullptr;

// One run over the settings file at the path; the start-info notice is not what this test is about.
struct Run : KeyringRun
{
    explicit Run(const QString& settingsPath)
        : KeyringRun(settingsPath, [](SettingsStore& settings) {
              settings.SaveSettingValue(SettingKey::StartInfoSeenVersion, VersionText(VersionStyle::Plain));
          })
    {
    }
};

} // namespace

class TestKeyringE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(g_bus && g_keyring);
        QVERIFY(m_serverDir.isValid() && m_configDir.isValid());
        m_server = std::make_unique<DevServerProcess>(m_serverDir.path());
        QCOMPARE(m_server->Admin({"--seed-demo"}), 0);
        QCOMPARE(m_server->Admin({"--set-password", Demo, DemoPassword}), 0);
        QVERIFY2(m_server->Start(), m_server->Log().constData());
        qputenv(ServiceConstants::ServiceOverrideEnv, m_server->BaseUrl().toString().toUtf8());
    }
    void cleanupTestCase()
    {
        if (m_server)
            QCOMPARE(m_server->Stop(), 0);
        qunsetenv(ServiceConstants::ServiceOverrideEnv);
    }

    void typedPasswordLivesInKeyringAcrossARestart()
    {
        const QString settingsPath = m_configDir.filePath(QStringLiteral("Tarnpost.conf"));
        {
            Run first(settingsPath);
            // A first start: nothing to read, and the keyring is not asked.
            QVERIFY(first.passwords.IsLoaded());
            QCOMPARE(first.passwords.CurrentPlace(), PasswordStore::Place::NotAsked);
            first.form->Account().SetMainAddress(Demo);
            QTest::keyClicks(first.form->findChild<QLineEdit*>(QStringLiteral("CMPassTB")), DemoPassword);
            first.form->findChild<QPushButton*>(QStringLiteral("Btn(6)"))->click();
            QVERIFY(QTest::qWaitFor([&] { return first.Idle(); }, Patience));
            QCOMPARE(LastResult(m_server->Log(), "auth"), QByteArray("0"));
            QVERIFY2(ReportShowsStatus(first.form->Account().Report()), qPrintable(first.form->Account().Report()));
            QVERIFY(QTest::qWaitFor([&] { return !first.settings.HasSetting(SettingKey::AccountPassword); }, Patience));
            QCOMPARE(first.passwords.CurrentPlace(), PasswordStore::Place::Keyring);
            // "Ende": the program ends as the user ends it.
            first.form->findChild<QTabBar*>(QStringLiteral("MyTabStrip"))->setCurrentIndex(StripIndex(Tab::End));
            QVERIFY(QTest::qWaitFor([&] { return first.controller->IsShutDown(); }, Patience));
        }
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY2(stored.contains(Demo.toUtf8()), stored.constData());
        QVERIFY2(!stored.contains("9455"), stored.constData());
        const SecretStore::Entry entry = PasswordStore::EntryFor(PasswordStore::Kind::Account);
        QCOMPARE(g_keyring->SecretTool(*g_bus, {"lookup", "user", entry.name, "server", entry.label}),
                 DemoPassword.toUtf8());

        Run second(settingsPath);
        // The keyring is read only by the status query, which waits for it.
        QVERIFY(!second.passwords.IsLoaded());
        QCOMPARE(second.passwords.CurrentPlace(), PasswordStore::Place::NotAsked);
        second.form->findChild<QPushButton*>(QStringLiteral("Btn(6)"))->click();
        QVERIFY(!second.Idle());
        QVERIFY(QTest::qWaitFor([&] { return second.Idle(); }, Patience));
        QCOMPARE(second.form->Account().Password(), DemoPassword);
        QVERIFY2(second.dialogs.messages.isEmpty(), qPrintable(second.dialogs.LastText()));
        QVERIFY2(ReportShowsStatus(second.form->Account().Report()), qPrintable(second.form->Account().Report()));
        const std::optional<LoggedRequest> status = LastLogged(m_server->Log(), "auth");
        QVERIFY(status);
        QCOMPARE(status->values.value(0), Demo.toUtf8());
        QCOMPARE(status->result, QByteArray("0"));
    }

private:
    QTemporaryDir m_serverDir;
    QTemporaryDir m_configDir;
    std::unique_ptr<DevServerProcess> m_server;
};

// The keyring and its bus come up before the test, and this process uses that bus as its session bus, before
// anything in it has connected to one.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrivateBus bus;
    SecretServiceDaemon keyring;
    const QString problem = keyring.Start(bus);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "No keyring for the test: %s\n", qPrintable(problem));
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    g_bus = &bus;
    g_keyring = &keyring;
    TestKeyringE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_keyring_e2e.moc"
