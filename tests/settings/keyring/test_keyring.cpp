// The two passwords against a real Secret Service: gnome-keyring-daemon, unlocked, on a private bus of the
// test's own. Every start of the program is a keyring_client process (see there) on a settings file of the
// test's; secret-tool looks into the keyring independently of the program's code.

#include "platform/inisettingsbackend.h"
#include "platform/randomsource.h"
#include "secretservice.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int Patience = 30000;

// One start of the program, until its standard input is closed.
class Start
{
public:
    Start(const PrivateBus& bus, const QString& configHome)
    {
        QProcessEnvironment environment = SecretServiceDaemon::EnvironmentFor(bus);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        environment.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KEYRING_CLIENT), QStringList());
        loaded = NextLine();
    }
    ~Start() { End(); }

    // The first line: "loaded STATE".
    QString loaded;

    QString Send(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        return NextLine();
    }
    // Ends the program as the user would; true when it ended well.
    bool End()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(Patience))
            StopProcess(m_process);
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QString NextLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(Patience))
                return QStringLiteral("(no answer)");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
};

QString State(const char* place, const QString& account, const QString& proxy)
{
    return QStringLiteral("place=%1 account=%2 proxy=%3").arg(QLatin1String(place), account, proxy);
}

// A bus, maybe with a keyring on it, and a settings folder.
struct Desktop
{
    PrivateBus bus;
    SecretServiceDaemon keyring;
    QTemporaryDir config;

    QString SettingsPath() const { return config.filePath(QStringLiteral("Orvikon Software/Tarnpost.conf")); }
    QString SettingsText() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // A key of the settings file as the file holds it now (read afresh).
    std::optional<QString> FileValue(SettingKey key) const
    {
        IniSettingsBackend backend(SettingsPath());
        return backend.Read(SettingKeyName(key));
    }
    void StoreScrambled(SettingKey key, const QString& password) const
    {
        IniSettingsBackend backend(SettingsPath());
        ClockRandomSource random;
        SettingsStore settings(backend, random);
        settings.SavePlainSetting(key, password);
    }
    // The keyring's entry, read with secret-tool: its secret, or a null text when there is none.
    QString InKeyring(PasswordStore::Kind kind) const
    {
        const SecretStore::Entry entry = PasswordStore::EntryFor(kind);
        const QByteArray secret = keyring.SecretTool(
            bus, {QStringLiteral("lookup"), QStringLiteral("user"), entry.name, QStringLiteral("server"), entry.label});
        return secret.isNull() ? QString() : QString::fromUtf8(secret);
    }
};

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT
private slots:
    void storedInKeyringAndReadOnSecondStart();
    void scrambledPasswordsMoveFromTheSettingsFile();
    void withoutKeyringTheSettingsFileKeepsThem();
    void keyringGoneInTheMiddleLosesNothing();
    void optionOffBringsThemBackToTheFile();
};

void TestKeyring::storedInKeyringAndReadOnSecondStart()
{
    Desktop d;
    const QString problem = d.keyring.Start(d.bus);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    {
        Start first(d.bus, d.config.path());
        QCOMPARE(first.loaded, "loaded " + State("keyring", "", "807419"));
        QCOMPARE(first.Send(QStringLiteral("save account Konto-Geheim")), State("keyring", "Konto-Geheim", "807419"));
        QCOMPARE(first.Send(QStringLiteral("save proxy  mit Blank")), State("keyring", "Konto-Geheim", " mit Blank"));
        QVERIFY(first.End());
    }
    QVERIFY(!d.FileValue(SettingKey::AccountPassword));
    QVERIFY(!d.FileValue(SettingKey::ProxyLoginPassword));
    QVERIFY(!d.SettingsText().contains(QStringLiteral("9455")));
    QCOMPARE(d.InKeyring(PasswordStore::Kind::Account), QStringLiteral("Konto-Geheim"));
    QCOMPARE(d.InKeyring(PasswordStore::Kind::ProxyLogin), QStringLiteral(" mit Blank"));
    // The keyring's own view: one entry per password, labelled for the user.
    const QString listed = QString::fromUtf8(
        d.keyring.SecretTool(d.bus, {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("xdg:schema"),
                                     QStringLiteral("org.qt.keychain")}));
    QCOMPARE(listed.count(QStringLiteral("label = ")), 2);
    QVERIFY2(listed.contains(QStringLiteral("label = Tarnpost: Passwort des Kontos")), qPrintable(listed));
    QVERIFY(listed.contains(QStringLiteral("label = Tarnpost: Passwort der Proxy-Anmeldung")));

    {
        Start second(d.bus, d.config.path());
        QCOMPARE(second.loaded, "loaded " + State("keyring", "Konto-Geheim", " mit Blank"));
        // An empty proxy password is kept as empty, not as "none stored".
        QCOMPARE(second.Send(QStringLiteral("save proxy ")), State("keyring", "Konto-Geheim", ""));
    }
    Start third(d.bus, d.config.path());
    QCOMPARE(third.loaded, "loaded " + State("keyring", "Konto-Geheim", ""));
    QVERIFY(!d.FileValue(SettingKey::ProxyLoginPassword));
}

