// The passwords in the window: filled from a keyring that answers after the window is up, a request that has to
// wait for them, and the option with its notice on the page "Optionen". The keyring is the in-memory double,
// holding its answers until the test lets them go.

#include "app/accountpage.h"
#include "app/controller.h"
#include "app/mainwindow.h"
#include "app/optionspage.h"
#include "fakefilesystem.h"
#include "platform/textutil.h"
#include "servicereplies.h"
#include "settings/scramble.h"
#include "windowdoubles.h"
#include "windowparts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <memory>

namespace {

using Kind = PasswordStore::Kind;

const QString AccountEntry = PasswordStore::EntryFor(Kind::Account).name;
const QString ProxyEntry = PasswordStore::EntryFor(Kind::ProxyLogin).name;

struct App : WindowDoubles<>
{
    FakeFileSystem files;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<Controller> controller;

    // A keyring with both passwords, answering only when released.
    App()
    {
        secrets.available = true;
        secrets.holdAnswers = true;
        secrets.secrets = {{AccountEntry, Password}, {ProxyEntry, QStringLiteral("proxy-pw")}};
        backend.values.insert(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain));
        backend.values.insert(SettingKeyName(SettingKey::MainAddress), User);
        for (auto [key, value] : {std::pair{SettingKey::UseProxy, "1"},
                                  {SettingKey::ProxyName, "proxy.lan"},
                                  {SettingKey::ProxyPort, "3128"},
                                  {SettingKey::UseProxyLogin, "1"}})
            backend.values.insert(SettingKeyName(key), QString::fromLatin1(value));
    }
    void start()
    {
        form = std::make_unique<MainWindow>(ctx);
        controller = std::make_unique<Controller>(ctx, *form, files);
        controller->Ticker().stop();
        controller->endProcess = [] {};
        controller->quitApplication = [] {};
        controller->Startup(QString());
    }
    QPushButton& Button(PageCommand command) const { return CommandButtonOf(*form, command); }
    QString notice() const { return form->Options().PasswordPlaceNote(); }
};

} // namespace

class TestPasswordFlows : public QObject
{
    Q_OBJECT
private slots:
    void boxesFillWhenTheKeyringAnswers();
    void typingBeforeTheKeyringAnswersWins();
    void requestWaitsForThePasswords_data();
    void requestWaitsForThePasswords();
    void endingDropsTheWaitingRequest();
    void noticeSaysWhereThePasswordsAre();
    void optionMovesThePasswords();
    void passwordOnItsWayIsKeptWhenTheProgramEnds();
};

void TestPasswordFlows::boxesFillWhenTheKeyringAnswers()
{
    App p;
    p.start();
    QVERIFY(p.form->isVisible()); // the window is up before the keyring has answered
    QVERIFY(p.state.WindowReady);
    QCOMPARE(p.form->Account().Password(), QString());
    QCOMPARE(p.notice(), QStringLiteral("Die Passwörter werden aus dem Schlüsselbund gelesen …"));
    QVERIFY(!p.form->PasswordsKnown());
    p.secrets.Release();
    QVERIFY(p.form->PasswordsKnown());
    QCOMPARE(p.form->Account().Password(), Password);
    QCOMPARE(p.form->Options().Connection().loginPassword, QStringLiteral("proxy-pw"));
    // Shown, not stored again: no write to the keyring, none to the settings file.
    QCOMPARE(p.secrets.calls, QStringList({"read " + AccountEntry, "read " + ProxyEntry}));
    QCOMPARE(p.backend.writes, QStringList());
}

void TestPasswordFlows::typingBeforeTheKeyringAnswersWins()
{
    App p;
    p.start();
    p.form->Account().SetPassword(QStringLiteral("neu getippt"));
    p.secrets.Release();
    QCOMPARE(p.form->Account().Password(), QStringLiteral("neu getippt"));
    QCOMPARE(p.secrets.secrets.value(AccountEntry), QStringLiteral("neu getippt"));
    QCOMPARE(p.form->Options().Connection().loginPassword, QStringLiteral("proxy-pw"));
}

// A command that talks to the service, given before the keyring has answered: it is held (and a second one is
// refused as busy), and goes out with both passwords once they are there.
void TestPasswordFlows::requestWaitsForThePasswords_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("commandWord");
    QTest::addColumn<int>("passwordAt"); // position of the account password in the values, -1: none
    QTest::newRow("status query (Btn 6)") << "6"
                                          << "auth" << 2;
    QTest::newRow("tab Löschen") << "tab 4"
                                 << "auth" << 2;
    QTest::newRow("new password (Btn 4)") << "4"
                                          << "reqpw" << -1;
}

