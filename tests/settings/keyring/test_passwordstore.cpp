// Where the two passwords are kept, over a keyring in memory: when the keyring is asked at all, reading,
// moving them out of the settings file, falling back to the file, the option, and the order of answers that
// arrive late.

#include "fakes.h"
#include "fakesecretstore.h"
#include "settings/passwordstore.h"
#include "settings/scramble.h"
#include "settings/settingsstore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Kind = PasswordStore::Kind;
using Place = PasswordStore::Place;

const QString AccountEntry = PasswordStore::EntryFor(Kind::Account).name;
const QString ProxyEntry = PasswordStore::EntryFor(Kind::ProxyLogin).name;
const QString AccountKey = SettingKeyName(SettingKey::AccountPassword);
const QString ProxyKey = SettingKeyName(SettingKey::ProxyLoginPassword);

struct Fixture
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    FakeSecretStore keyring;
    std::unique_ptr<PasswordStore> passwords;

    // A start of the program: a new store over what the last run left behind, loaded as the options page
    // loads it.
    PasswordStore& Start()
    {
        passwords = std::make_unique<PasswordStore>(settings, keyring);
        passwords->Load();
        return *passwords;
    }
    // A start and then a request that needs the passwords.
    PasswordStore& StartAndRequest()
    {
        Start().Fetch();
        return *passwords;
    }
    void RecordInKeyring()
    {
        settings.SaveSettingValue(SettingKey::PasswordsInKeyring, qint64(3)); // both
        backend.writes.clear();
    }
    void StoreInFile(SettingKey key, const QString& plain)
    {
        settings.SavePlainSetting(key, plain);
        backend.writes.clear();
    }
    bool InFile(SettingKey key) const { return backend.values.contains(SettingKeyName(key)); }
    QString FileText(SettingKey key) const { return UnscrambleText(backend.values.value(SettingKeyName(key))); }
};

} // namespace

class TestPasswordStore : public QObject
{
    Q_OBJECT
private slots:
    void keyringIsAskedOnlyByARequest_data();
    void keyringIsAskedOnlyByARequest();
    void failedUnlockGoesOnWithoutTheKeyring_data();
    void failedUnlockGoesOnWithoutTheKeyring();
    void readsFromKeyringWithoutTouchingTheFile();
    void earlierKeyringUserIsReadWithoutARecord();
    void fileCopyMovesToKeyring_data();
    void fileCopyMovesToKeyring();
    void withoutKeyringTheFileIsUsedAsBefore();
    void keyringFailingMidRunLosesNothing();
    void typingBeforeTheKeyringAnswersWins();
    void keystrokesFollowOneAnotherIntoTheKeyring();
    void optionMovesBothPasswords();
    void flushWritesUnconfirmedPasswordsToTheFile();
    void fileThatCannotBeWrittenKeepsItsCopyUntilItCan();
};

// The keyring is asked only by a request, and read only when the settings record that it holds a password the
// settings file has none of: a first start, a user who keeps them in the settings file and a start where
// both are in the file load at once without it; the options page's loading (also twice) never asks.
void TestPasswordStore::keyringIsAskedOnlyByARequest_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("inFile"); // the account password in the settings file; "-": none
    QTest::addColumn<bool>("keyringWanted");
    QTest::addColumn<QStringList>("callsOfTheRequest");
    QTest::newRow("first start") << false << "-" << true << QStringList();
    QTest::newRow("kept in the settings file") << true << "datei" << false << QStringList();
    QTest::newRow("in the file from an earlier version")
        << false << "datei" << true << QStringList{"write " + AccountEntry};
    QTest::newRow("in the keyring") << true << "-" << true << QStringList{"read " + AccountEntry, "read " + ProxyEntry};
}

