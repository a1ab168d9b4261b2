// The passwords in the window: the keyring asked only by the first request that needs them, which waits for
// its answer while the status bar says so, what follows when the keyring fails, and the option with its notice
// on the page "Optionen". The keyring is the in-memory double, holding its answers until the test lets them go.

#include "app/accountpage.h"
#include "app/controller.h"
#include "app/mainwindow.h"
#include "app/optionspage.h"
#include "fakefilesystem.h"
#include "platform/textutil.h"
#include "servicereplies.h"
#include "settings/scramble.h"
#include "windowdoubles.h"
#include "windowrun.h"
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

struct App : WindowDoubles<>, WindowRun
{
    FakeFileSystem files;

    // A keyring with both passwords (as the settings record), answering only when released.
    App()
    {
        backend.values.insert(SettingKeyName(SettingKey::PasswordsInKeyring), QStringLiteral("3"));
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
    void Start(MainWindow::PageBuilding building = MainWindow::PageBuilding::AtOnce)
    {
        StartWindow(ctx, files, building);
    }
    QPushButton& Button(PageCommand command) const { return CommandButtonOf(*form, command); }
    QString Notice() const { return form->Options().PasswordPlaceNote(); }
    // A request that needs the passwords, as a click on "Status und News abfragen" makes it.
    void Request() const { Button(PageCommand::StatusQuery).click(); }
};

} // namespace

class TestPasswordFlows : public QObject
{
    Q_OBJECT
private slots:
    void boxesFillWhenTheKeyringAnswers();
    void failedUnlockLetsTheRequestGoOnWithoutThem();
    void typingBeforeTheKeyringAnswersWins();
    void requestWaitsForThePasswords_data();
    void requestWaitsForThePasswords();
    void endingDropsTheWaitingRequest();
    void noticeSaysWhereThePasswordsAre();
    void optionMovesThePasswords();
    void passwordOnItsWayIsKeptWhenTheProgramEnds();
    void requestBeforeThePagesAreBuilt();
};

void TestPasswordFlows::boxesFillWhenTheKeyringAnswers()
{
    App p;
    p.Start();
    QVERIFY(p.form->isVisible());
    QVERIFY(p.state.WindowReady);
    // The start, the options page and the menu's list never ask the keyring.
    p.controller->Tray().ShowAddressMenuOverWindow();
    QCOMPARE(p.secrets.calls, QStringList());
    QCOMPARE(p.form->Account().Password(), QString());
    QCOMPARE(p.Notice(), QStringLiteral("Die Passwörter liegen im Schlüsselbund; gefragt wird er erst bei einer Anfrage."));
    p.Request();
    QCOMPARE(p.Notice(), QStringLiteral("Die Passwörter werden aus dem Schlüsselbund gelesen …"));
    QCOMPARE(p.form->Status().StatusText(), QStringLiteral("Warte auf den Schlüsselbund …"));
    // The unlock prompt may stay open for long: the ticks keep the text, where another one turns to "Bereit".
    for (int tick = 0; tick < 12; ++tick) {
        p.controller->OnTick();
        QCOMPARE(p.form->Status().StatusText(), QStringLiteral("Warte auf den Schlüsselbund …"));
    }
    p.secrets.Release();
    QCOMPARE(p.form->Account().Password(), Password);
    QCOMPARE(p.form->Options().Connection().loginPassword, QStringLiteral("proxy-pw"));
    // Shown, not stored again: no write to the keyring, none to the settings file.
    QCOMPARE(p.secrets.calls, QStringList({"read " + AccountEntry, "read " + ProxyEntry}));
    QCOMPARE(p.backend.writes, QStringList());
    QCOMPARE(p.http.requests.size(), 1);
}

// The user cancels the unlock (the keyring fails): the request goes on as without stored passwords, a click
// made meanwhile was refused as while any request runs, and no request of the run asks the keyring again; a
// password typed afterwards goes to the settings file.
void TestPasswordFlows::failedUnlockLetsTheRequestGoOnWithoutThem()
{
    App p;
    p.secrets.available = false;
    p.Start();
    ClickTabAt(*p.form, StripIndex(Tab::NewAddress));
    QCOMPARE(p.http.requests.size(), 0);
    ClickTabAt(*p.form, StripIndex(Tab::Delete));
    QCOMPARE(p.dialogs.beeps, 1);
    QCOMPARE(p.form->Status().StatusText(),
             QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));
    QCOMPARE(p.form->findChild<QTabBar*>()->currentIndex(), StripIndex(Tab::NewAddress));

    p.secrets.Release();
    QCOMPARE(p.secrets.calls, QStringList{"read " + AccountEntry});
    QCOMPARE(p.http.requests.size(), 1);
    const QStringList values = DecodedRequest(p.http.requests.first());
    QCOMPARE(values.value(0), QStringLiteral("auth"));
    QCOMPARE(values.value(2), QString());
    QCOMPARE(p.http.requestConfigs.first().password, QStringLiteral("807419"));
    p.http.Finish(Marker + QStringLiteral(":3")); // the service refuses the login

    p.form->Account().SetPassword(QStringLiteral("neu getippt"));
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::AccountPassword))),
             QStringLiteral("neu getippt"));
    p.Request();
    QCOMPARE(p.http.requests.size(), 2);
    QCOMPARE(DecodedRequest(p.http.requests.last()).value(2), QStringLiteral("neu getippt"));
    QCOMPARE(p.secrets.calls, QStringList{"read " + AccountEntry});
}

