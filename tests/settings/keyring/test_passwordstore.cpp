// Where the two passwords are kept, over a keyring in memory: reading, moving them out of the settings
// file, falling back to the file, the option, and the order of answers that arrive late.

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

    // A start of the program: a new store over what the last run left behind.
    PasswordStore& Start()
    {
        passwords = std::make_unique<PasswordStore>(settings, keyring);
        passwords->Load();
        return *passwords;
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
    void readsFromKeyringWithoutTouchingTheFile();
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

void TestPasswordStore::readsFromKeyringWithoutTouchingTheFile()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("Konto-Pass")}, {ProxyEntry, QString()}};
    PasswordStore& p = f.Start();
    QVERIFY(p.IsLoaded());
    QCOMPARE(p.CurrentPlace(), Place::Keyring);
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("Konto-Pass"));
    // Stored empty is not absent: the default of the proxy login is not shown.
    QCOMPARE(p.Password(Kind::ProxyLogin), QString());
    QCOMPARE(f.backend.writes, QStringList());
    QCOMPARE(f.keyring.calls, QStringList({"read " + AccountEntry, "read " + ProxyEntry}));

    // Nothing stored anywhere: the table's defaults, and the keyring is where the passwords will go.
    Fixture empty;
    PasswordStore& fresh = empty.Start();
    QCOMPARE(fresh.CurrentPlace(), Place::Keyring);
    QCOMPARE(fresh.Password(Kind::Account), QString());
    QCOMPARE(fresh.Password(Kind::ProxyLogin), QStringLiteral("807419"));
    QCOMPARE(empty.backend.writes, QStringList());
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
    PasswordStore& p = f.Start();
    QCOMPARE(p.Password(Kind::Account), QStringLiteral("Pass wort"));
    QCOMPARE(p.Password(Kind::ProxyLogin), QStringLiteral(" mit Blanks "));
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("Pass wort"));
    QCOMPARE(f.keyring.secrets.value(ProxyEntry), QStringLiteral(" mit Blanks "));
    QCOMPARE(f.keyring.labels.value(AccountEntry), QStringLiteral("Tarnpost: Passwort des Kontos"));
    QCOMPARE(f.keyring.labels.value(ProxyEntry), QStringLiteral("Tarnpost: Passwort der Proxy-Anmeldung"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QVERIFY(!f.InFile(SettingKey::ProxyLoginPassword));
    QCOMPARE(p.CurrentPlace(), Place::Keyring);

    // The next start finds them in the keyring alone.
    PasswordStore& again = f.Start();
    QCOMPARE(again.Password(Kind::Account), QStringLiteral("Pass wort"));
    QCOMPARE(again.Password(Kind::ProxyLogin), QStringLiteral(" mit Blanks "));
}

void TestPasswordStore::withoutKeyringTheFileIsUsedAsBefore()
{
    Fixture f;
    f.keyring.available = false;
    f.StoreInFile(SettingKey::AccountPassword, QStringLiteral("geheim"));
    PasswordStore& p = f.Start();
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
    // Only the two reads of the start: a keyring that did not answer is not asked again in this run.
    QCOMPARE(f.keyring.calls.size(), 2);
}

void TestPasswordStore::keyringFailingMidRunLosesNothing()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("eins")}, {ProxyEntry, QStringLiteral("proxy")}};
    f.keyring.failAfter = 3; // the two reads and one write
    PasswordStore& p = f.Start();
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
    PasswordStore& without = f.Start();
    QCOMPARE(without.Password(Kind::Account), QStringLiteral("vier"));
    QCOMPARE(without.Password(Kind::ProxyLogin), QStringLiteral("proxy"));
    // Next start with the keyring back: the file's newer copy wins over the keyring's "zwei" and moves there.
    f.keyring.available = true;
    f.keyring.failAfter = -1;
    PasswordStore& with = f.Start();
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
    PasswordStore& p = f.Start();
    QSignalSpy loaded(&p, &PasswordStore::Loaded);
    QVERIFY(!p.IsLoaded());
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
    PasswordStore& p = f.Start();
    f.keyring.Release(2); // the reads; the move of "alt" is on its way now
    QCOMPARE(f.keyring.HeldAnswers(), 1);
    for (const char* typed : {"a", "ab", "abc"})
        p.Save(Kind::Account, QString::fromLatin1(typed));
    // Only the newest waits behind the write on its way; the file keeps its copy until the keyring has it.
    QCOMPARE(f.keyring.calls.count("write " + AccountEntry), 1);
    f.keyring.Release();
    QCOMPARE(f.keyring.calls.count("write " + AccountEntry), 2);
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("abc"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QCOMPARE(f.backend.writes, QStringList({"-" + AccountKey}));
}

void TestPasswordStore::optionMovesBothPasswords()
{
    Fixture f;
    f.keyring.secrets = {{AccountEntry, QStringLiteral("konto")}, {ProxyEntry, QStringLiteral("proxy")}};
    PasswordStore& p = f.Start();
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

    off.SetKeyringWanted(true);
    QCOMPARE(off.CurrentPlace(), Place::Keyring);
    QCOMPARE(f.keyring.secrets.value(AccountEntry), QStringLiteral("konto2"));
    QCOMPARE(f.keyring.secrets.value(ProxyEntry), QStringLiteral("proxy"));
    QVERIFY(!f.InFile(SettingKey::AccountPassword));
    QVERIFY(!f.InFile(SettingKey::ProxyLoginPassword));

    // On again, but the keyring refuses: both stay in the file, and the option keeps the user's choice.
    off.SetKeyringWanted(false);
    f.keyring.available = false;
    off.SetKeyringWanted(true);
    QCOMPARE(off.CurrentPlace(), Place::SettingsFile);
    QVERIFY(off.KeyringWanted());
    QCOMPARE(f.FileText(SettingKey::AccountPassword), QStringLiteral("konto2"));
    QCOMPARE(f.FileText(SettingKey::ProxyLoginPassword), QStringLiteral("proxy"));
}

void TestPasswordStore::flushWritesUnconfirmedPasswordsToTheFile()
{
    Fixture f;
    f.keyring.holdAnswers = true;
    PasswordStore& p = f.Start();
    f.keyring.Release();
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
    PasswordStore& p = f.Start();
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
