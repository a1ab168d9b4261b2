// End to end with a locked keyring and its real unlock prompt: gnome-keyring-daemon whose login keyring was
// created with a password and then locked, on a desktop of the test's own (Xvfb and a session bus that starts
// gcr's prompter there), the stand-in service, and the program, as a process of its own for its start and in this
// process for its requests. The test answers the prompt as the user would, with Escape.
//
// Checked: neither a first start nor a start at log-in ("/AUTOSTART") with the passwords kept in the keyring
// brings a prompt; a request that needs a password does, and the status bar says that it waits; after the user
// cancelled, that request goes on without the stored password, and no later request of the run prompts again.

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
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
constexpr int Patience = 30000;
// How long a start is watched for a prompt: the program's start with its first frame and what follows it.
constexpr int Watch = 6000;

PromptingDesktop* g_desktop = nullptr;

// The settings of a user whose passwords were moved to the keyring, as an earlier run left them.
void WriteSettingsOfAKeyringUser(const QString& settingsPath)
{
    IniSettingsBackend backend(settingsPath);
    QVERIFY(backend.Write(SettingKeyName(SettingKey::MainAddress), Demo));
    QVERIFY(backend.Write(SettingKeyName(SettingKey::PasswordsInKeyring), QStringLiteral("1")));
    QVERIFY(backend.Write(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain)));
}

using Run = KeyringRun;

} // namespace

class TestKeyringLockedE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(g_desktop);
        QVERIFY(m_serverDir.isValid());
        m_server = std::make_unique<DevServerProcess>(m_serverDir.path());
        QCOMPARE(m_server->Admin({"--seed-demo"}), 0);
        QCOMPARE(m_server->Admin({"--set-password", Demo, QStringLiteral("Demo-Pass-42")}), 0);
        QVERIFY2(m_server->Start(), m_server->Log().constData());
        qputenv(ServiceConstants::ServiceOverrideEnv, m_server->BaseUrl().toString().toUtf8());
    }
    void cleanupTestCase()
    {
        if (m_server)
            QCOMPARE(m_server->Stop(), 0);
        qunsetenv(ServiceConstants::ServiceOverrideEnv);
    }

    // The program itself, started as the user starts it and at log-in, in a home of its own: no prompt while it
    // comes up and rests. The first start has nothing stored; the log-in start has its passwords in the keyring.
    void startsNeverPrompt_data()
    {
        QTest::addColumn<bool>("keyringUser");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("first start") << false << QStringList();
        QTest::newRow("start at log-in") << true << QStringList{QStringLiteral("/AUTOSTART")};
        QTest::newRow("start of a keyring user") << true << QStringList();
    }

    void startsNeverPrompt()
    {
        QFETCH(bool, keyringUser);
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString config = home.filePath(QStringLiteral("config"));
        if (keyringUser)
            WriteSettingsOfAKeyringUser(config + QStringLiteral("/Orvikon Software/Tarnpost.conf"));
        const QString runtime = home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("DISPLAY"), g_desktop->Display());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), g_desktop->BusAddress());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TARNPOST_EXE), arguments);
        QVERIFY(program.waitForStarted(Patience));
        const QString prompt = g_desktop->WaitForPrompt(Watch);
        const bool stillRunning = program.state() == QProcess::Running;
        StopProcess(program);
        if (!prompt.isEmpty())
            g_desktop->Cancel();
        QVERIFY2(prompt.isEmpty(), "the start brought the keyring's unlock prompt");
        QVERIFY(stillRunning);
    }

    // A request that needs a password prompts; while the prompt is open, the status bar says what the request
    // waits for and a second command is refused as while any request runs. The user cancels: the request goes
    // on without the stored password (the service refuses the login), and the next request of the run carries
    // the settings file's copy of what the user typed, without a second prompt.
    void cancelledUnlockPromptsOncePerRun()
    {
        QTemporaryDir config;
        const QString settingsPath = config.filePath(QStringLiteral("Tarnpost.conf"));
        WriteSettingsOfAKeyringUser(settingsPath);
        Run run(settingsPath);
        QVERIFY(g_desktop->Prompts().isEmpty());
        run.StatusQuery();
        QVERIFY2(!g_desktop->WaitForPrompt(Patience).isEmpty(), "no unlock prompt for the request");
        QCOMPARE(run.form->Status().StatusText(), QStringLiteral("Warte auf den Schlüsselbund …"));
        QVERIFY(!run.Idle());
        run.form->findChild<QTabBar*>(QStringLiteral("MyTabStrip"))->setCurrentIndex(StripIndex(Tab::Delete));
        QCOMPARE(run.dialogs.beeps, 1);
        QCOMPARE(run.form->Status().StatusText(),
                 QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));

        QVERIFY(g_desktop->Cancel());
        QVERIFY(QTest::qWaitFor([&] { return run.Idle(); }, Patience));
        // The query went out without the keyring's password, and the service refused the login.
        const std::optional<LoggedRequest> refused = LastLogged(m_server->Log(), "auth");
        QVERIFY(refused);
        QVERIFY2(refused->result != "0", refused->result.constData());
        QVERIFY2(ReportShowsLoginProblem(run.form->Account().Report()), qPrintable(run.form->Account().Report()));
        QCOMPARE(run.passwords.CurrentPlace(), PasswordStore::Place::SettingsFile);

        QTest::keyClicks(run.form->findChild<QLineEdit*>(QStringLiteral("CMPassTB")), QStringLiteral("Demo-Pass-42"));
        run.StatusQuery();
        QVERIFY(QTest::qWaitFor([&] { return run.Idle(); }, Patience));
        QCOMPARE(LastResult(m_server->Log(), "auth"), QByteArray("0"));
        QVERIFY2(ReportShowsStatus(run.form->Account().Report()), qPrintable(run.form->Account().Report()));
        QVERIFY2(g_desktop->WaitForPrompt(3000).isEmpty(), "a second unlock prompt in the same run");
        IniSettingsBackend after(settingsPath);
        QVERIFY(after.Read(SettingKeyName(SettingKey::AccountPassword)).has_value());
    }