void TestPasswordStore::keyringIsAskedOnlyByARequest()
{
    QFETCH(bool, recorded);
    QFETCH(QString, inFile);
    QFETCH(bool, keyringWanted);
    QFETCH(QStringList, callsOfTheRequest);
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("bund")}, {ProxyEntry, QStringLiteral("proxy")}};
    if (recorded)
        f.RecordInKeyring();
    if (inFile != QLatin1String("-"))
        f.StoreInFile(SettingKey::AccountPassword, inFile);
    f.settings.SaveSettingValue(SettingKey::UseKeyring, qint64(keyringWanted ? 1 : 0));
    PasswordStore& p = f.Start();
    p.Load();
    QCOMPARE(f.keyring.calls, QStringList());
    // Without a read to wait for, the passwords are known at once.
    QCOMPARE(p.IsLoaded(), !callsOfTheRequest.contains("read " + AccountEntry));

    QVERIFY(p.Fetch());
    QCOMPARE(f.keyring.calls, callsOfTheRequest);
    const QString expected = inFile != QLatin1String("-") ? inFile : recorded ? QStringLiteral("bund") : QString();
    QCOMPARE(p.Password(Kind::Account), expected);
    p.Fetch();
    QCOMPARE(f.keyring.calls, callsOfTheRequest);
}

// An unlock the user cancels (or a keyring that fails) at the first request: one call only, the request goes
// on without the passwords the keyring alone holds, typed passwords go to the settings file, and nothing in
// the run asks the keyring again (also not switching the option off, which leaves the entries and their record
// for the next start).
void TestPasswordStore::failedUnlockGoesOnWithoutTheKeyring_data()
{
    QTest::addColumn<bool>("answersNoSuchEntry");
    QTest::newRow("the keyring fails") << false;
    // A locked keyring whose unlock the user cancelled answers so through the keyring library.
    QTest::newRow("the keyring answers it has no such entry") << true;
}

void TestPasswordStore::failedUnlockGoesOnWithoutTheKeyring()
{
    QFETCH(bool, answersNoSuchEntry);
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("bund")}, {ProxyEntry, QStringLiteral("proxy")}};
    f.RecordInKeyring();
    f.keyring.holdAnswers = true;
    PasswordStore& p = f.Start();
    QSignalSpy loaded(&p, &PasswordStore::Loaded);
    // The answer to come: the user cancels.
    if (answersNoSuchEntry)
        f.keyring.secrets.remove(AccountEntry);
    else
        f.keyring.available = false;
    QVERIFY(!p.Fetch());
    QCOMPARE(p.CurrentPlace(), Place::Unknown);
    f.keyring.Release();
    QCOMPARE(loaded.count(), 1);
    QVERIFY(p.IsLoaded());
    QCOMPARE(p.CurrentPlace(), Place::SettingsFile);
    QCOMPARE(p.Password(Kind::Account), QString());
    QCOMPARE(p.Password(Kind::ProxyLogin), QStringLiteral("807419"));
    QCOMPARE(f.keyring.calls, QStringList{"read " + AccountEntry});

    f.keyring.available = true;
    p.Save(Kind::Account, QStringLiteral("getippt"));
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("getippt"));
    QVERIFY(p.Fetch());
    p.SetKeyringWanted(false);
    p.SetKeyringWanted(true);
    QVERIFY(p.Flush(10));
    QCOMPARE(f.keyring.calls, QStringList{"read " + AccountEntry});
    QCOMPARE(f.keyring.secrets.value(ProxyEntry), QStringLiteral("proxy"));
    QCOMPARE(f.settings.GetSettingValue(SettingKey::PasswordsInKeyring), QStringLiteral("3"));

    // The next start reads the entry the file has no copy of; the file's newer one moves to the keyring.
    f.keyring.calls.clear();
    f.keyring.holdAnswers = false;
    PasswordStore& next = f.StartAndRequest();
    QCOMPARE(f.keyring.calls, (QStringList{"read " + ProxyEntry, "write " + AccountEntry}));
    QCOMPARE(next.Password(Kind::ProxyLogin), QStringLiteral("proxy"));
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("getippt"));
}