void TestKeyring::scrambledPasswordsMoveFromTheSettingsFile()
{
    Desktop d;
    const QString problem = d.keyring.Start(d.bus);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    d.StoreScrambled(SettingKey::AccountPassword, QStringLiteral("Altes Pässwort"));
    d.StoreScrambled(SettingKey::ProxyLoginPassword, QString());
    QVERIFY(d.FileValue(SettingKey::AccountPassword));
    {
        Start first(d.bus, d.config.path());
        QCOMPARE(first.loaded, "loaded " + State("keyring", "Altes Pässwort", ""));
        // The move is done once the keyring has confirmed it.
        QCOMPARE(first.Send(QStringLiteral("state")), State("keyring", "Altes Pässwort", ""));
    }
    QVERIFY(!d.FileValue(SettingKey::AccountPassword));
    QVERIFY(!d.FileValue(SettingKey::ProxyLoginPassword));
    QCOMPARE(d.InKeyring(PasswordStore::Kind::Account), QStringLiteral("Altes Pässwort"));
    Start second(d.bus, d.config.path());
    QCOMPARE(second.loaded, "loaded " + State("keyring", "Altes Pässwort", ""));
}

void TestKeyring::withoutKeyringTheSettingsFileKeepsThem()
{
    Desktop d; // a session bus, but no Secret Service on it
    QVERIFY2(d.bus.Error().isEmpty(), qPrintable(d.bus.Error()));
    d.StoreScrambled(SettingKey::AccountPassword, QStringLiteral("im-file"));
    const QString before = *d.FileValue(SettingKey::AccountPassword);
    {
        Start first(d.bus, d.config.path());
        QCOMPARE(first.loaded, "loaded " + State("file", "im-file", "807419"));
        QCOMPARE(first.Send(QStringLiteral("save proxy neu")), State("file", "im-file", "neu"));
    }
    // Untouched, and the new one scrambled beside it.
    QCOMPARE(*d.FileValue(SettingKey::AccountPassword), before);
    QVERIFY(d.FileValue(SettingKey::ProxyLoginPassword));
    QVERIFY(!d.SettingsText().contains(QStringLiteral("neu")));
    Start second(d.bus, d.config.path());
    QCOMPARE(second.loaded, "loaded " + State("file", "im-file", "neu"));
}

void TestKeyring::keyringGoneInTheMiddleLosesNothing()
{
    Desktop d;
    QString problem = d.keyring.Start(d.bus);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    {
        Start first(d.bus, d.config.path());
        QCOMPARE(first.Send(QStringLiteral("save account eins")), State("keyring", "eins", "807419"));
        QCOMPARE(first.Send(QStringLiteral("save proxy proxy-pw")), State("keyring", "eins", "proxy-pw"));
        d.keyring.Kill();
        QCOMPARE(first.Send(QStringLiteral("save account zwei")), State("file", "zwei", "proxy-pw"));
        QCOMPARE(first.Send(QStringLiteral("save account drei")), State("file", "drei", "proxy-pw"));
        QVERIFY(first.End());
    }
    // Both are in the settings file now, the proxy password too, which was only in the keyring.
    QVERIFY(d.FileValue(SettingKey::AccountPassword));
    QVERIFY(d.FileValue(SettingKey::ProxyLoginPassword));
    {
        Start without(d.bus, d.config.path());
        QCOMPARE(without.loaded, "loaded " + State("file", "drei", "proxy-pw"));
    }
    // The keyring is back with its old entry "eins": the newer one from the file wins and moves there.
    problem = d.keyring.Start(d.bus);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    {
        Start back(d.bus, d.config.path());
        QCOMPARE(back.loaded, "loaded " + State("keyring", "drei", "proxy-pw"));
        QCOMPARE(back.Send(QStringLiteral("state")), State("keyring", "drei", "proxy-pw"));
    }
    QVERIFY(!d.FileValue(SettingKey::AccountPassword));
    QVERIFY(!d.FileValue(SettingKey::ProxyLoginPassword));
    QCOMPARE(d.InKeyring(PasswordStore::Kind::Account), QStringLiteral("drei"));
}

void TestKeyring::optionOffBringsThemBackToTheFile()
{
    Desktop d;
    const QString problem = d.keyring.Start(d.bus);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    {
        Start first(d.bus, d.config.path());
        QCOMPARE(first.Send(QStringLiteral("save account konto")), State("keyring", "konto", "807419"));
        QCOMPARE(first.Send(QStringLiteral("keyring off")), State("file", "konto", "807419"));
        QVERIFY(first.End());
    }
    QVERIFY(d.FileValue(SettingKey::AccountPassword));
    QCOMPARE(d.InKeyring(PasswordStore::Kind::Account), QString());
    Start second(d.bus, d.config.path());
    QCOMPARE(second.loaded, "loaded " + State("file", "konto", "807419"));
    QCOMPARE(second.Send(QStringLiteral("keyring on")), State("keyring", "konto", "807419"));
    QVERIFY(!d.FileValue(SettingKey::AccountPassword));
    QCOMPARE(d.InKeyring(PasswordStore::Kind::Account), QStringLiteral("konto"));
}

QTEST_GUILESS_MAIN(TestKeyring)
#include "test_keyring.moc"