private:
    QTemporaryDir m_serverDir;
    std::unique_ptr<DevServerProcess> m_server;
};

// The desktop, its keyring (created, then locked) and their bus come up before the test, and this process uses
// that bus as its session bus, before anything in it has connected to one.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PromptingDesktop desktop;
    QString problem = desktop.Start();
    SecretServiceDaemon keyring;
    if (problem.isEmpty())
        problem = keyring.Start(desktop);
    qputenv("DBUS_SESSION_BUS_ADDRESS", desktop.BusAddress().toUtf8());
    if (problem.isEmpty()) {
        // The account password in the keyring, as an earlier run moved it there (a keyring without a matching
        // entry has nothing to unlock for).
        QtSecretStore secrets;
        QEventLoop wait;
        SecretStore::Outcome written = SecretStore::Outcome::Failed;
        secrets.Write(PasswordStore::EntryFor(PasswordStore::Kind::Account), QStringLiteral("Demo-Pass-42"),
                      [&](SecretStore::Outcome outcome) {
                          written = outcome;
                          wait.quit();
                      });
        QTimer::singleShot(Patience, &wait, &QEventLoop::quit);
        wait.exec();
        if (written != SecretStore::Outcome::Done)
            problem = QStringLiteral("the keyring did not take the account password");
    }
    if (problem.isEmpty() && !keyring.LockLoginKeyring(desktop.BusAddress()))
        problem = QStringLiteral("the login keyring could not be locked");
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "No desktop with a locked keyring for the test: %s\n", qPrintable(problem));
        return 1;
    }
    g_desktop = &desktop;
    TestKeyringLockedE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_keyring_locked_e2e.moc"