void TestPasswordStore::readsFromKeyringWithoutTouchingTheFile()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("Konto-Pass")}, {ProxyEntry, QString()}};
    f.RecordInKeyring();
    PasswordStore& p = f.StartAndRequest();
    QVERIFY(p.IsLoaded());
    QCOMPARE(p.CurrentPlace(), Place::Keyring);
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("Konto-Pass"));
    // Stored empty is not absent: the default of the proxy login is not shown.
    QCOMPARE(p.Password(Kind::ProxyLogin), QString());
    QCOMPARE(f.backend.writes, QStringList());
    QCOMPARE(f.keyring.calls, QStringList({"read " + AccountEntry, "read " + ProxyEntry}));

    // Nothing stored anywhere: the table's defaults, and the keyring is where the passwords will go.
    Fixture empty;
    PasswordStore& fresh = empty.StartAndRequest();
    QCOMPARE(fresh.CurrentPlace(), Place::Keyring);
    QCOMPARE(fresh.Password(Kind::Account), QString());
    QCOMPARE(fresh.Password(Kind::ProxyLogin), QStringLiteral("807419"));
    QCOMPARE(empty.backend.writes, QStringList());
}

// A version before the record moved the passwords to the keyring and left none in the file: a stored main
// address without a password in the file means the keyring holds it; it is read at the first request and
// recorded then. A proxy login without a name has nothing to read.
void TestPasswordStore::earlierKeyringUserIsReadWithoutARecord()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("bund")}};
    f.settings.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("ich@beispiel.example"));
    f.backend.writes.clear();
    PasswordStore& p = f.Start();
    QCOMPARE(f.keyring.calls, QStringList());
    p.Fetch();
    QVERIFY(p.IsLoaded());
    QCOMPARE(f.keyring.calls, QStringList({"read " + AccountEntry}));
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("bund"));
    QCOMPARE(p.CurrentPlace(), Place::Keyring);
    QCOMPARE(f.settings.GetSettingValue(SettingKey::PasswordsInKeyring), QStringLiteral("1"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));

    // The next start reads it by the record.
    f.keyring.calls.clear();
    f.StartAndRequest();
    QCOMPARE(f.keyring.calls, QStringList({"read " + AccountEntry}));
    QCOMPARE(f.passwords->Password(Kind::Account), QStringLiteral("bund"));
}

// A scrambled password in the settings file is newer than any keyring copy: it is used, written to the keyring,
// and taken out of the file once the keyring has it.
void TestPasswordStore::fileCopyMovesToKeyring_data()
{
    QTest::addColumn<QString>("inKeyring"); // "-": no entry
    QTest::newRow("keyring empty") << "-";
    QTest::newRow("keyring holds an older one") << "alt";
    QTest::newRow("keyring holds the same") << "Pass wort";
}

void TestPasswordStore::fileCopyMovesToKeyring()
{
    QFETCH(QString, inKeyring);
    Fixture f;
    f.StoreInFile(SettingKey::AccountPassword, QStringLiteral("Pass wort"));
    f.StoreInFile(SettingKey::ProxyLoginPassword, QStringLiteral(" mit Blanks "));
    if (inKeyring != QLatin1String("-"))
        f.keyring.secrets.insert(AccountEntry, inKeyring);
    PasswordStore& p = f.StartAndRequest();
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("Pass wort"));
    QCOMPARE(p.Password(Kind::ProxyLogin), QStringLiteral(" mit Blanks "));
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("Pass wort"));
    QCOMPARE(f.keyring.secrets.value(ProxyEntry), QStringLiteral(" mit Blanks "));
    QCOMPARE(f.keyring.labels.value(AccountEntry), QStringLiteral("Tarnpost: Passwort des Kontos"));
    QCOMPARE(f.keyring.labels.value(ProxyEntry), QStringLiteral("Tarnpost: Passwort der Proxy-Anmeldung"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QVERIFY(!f.InFile(SettingKey::ProxyLoginPassword));
    QCOMPARE(p.CurrentPlace(), Place::Keyring);

    // The next start finds them in the keyring alone, as the settings record.
    PasswordStore& again = f.StartAndRequest();
    QCOMPARE(again.Password(Kind::Account), QStringLiteral("Pass wort"));
    QCOMPARE(again.Password(Kind::ProxyLogin), QStringLiteral(" mit Blanks "));
}

void TestPasswordStore::withoutKeyringTheFileIsUsedAsBefore()
{
    Fixture f;
    f.keyring.available = false;
    f.StoreInFile(SettingKey::AccountPassword, QStringLiteral("geheim"));
    PasswordStore& p = f.StartAndRequest();
    QVERIFY(p.IsLoaded());
    QCOMPARE(p.CurrentPlace(), Place::SettingsFile);
    QVERIFY(p.KeyringWanted());
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("geheim"));
    QCOMPARE(p.Password(Kind::ProxyLogin), QStringLiteral("807419"));
    QCOMPARE(f.backend.writes, QStringList());

    p.Save(Kind::Account, QStringLiteral("neu"));
    p.Save(Kind::ProxyLogin, QStringLiteral(" p "));
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("neu"));
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral(" p "));
    // Only the move of the request: a keyring that did not answer is not asked again in this run.
    QCOMPARE(f.keyring.calls, QStringList{"write " + AccountEntry});
}