void TestPasswordFlows::typingBeforeTheKeyringAnswersWins()
{
    App p;
    p.Start();
    p.Request();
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
    p.Start();
    const auto give = [&] {
        if (command.startsWith(QLatin1String("tab ")))
            ClickTabAt(*p.form, command.mid(4).toInt() - 1);
        else
            p.Button(PageCommand(command.toInt())).click();
    };
    give();
    QCOMPARE(p.http.requests.size(), 0);
    QVERIFY(p.controller->Service().IsBusy());
    QCOMPARE(p.form->Status().StatusText(), QStringLiteral("Warte auf den Schlüsselbund …"));
    p.Button(PageCommand::StatusQuery).click();
    QCOMPARE(p.dialogs.beeps, 1);
    QCOMPARE(p.form->Status().StatusText(),
             QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));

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
    p.Start();
    p.Button(PageCommand::StatusQuery).click();
    ClickTabAt(*p.form, StripIndex(Tab::End)); // a click on "Ende"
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
        p.Start();
        p.Request();
        p.secrets.Release();
        QVERIFY(p.form->Options().KeyringCheck().isChecked());
        QCOMPARE(p.Notice(), inKeyring);
    }
    {
        App p;
        p.secrets.available = false;
        p.Start();
        p.Request();
        p.secrets.Release();
        QVERIFY(p.form->Options().KeyringCheck().isChecked());
        QCOMPARE(p.Notice(), noKeyring);
    }
    {
        App p;
        p.backend.values.insert(SettingKeyName(SettingKey::UseKeyring), QStringLiteral("0"));
        p.Start();
        QVERIFY(!p.form->Options().KeyringCheck().isChecked());
        QCOMPARE(p.Notice(), optionOff);
        QVERIFY(p.secrets.calls.isEmpty());
    }
}

void TestPasswordFlows::optionMovesThePasswords()
{
    App p;
    p.secrets.holdAnswers = false;
    p.Start();
    QCheckBox* option = &p.form->Options().KeyringCheck();
    QCOMPARE(option->text(), QStringLiteral("Passwörter im Schlüsselbund speichern"));
    option->click();
    QCOMPARE(p.backend.values.value(SettingKeyName(SettingKey::UseKeyring)), QStringLiteral("0"));
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::AccountPassword))), Password);
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::ProxyLoginPassword))),
             QStringLiteral("proxy-pw"));
    QVERIFY(p.secrets.secrets.isEmpty());
    QCOMPARE(p.Notice(), QStringLiteral("Die Passwörter liegen nur verschleiert in der Einstellungsdatei."));

    // On: they move at the next request.
    option->click();
    QVERIFY(p.secrets.secrets.isEmpty());
    p.Request();
    QCOMPARE(p.secrets.secrets.value(AccountEntry), Password);
    QVERIFY(!p.backend.values.contains(SettingKeyName(SettingKey::AccountPassword)));
    QVERIFY(!p.backend.values.contains(SettingKeyName(SettingKey::ProxyLoginPassword)));
    QVERIFY(p.Notice().startsWith(QStringLiteral("Die Passwörter liegen im Schlüsselbund")));
}

// The program ends right after a keystroke, and the keyring does not confirm the password in time: it is kept
// in the settings file instead of being lost.
void TestPasswordFlows::passwordOnItsWayIsKeptWhenTheProgramEnds()
{
    App p;
    p.Start();
    p.Request();
    p.secrets.Release();
    p.http.Finish(Marker + QStringLiteral(":0:x:250:17:3:3.3.500"));
    p.form->Account().SetPassword(QStringLiteral("zuletzt getippt"));
    QVERIFY(!p.backend.values.contains(SettingKeyName(SettingKey::AccountPassword)));
    p.controller->CloseApplication();
    QVERIFY(p.controller->IsShutDown());
    QCOMPARE(UnscrambleText(p.backend.values.value(SettingKeyName(SettingKey::AccountPassword))),
             QStringLiteral("zuletzt getippt"));
}

// A request made while only the start page is built (the menu list before the program hides, right after a
// start into the tray) carries the stored account and proxy values, and builds no page to read them from.
void TestPasswordFlows::requestBeforeThePagesAreBuilt()
{
    App p;
    p.secrets.holdAnswers = false;
    p.Start(MainWindow::PageBuilding::WhenNeeded);
    p.controller->Service().RequestMenuList();
    QCOMPARE(p.http.requests.size(), 1);
    QCOMPARE(DecodedRequest(p.http.requests.first()), (QStringList{"list", User, Password, User}));
    const FakeHttpTransfer::Config& config = p.http.requestConfigs.first();
    QVERIFY(!config.direct);
    QCOMPARE(config.proxy, QStringLiteral("proxy.lan:3128"));
    QCOMPARE(config.password, QStringLiteral("proxy-pw"));
    for (const Tab tab : {Tab::Account, Tab::Options})
        QVERIFY(!p.form->BuiltPage(tab));
}

QTEST_MAIN(TestPasswordFlows)
#include "test_passwordflows.moc"