void TestPasswordFlows::requestWaitsForThePasswords()
{
    QFETCH(QString, command);
    QFETCH(QString, commandWord);
    QFETCH(int, passwordAt);
    App p;
    p.start();
    const auto give = [&] {
        if (command.startsWith(QLatin1String("tab ")))
            ClickTabAt(*p.form, command.mid(4).toInt() - 1);
        else
            p.Button(PageCommand(command.toInt())).click();
    };
    give();
    QCOMPARE(p.http.requests.size(), 0);
    QVERIFY(p.controller->Service().RequestTransfer().IsExecuting());
    p.Button(PageCommand::StatusQuery).click();
    QCOMPARE(p.dialogs.beeps, 1);
    QCOMPARE(p.form->StatusText(), QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));

    p.secrets.Release();
    QCOMPARE(p.http.requests.size(), 1);
    const QStringList values = DecodedRequest(p.http.requests.first());
    QCOMPARE(values.value(0), commandWord);
    QCOMPARE(values.value(1), User);
    if (passwordAt >= 0)
        QCOMPARE(values.value(passwordAt), Password);
    QCOMPARE(p.http.requestConfigs.first().password, QStringLiteral("proxy-pw"));
}

// "Ende" while a request waits for the keyring: the program ends, and the request is never sent.
void TestPasswordFlows::endingDropsTheWaitingRequest()
{
    App p;
    p.start();
    p.Button(PageCommand::StatusQuery).click();
    ClickTabAt(*p.form, TabNumber(Tab::End) - 1); // a click on "Ende"
    QVERIFY(p.controller->IsShutDown());
    p.secrets.Release();
    QCOMPARE(p.http.requests.size(), 0);
}

void TestPasswordFlows::noticeSaysWhereThePasswordsAre()
{
    const QString inKeyring =
        QStringLiteral("Die Passwörter liegen im Schlüsselbund Ihrer Arbeitsumgebung, nicht in der Einstellungsdatei.");
    const QString noKeyring = QStringLiteral(
        "Kein Schlüsselbund erreichbar: Die Passwörter liegen nur verschleiert in der Einstellungsdatei.");
    const QString optionOff = QStringLiteral("Die Passwörter liegen nur verschleiert in der Einstellungsdatei.");
    {
        App p;
        p.start();
        p.secrets.Release();
        QVERIFY(p.form->Options().KeyringCheck().isChecked());
        QCOMPARE(p.notice(), inKeyring);
    }
    {
        App p;
        p.secrets.available = false;
        p.start();
        p.secrets.Release();
        QVERIFY(p.form->Options().KeyringCheck().isChecked());
        QCOMPARE(p.notice(), noKeyring);
    }
    {
        App p;
        p.backend.values.insert(SettingKeyName(SettingKey::UseKeyring), QStringLiteral("0"));
        p.start();
        QVERIFY(!p.form->Options().KeyringCheck().isChecked());
        QCOMPARE(p.notice(), optionOff);
        QVERIFY(p.secrets.calls.isEmpty());
    }
}

void TestPasswordFlows::optionMovesThePasswords()
{
    App p;
    p.secrets.holdAnswers = false;
    p.start();
    QCheckBox* option = &p.form->Options().KeyringCheck();
    QCOMPARE(option->text(), QStringLiteral("Passwörter im Schlüsselbund speichern"));
    option->click();
    QCOMPARE(p.backend.values.value(SettingKeyName(SettingKey::UseKeyring)), QStringLiteral("0"));
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::AccountPassword))), Password);
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::ProxyLoginPassword))),
             QStringLiteral("proxy-pw"));
    QVERIFY(p.secrets.secrets.isEmpty());
    QCOMPARE(p.notice(), QStringLiteral("Die Passwörter liegen nur verschleiert in der Einstellungsdatei."));

    option->click();
    QCOMPARE(p.secrets.secrets.value(AccountEntry), Password);
    QVERIFY(!p.backend.values.contains(SettingKeyName(SettingKey::AccountPassword)));
    QVERIFY(!p.backend.values.contains(SettingKeyName(SettingKey::ProxyLoginPassword)));
    QVERIFY(p.notice().startsWith(QStringLiteral("Die Passwörter liegen im Schlüsselbund")));
}

// The program ends right after a keystroke, and the keyring does not confirm the password in time: it is kept
// in the settings file instead of being lost.
void TestPasswordFlows::passwordOnItsWayIsKeptWhenTheProgramEnds()
{
    App p;
    p.start();
    p.secrets.Release();
    p.form->Account().SetPassword(QStringLiteral("zuletzt getippt"));
    QVERIFY(!p.backend.values.contains(SettingKeyName(SettingKey::AccountPassword)));
    p.controller->CloseApplication();
    QVERIFY(p.controller->IsShutDown());
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::AccountPassword))),
             QStringLiteral("zuletzt getippt"));
}

QTEST_MAIN(TestPasswordFlows)
#include "test_passwordflows.moc"