void TestPasswordStore::keyringFailingMidRunLosesNothing()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("eins")}, {ProxyEntry, QStringLiteral("proxy")}};
    f.keyring.failAfter = 3; // the two reads and one write
    f.RecordInKeyring();
    PasswordStore& p = f.StartAndRequest();
    p.Save(Kind::Account, QStringLiteral("zwei"));
    QCOMPARE(p.CurrentPlace(), Place::Keyring);
    QVERIFY(!f.InFile(SettingKey::AccountPassword));

    QSignalSpy placeChanged(&p, &PasswordStore::PlaceChanged);
    p.Save(Kind::Account, QStringLiteral("drei"));
    QCOMPARE(p.CurrentPlace(), Place::SettingsFile);
    QCOMPARE(placeChanged.count(), 1);
    // Both are in the file now, also the proxy login's that was only in the keyring.
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("drei"));
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral("proxy"));
    p.Save(Kind::Account, QStringLiteral("vier"));
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("vier"));

    // Next start without a keyring: everything is there.
    f.keyring.available = false;
    PasswordStore& without = f.StartAndRequest();
    QCOMPARE(without.Password(Kind::Account), QStringLiteral("vier"));
    QCOMPARE(without.Password(Kind::ProxyLogin), QStringLiteral("proxy"));
    // Next start with the keyring back: the file's newer copy wins over the keyring's "zwei" and moves there.
    f.keyring.available = true;
    f.keyring.failAfter = -1;
    PasswordStore& with = f.StartAndRequest();
    QCOMPARE(with.Password(Kind::Account), QStringLiteral("vier"));
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("vier"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QVERIFY(!f.InFile(SettingKey::ProxyLoginPassword));
}

void TestPasswordStore::typingBeforeTheKeyringAnswersWins()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("alt")}, {ProxyEntry, QStringLiteral("proxy")}};
    f.keyring.holdAnswers = true;
    f.RecordInKeyring();
    PasswordStore& p = f.Start();
    QSignalSpy loaded(&p, &PasswordStore::Loaded);
    QVERIFY(!p.Fetch());
    QCOMPARE(p.CurrentPlace(), Place::Unknown);
    p.Save(Kind::Account, QStringLiteral("getippt"));
    f.keyring.Release();
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("getippt"));
    QVERIFY(p.IsEdited(Kind::Account));
    QCOMPARE(p.Password(Kind::ProxyLogin), QStringLiteral("proxy"));
    QVERIFY(!p.IsEdited(Kind::ProxyLogin));
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("getippt"));
    QCOMPARE(f.backend.writes, QStringList());
}

