// Typed reads and writes of the settings store: how old, hand-edited and absent values read, and that the
// written form is the one the settings file has always held.

#include "fakes.h"
#include "settings/settingsstore.h"

#include <QtTest>

namespace {

struct Store
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
};

} // namespace

class TestSettingTypes : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");  // a null string: the key is absent
        QTest::addColumn<qint32>("expected"); // a flag as 1 or 0

        auto row = [](const char* name, SettingKey key, const QString& stored, qint32 expected) {
            QTest::newRow(name) << int(key) << stored << expected;
        };
        const QString absent;
        // Absent keys read as the table's default.
        row("flag absent, default off", SettingKey::CascadingMenu, absent, 0);
        row("flag absent, default on", SettingKey::ExpiryReminder, absent, 1);
        row("keyring absent: wanted", SettingKey::UseKeyring, absent, 1);
        row("number absent", SettingKey::WindowTop, absent, -1);
        row("port absent", SettingKey::ProxyPort, absent, 8080);
        // An empty value is stored, not absent: it reads as 0, not as the default.
        row("flag empty", SettingKey::ExpiryReminder, QString(""), 0);
        row("number empty", SettingKey::WindowLeft, QString(""), 0);
        // Flags: the leading number, rounded; anything but 0 is yes.
        row("flag 1", SettingKey::AddressPicker, "1", 1);
        row("flag 0", SettingKey::UseProxy, "0", 0);
        row("flag -1 (a ticked box in old files)", SettingKey::CascadingMenu, "-1", 1);
        row("flag with trailing blank", SettingKey::AddressPicker, "1 ", 1);
        row("flag as text", SettingKey::UseProxyLogin, "ja", 0);
        row("flag 0.4 rounds to 0", SettingKey::CascadingMenu, "0.4", 0);
        row("flag 0.6 rounds to 1", SettingKey::CascadingMenu, "0.6", 1);
        row("reminder 0.4 reads like the other flags", SettingKey::ExpiryReminder, "0.4", 0);
        row("flag in hex", SettingKey::UseKeyring, "&H10", 1);
        // Numbers: the leading number, rounded half to even as the stored format always was.
        row("number with text after it", SettingKey::ProxyPort, " 443x", 443);
        row("number without digits", SettingKey::ProxyPort, "abc", 0);
        row("number 2.5 rounds to 2", SettingKey::DefaultDomain, "2.5", 2);
        row("number 3.5 rounds to 4", SettingKey::DefaultDomain, "3.5", 4);
        row("number negative", SettingKey::WindowTop, "-1200", -1200);
        row("number beyond a port", SettingKey::ProxyPort, "99999", 99999);
        row("number with exponent", SettingKey::WindowLeft, "1.5E3", 1500);
        row("record of passwords in the keyring", SettingKey::PasswordsInKeyring, "7", 7);
    }

    void reads()
    {
        QFETCH(int, key);
        QFETCH(QString, stored);
        QFETCH(qint32, expected);
        const auto k = SettingKey(key);
        Store s;
        if (!stored.isNull())
            s.backend.values.insert(SettingKeyName(k), stored);
        if (SettingKeyInfoOf(k).type == SettingType::Flag)
            QCOMPARE(s.settings.Flag(k), expected != 0);
        else
            QCOMPARE(s.settings.Number(k), expected);
        QVERIFY(s.backend.writes.isEmpty()); // reading creates no key
    }

    // What the typed writes put into the file, and that a typed read gives it back.
    void writes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("number"); // the flag or number written
        QTest::addColumn<QString>("stored");

        QTest::newRow("flag on") << int(SettingKey::UseProxy) << qint64(1) << "1";
        QTest::newRow("flag off") << int(SettingKey::ExpiryReminder) << qint64(0) << "0";
        QTest::newRow("number") << int(SettingKey::DefaultDomain) << qint64(5) << "5";
        QTest::newRow("negative number") << int(SettingKey::WindowTop) << qint64(-15) << "-15";
    }

    void writes()
    {
        QFETCH(int, key);
        QFETCH(qint64, number);
        QFETCH(QString, stored);
        const auto k = SettingKey(key);
        Store s;
        if (SettingKeyInfoOf(k).type == SettingType::Flag) {
            QVERIFY(s.settings.SaveFlag(k, number != 0));
            QCOMPARE(s.settings.Flag(k), number != 0);
        } else {
            QVERIFY(s.settings.SaveNumber(k, number));
            QCOMPARE(s.settings.Number(k), number);
        }
        QCOMPARE(s.backend.values.value(SettingKeyName(k)), stored);
    }

    // Text is stored as it stands, or scrambled where the table says so, and read back plain.
    void texts()
    {
        Store s;
        QCOMPARE(s.settings.Text(SettingKey::ProxyName), QStringLiteral("MeinProxy"));
        QVERIFY(s.settings.SaveText(SettingKey::ProxyName, QStringLiteral(" proxy.example ")));
        QCOMPARE(s.backend.values.value(QStringLiteral("ProxyName")), QStringLiteral(" proxy.example "));

        const QString list = QStringLiteral("a@tarnpost.example b@tarnpost.example");
        QVERIFY(s.settings.SaveText(SettingKey::MenuCache, list));
        const QString scrambled = s.backend.values.value(QStringLiteral("Local4PUM"));
        QVERIFY(!scrambled.isEmpty() && !scrambled.contains(QStringLiteral("tarnpost")));
        QCOMPARE(s.settings.Text(SettingKey::MenuCache), list);
    }
};

QTEST_GUILESS_MAIN(TestSettingTypes)
#include "test_settingtypes.moc"