void TestPasswordStore::keystrokesFollowOneAnotherIntoTheKeyring()
{
    Fixture f;
    f.StoreInFile(SettingKey::AccountPassword, QStringLiteral("alt"));
    f.keyring.holdAnswers = true;
    PasswordStore& p = f.StartAndRequest();
    // Nothing to read (the settings file has the account's, and records none in the keyring); the move of "alt"
    // is on its way.
    QCOMPARE(f.keyring.calls, QStringList{"write " + AccountEntry});
    QCOMPARE(f.keyring.HeldAnswers(), 1);
    for (const char* typed : {"a", "ab", "abc"})
        p.Save(Kind::Account, QString::fromLatin1(typed));
    // Only the newest waits behind the write on its way; the file keeps its copy until the keyring has it.
    QCOMPARE(f.keyring.calls.count("write " + AccountEntry), 1);
    f.keyring.Release();
    QCOMPARE(f.keyring.calls.count("write " + AccountEntry), 2);
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("abc"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QCOMPARE(f.backend.writes, QStringList({"PasswordsInKeyring", "-" + AccountKey}));
}

void TestPasswordStore::optionMovesBothPasswords()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("konto")}, {ProxyEntry, QStringLiteral("proxy")}};
    f.RecordInKeyring();
    PasswordStore& p = f.StartAndRequest();
    p.SetKeyringWanted(false);
    QCOMPARE(f.backend.values.value(SettingKeyName(SettingKey::UseKeyring)), QStringLiteral("0"));
    QCOMPARE(p.CurrentPlace(), Place::SettingsFile);
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("konto"));
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral("proxy"));
    QVERIFY(f.keyring.secrets.isEmpty());

    // Off: the next start does not ask the keyring at all.
    f.keyring.calls.clear();
    PasswordStore& off = f.Start();
    QCOMPARE(off.CurrentPlace(), Place::SettingsFile);
    QCOMPARE(off.Password(Kind::Account), QStringLiteral("konto"));
    QCOMPARE(f.keyring.calls, QStringList());
    off.Save(Kind::Account, QStringLiteral("konto2"));
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("konto2"));

    // On: they move at the next request.
    off.SetKeyringWanted(true);
    QCOMPARE(off.CurrentPlace(), Place::NotAsked);
    QCOMPARE(f.keyring.calls, QStringList());
    QVERIFY(off.Fetch());
    QCOMPARE(off.CurrentPlace(), Place::Keyring);
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("konto2"));
    QCOMPARE(f.keyring.secrets.value(ProxyEntry), QStringLiteral("proxy"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QVERIFY(!f.InFile(SettingKey::ProxyLoginPassword));

    // On again, but the keyring refuses: both stay in the file, and the option keeps the user's choice.
    off.SetKeyringWanted(false);
    f.keyring.available = false;
    off.SetKeyringWanted(true);
    off.Fetch();
    QCOMPARE(off.CurrentPlace(), Place::SettingsFile);
    QVERIFY(off.KeyringWanted());
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("konto2"));
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral("proxy"));
}

void TestPasswordStore::flushWritesUnconfirmedPasswordsToTheFile()
{
    Fixture f;
    f.keyring.holdAnswers = true;
    PasswordStore& p = f.StartAndRequest();
    QVERIFY(p.Flush(10)); // nothing on its way
    p.Save(Kind::ProxyLogin, QStringLiteral("zuletzt"));
    QVERIFY(!f.InFile(SettingKey::ProxyLoginPassword));
    QVERIFY(!p.Flush(50)); // the keyring never answers
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral("zuletzt"));
    QCOMPARE(p.CurrentPlace(), Place::SettingsFile);
    // A late confirmation does not take the only sure copy out of the file.
    f.keyring.Release();
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral("zuletzt"));
}

void TestPasswordStore::fileThatCannotBeWrittenKeepsItsCopyUntilItCan()
{
    Fixture f;
    f.StoreInFile(SettingKey::AccountPassword, QStringLiteral("alt"));
    f.backend.failWrites = true;
    PasswordStore& p = f.StartAndRequest();
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("alt"));
    // The removal waits in memory: reads of this run find the key gone, the file still has it.
    QVERIFY(!f.settings.HasSetting(SettingKey::AccountPassword));
    QVERIFY(f.InFile(SettingKey::AccountPassword));
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("alt"));
    f.backend.failWrites = false;
    QVERIFY(f.settings.SavePendingValues());
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
}

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "test_passwordstore.moc"
