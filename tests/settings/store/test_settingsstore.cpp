// The settings store over its INI file: defaults, exact values and key names, scrambled keys, writes
// seen by a second process, file rights, damaged files, failed writes and two processes writing at once.

#include "fakes.h"
#include "filefaults.h"
#include "platform/inisettingsbackend.h"
#include "settings/scramble.h"
#include "settings/settingsstore.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFolderName = QStringLiteral("Orvikon Software");
const QString kFileName = QStringLiteral("Tarnpost.conf");

// Lists every file in the folder, hidden ones included, sorted by name; tests compare the result
// with {kFileName}, so any other file left beside the settings file, a dot-file too, fails the
// check.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The defaults of -1 and empty output are what RunHelper returns when the helper times out or
// crashes, so a check for exit code 0 or 3 fails instead of passing by chance.
struct HelperResult
{
    int exitCode = -1;
    QByteArray output;
};

// Runs the SETTINGS_WRITER program as a second process with the given arguments and waits up to 60
// seconds. As these tests use it, "--read path key" prints the raw value and exits 0, or exits 3
// when the key is absent, and "path key value" writes one key.
HelperResult RunHelper(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(SETTINGS_WRITER), args);
    // A timeout makes waitForFinished return false and a crash gives CrashExit; both return the
    // default result rather than a half-read one.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

} // namespace

// Each test works on its own settings path, set by init, so the data rows never see each other's
// files.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // One temporary folder lives as long as the test object and is removed with it; the per-test
    // subfolders are created inside it.
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;

private slots:
    // init runs before every test function and before each data row. The random number gives each
    // run a fresh parent folder, and neither folder is created here, so the backend has to create
    // both levels itself; fileIsPrivate checks the mode of the inner one.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path() + u'/' + QString::number(QRandomGenerator::global()->generate()) + u'/' + kFolderName;
        m_path = m_folder + u'/' + kFileName;
    }

    // "plain" selects GetPlainSetting instead of GetSettingValue; "present" says whether the raw
    // "stored" value is written to the file first.
    void defaultsAndEmptyValues_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("expected");

        // The key travels through the data table as an int, because the column is declared as int,
        // and is turned back into a SettingKey in the test.
        auto row = [](const char* name, SettingKey key, bool present, const QString& stored, bool plain,
                      const QString& expected) {
            QTest::newRow(name) << int(key) << present << stored << plain << expected;
        };
        // Row titles use the stored key name, not the enum name: DefaultDomain is stored as
        // HostList, as keysStoredUnderTheirNames confirms.
        row("absent HostList", SettingKey::DefaultDomain, false, {}, false, "0");
        row("absent PUMMode", SettingKey::CascadingMenu, false, {}, false, "0");
        row("absent UseProxy", SettingKey::UseProxy, false, {}, false, "0");
        row("absent ProxyName", SettingKey::ProxyName, false, {}, false, "MeinProxy");
        row("absent ProxyPort", SettingKey::ProxyPort, false, {}, false, "8080");
        row("absent LoginName", SettingKey::ProxyLoginName, false, {}, false, "IhrLoginName");
        row("absent _Top", SettingKey::WindowTop, false, {}, false, "-1");
        row("absent _Left", SettingKey::WindowLeft, false, {}, false, "-1");
        row("absent _SID", SettingKey::StartInfoSeenVersion, false, {}, false, "");
        // These keys are scrambled in the key table, as scrambledKeysPlumbing checks, so their
        // defaults are read through GetPlainSetting.
        row("absent 9455, plain", SettingKey::AccountPassword, false, {}, true, "");
        row("absent LoginPW, plain", SettingKey::ProxyLoginPassword, false, {}, true, "807419");
        row("absent Local4Exp, plain", SettingKey::ExpiryDates, false, {}, true, "");
        row("absent ExpiryReminder: on", SettingKey::ExpiryReminder, false, {}, false, "1");
        row("absent AddressPicker: the menu", SettingKey::AddressPicker, false, {}, false, "0");
        // A key that is present with an empty value reads as empty, not as the table default;
        // presence alone decides.
        row("empty ProxyName", SettingKey::ProxyName, true, "", false, "");
        row("empty _Top", SettingKey::WindowTop, true, "", false, "");
        row("empty LoginPW, plain", SettingKey::ProxyLoginPassword, true, "", true, "");
        row("stored ProxyPort", SettingKey::ProxyPort, true, "3128", false, "3128");
    }

    void defaultsAndEmptyValues()
    {
        QFETCH(int, key);
        QFETCH(bool, present);
        QFETCH(QString, stored);
        QFETCH(bool, plain);
        QFETCH(QString, expected);
        const auto k = SettingKey(key);
        // The value is written raw, with a separate backend that is closed at the end of the
        // block, before the store opens the file. For the scrambled "empty LoginPW" row, the empty
        // expected result means an empty stored value must unscramble to an empty one.
        if (present) {
            IniSettingsBackend writer(m_path);
            QVERIFY(writer.Write(SettingKeyName(k), stored));
        }

        IniSettingsBackend backend(m_path);
        ScriptedRandom random;
        SettingsStore store(backend, random);
        // The ScriptedRandom is given no draws here.
        QCOMPARE(plain ? store.GetPlainSetting(k) : store.GetSettingValue(k), expected);
        QCOMPARE(store.HasSetting(k), present);
        // When the key is absent, a caller-supplied default overrides the table default; when it
        // is present, the raw stored text comes back, even for scrambled keys.
        QCOMPARE(store.GetSettingValue(k, QStringLiteral("vom Aufrufer")), present ? stored : "vom Aufrufer");
        // Reading never creates the file.
        QCOMPARE(QFileInfo::exists(m_path), present);
    }

    // Each value hits a case an INI writer has to quote or escape: leading and trailing blanks,
    // comment and assignment characters, quotes, backslashes, line breaks and a control character,
    // a text that looks like a section header, and a leading "@", which QSettings itself reads as
    // an encoded value.
    void valuesKeptExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString("");
        QTest::newRow("blanks around") << QString("  geheim  ");
        QTest::newRow("only blanks") << QString("   ");
        QTest::newRow("percent") << QString("100%ig %1 %20");
        QTest::newRow("backslashes") << QString("C:\\Pfad\\ \\n \\\\");
        QTest::newRow("semicolon and hash") << QString("a;b #c ;");
        QTest::newRow("equals") << QString("x=y==");
        QTest::newRow("quotes") << QString("\"zitiert\" und \"");
        QTest::newRow("non-ASCII") << QString("Grüße aus Köln, ß € ✓ 😀");
        QTest::newRow("line breaks and tab") << QString("Zeile 1\nZeile 2\r\n\tEnde\x01");
        QTest::newRow("no-break space at the end") << QString("abc\u00A0");
        QTest::newRow("looks like a section") << QString("[Tarnpost]");
        QTest::newRow("at sign") << QString("@Variant(abc)");
    }

    void valuesKeptExactly()
    {
        QFETCH(QString, value);
        {
            IniSettingsBackend writer(m_path);
            // A second key is written after the tested one, so an encoding that runs past its own
            // line would damage "ProxyName" and fail the read at the end.
            QVERIFY(writer.Write(QStringLiteral("LoginPW"), value));
            QVERIFY(writer.Write(QStringLiteral("ProxyName"), QStringLiteral("danach")));
            QCOMPARE(writer.Read(QStringLiteral("LoginPW")), std::optional<QString>(value));
        }
        IniSettingsBackend reader(m_path);
        // An empty open problem means the file, with the tested value inside, parsed as sound.
        QCOMPARE(reader.TakeOpenProblem(), QString());
        QCOMPARE(reader.Read(QStringLiteral("LoginPW")), std::optional<QString>(value));
        QCOMPARE(reader.Read(QStringLiteral("ProxyName")), std::optional<QString>(QStringLiteral("danach")));

        const HelperResult other = RunHelper({"--read", m_path, "LoginPW"});
        QCOMPARE(other.exitCode, 0);
        // The helper's output is compared byte for byte as UTF-8, so it must print the value with
        // nothing appended.
        QCOMPARE(QString::fromUtf8(other.output), value);
    }

    // Each row gives the line that must appear in the file after the number 12 is saved under that
    // key.
    void keysStoredUnderTheirNames_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("line");
        QTest::newRow("9455") << int(SettingKey::AccountPassword) << "9455=12";
        QTest::newRow("_Top") << int(SettingKey::WindowTop) << "_Top=12";
        QTest::newRow("_Left") << int(SettingKey::WindowLeft) << "_Left=12";
        QTest::newRow("_SID") << int(SettingKey::StartInfoSeenVersion) << "_SID=12";
        QTest::newRow("Local4PUM") << int(SettingKey::MenuCache) << "Local4PUM=12";
        QTest::newRow("HostList") << int(SettingKey::DefaultDomain) << "HostList=12";
        QTest::newRow("Local4Exp") << int(SettingKey::ExpiryDates) << "Local4Exp=12";
        QTest::newRow("ExpiryReminder") << int(SettingKey::ExpiryReminder) << "ExpiryReminder=12";
        QTest::newRow("AddressPicker") << int(SettingKey::AddressPicker) << "AddressPicker=12";
    }

    void keysStoredUnderTheirNames()
    {
        QFETCH(int, key);
        QFETCH(QString, line);
        IniSettingsBackend backend(m_path);
        ScriptedRandom random;
        SettingsStore store(backend, random);
        // SaveSettingValue stores the number as written text: even the key for AccountPassword,
        // which is scrambled for plain saves, must appear as "9455=12".
        QVERIFY(store.SaveSettingValue(SettingKey(key), qint64(12)));
        // The file is split on line feeds, and its first line must be the section header, so the
        // store writes its section at the very top of a new file.
        const QStringList lines = QString::fromUtf8(FileBytes(m_path)).split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("[Tarnpost]"));
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'|')));
    }

    void scrambledKeysPlumbing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("scrambled");
        QTest::addColumn<QString>("plain");
        QTest::newRow("9455") << int(SettingKey::AccountPassword) << true << "Passwort 1";
        QTest::newRow("LoginPW") << int(SettingKey::ProxyLoginPassword) << true << " mit Leerzeichen ";
        QTest::newRow("Local4PUM") << int(SettingKey::MenuCache) << true << "a@b.example;01.02.25\nc@d.example;";
        QTest::newRow("VZ") << int(SettingKey::PurposeNotes) << true << "Notiz";
        QTest::newRow("Local4Exp") << int(SettingKey::ExpiryDates) << true << "a@b.example;01.02.25";
        QTest::newRow("User is plain") << int(SettingKey::MainAddress) << false << "a@b.example";
    }

    void scrambledKeysPlumbing()
    {
        QFETCH(int, key);
        QFETCH(bool, scrambled);
        QFETCH(QString, plain);
        const auto k = SettingKey(key);
        // The key table's scrambled flag is checked first, so a change to the table shows up here
        // and not as a puzzling value mismatch.
        QCOMPARE(SettingKeyInfoOf(k).scrambled, scrambled);

        MemorySettingsBackend backend;
        ScriptedRandom random;
        // With fixed draws, the scrambled text is predictable.
        random.draws = {0.125, 0.5, 0.875};
        SettingsStore store(backend, random);
        QVERIFY(store.SavePlainSetting(k, plain));

        // Replaying the same draws from the start makes ScrambleText produce the exact text the
        // store saved. This holds only if SavePlainSetting takes its draws in the same order as
        // ScrambleText does.
        ScriptedRandom sameDraws;
        sameDraws.draws = random.draws;
        const QString expected = scrambled ? ScrambleText(plain, true, sameDraws) : plain;
        QCOMPARE(backend.values.value(SettingKeyName(k)), expected);
        QCOMPARE(store.GetPlainSetting(k), plain);
        // A plain save must cause exactly one backend write, under the key's own name.
        QCOMPARE(backend.writes, QStringList{SettingKeyName(k)});
    }

    // Taking a key out touches only its line(s) in [Tarnpost]: the same key in another section, comments and the
    // other keys stay as they stand; an absent key is not an error and leaves the file as it is.
    void removalKeepsTheRestOfTheFile()
    {
        // The file holds the key in another section, a comment, a blank line and, inside
        // [Tarnpost], the key twice, with another key between the two copies.
        PutBytes(m_path, "; Kommentar\n[Andere]\n9455=bleibt\n\n[Tarnpost]\nUser=a@b.example\n9455=1234\n"
                         "Prefix=x\n9455=doppelt\n");
        IniSettingsBackend backend(m_path);
        // With a key repeated, the later line wins: "doppelt", not "1234".
        QCOMPARE(backend.Read(QStringLiteral("9455")), std::optional<QString>(QStringLiteral("doppelt")));
        // Remove must drop both copies; dropping only one would let "1234" read back on the next
        // line.
        QVERIFY(backend.Remove(QStringLiteral("9455")));
        QVERIFY(!backend.Read(QStringLiteral("9455")));
        const QByteArray expected = "; Kommentar\n[Andere]\n9455=bleibt\n\n[Tarnpost]\nUser=a@b.example\nPrefix=x\n";
        QCOMPARE(FileBytes(m_path), expected);
        // The file was made by PutBytes, not by the backend; rewriting it on removal leaves it at
        // mode 0600.
        QCOMPARE(ModeOf(m_path), 0600);
        // Removing a key that is not there still returns true, and the file stays byte for byte as
        // before.
        QVERIFY(backend.Remove(QStringLiteral("LoginPW")));
        QCOMPARE(FileBytes(m_path), expected);
        // Another process sees the key gone.
        QCOMPARE(RunHelper({"--read", m_path, "9455"}).exitCode, 3);
    }

    void writesSeenAcrossProcesses()
    {
        IniSettingsBackend mine(m_path);
        QVERIFY(!mine.Read(QStringLiteral("User")));

        // A value written by the other process is seen at once, also when the file keeps its size.
        QCOMPARE(RunHelper({m_path, "User", "a@b.example"}).exitCode, 0);
        QCOMPARE(mine.Read(QStringLiteral("User")), std::optional<QString>(QStringLiteral("a@b.example")));
        QCOMPARE(RunHelper({m_path, "User", "c@d.example"}).exitCode, 0);
        QCOMPARE(mine.Read(QStringLiteral("User")), std::optional<QString>(QStringLiteral("c@d.example")));

        // A write here keeps what the other process wrote since this side last looked.
        QCOMPARE(RunHelper({m_path, "Suffix", "von dort"}).exitCode, 0);
        // This write must merge with the file as it now stands; writing from a stale in-memory
        // copy would drop "Suffix".
        QVERIFY(mine.Write(QStringLiteral("Prefix"), QStringLiteral("von hier")));
        const HelperResult suffix = RunHelper({"--read", m_path, "Suffix"});
        const HelperResult prefix = RunHelper({"--read", m_path, "Prefix"});
        QCOMPARE(suffix.exitCode, 0);
        QCOMPARE(suffix.output, QByteArray("von dort"));
        QCOMPARE(prefix.exitCode, 0);
        QCOMPARE(prefix.output, QByteArray("von hier"));
        // VZ was never written, so the helper reports it absent with exit code 3.
        QCOMPARE(RunHelper({"--read", m_path, "VZ"}).exitCode, 3);
    }

    void fileIsPrivate_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new folder and file") << false;
        QTest::newRow("existing file readable by all") << true;
    }

    void fileIsPrivate()
    {
        QFETCH(bool, existing);
        if (existing) {
            PutBytes(m_path, "[Tarnpost]\n9455=alt\n");
            // The existing file gets mode 0644, readable by group and others.
            QVERIFY(QFile::setPermissions(m_path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        IniSettingsBackend backend(m_path);
        // Merely opening an existing file narrows its rights to 0600, before anything is written.
        if (existing)
            QCOMPARE(ModeOf(m_path), 0600);
        // Two writes in a row, each checked, so the second rewrite keeps the 0600 rights as well.
        for (const char* value : {"eins", "zwei"}) {
            QVERIFY(backend.Write(QStringLiteral("9455"), QString::fromLatin1(value)));
            QCOMPARE(ModeOf(m_path), 0600);
        }
        // Only a folder the backend created itself is expected at 0700; in the existing case
        // PutBytes made the folder.
        if (!existing)
            QCOMPARE(ModeOf(m_folder), 0700);
        QCOMPARE(FolderEntries(m_folder), QStringList{kFileName});
    }

    void fileRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        // "user" is the expected User value, with "<absent>" as the marker, through value_or, for
        // no value.
        QTest::addColumn<QString>("user");

        // The BOM and CRLF endings are accepted, lines starting with ";" or "#" are comments, User
        // in another section is ignored, and blanks around an unquoted key and value are trimmed.
        QTest::newRow("comments, other sections, CRLF, BOM")
            << QByteArray("\xEF\xBB\xBF; Kommentar\r\n[Andere]\r\nUser=falsch\r\n\r\n# noch einer\r\n"
                          "[Tarnpost]\r\n  User = a@b.example  \r\n")
            << false << "a@b.example";
        // Inside quotes, blanks and ";" are kept and escapes are decoded: "\\" gives a backslash,
        // "\"" a quote, and "\x7F" the single character 0x7F.
        QTest::newRow("quoted value with escapes")
            << QByteArray("[Tarnpost]\nUser=\"  a\\\\b\\\"c;d\\x7F \"\n") << false << "  a\\b\"c;d\x7F ";
        QTest::newRow("later line wins") << QByteArray("[Tarnpost]\nUser=x\n[Tarnpost]\nUser=y") << false << "y";
        QTest::newRow("empty file") << QByteArray() << false << "<absent>";
        // The explicit length of 20 keeps the NUL byte and what follows it: 11 bytes for
        // "[Tarnpost]\n", 6 for "User=a", 1 NUL and 2 for "b\n".
        QTest::newRow("NUL byte") << QByteArray("[Tarnpost]\nUser=a\0b\n", 20) << true << "<absent>";
        // A lone 0xFC byte followed by "ller" is not valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("[Tarnpost]\nUser=M\xFCller\n") << true << "<absent>";
        // A line in a section with no "=" counts as damage, not as a comment.
        QTest::newRow("stray line") << QByteArray("[Tarnpost]\nUser=a\nnur Text\n") << true << "<absent>";
        QTest::newRow("unclosed section") << QByteArray("[Tarnpost\nUser=a\n") << true << "<absent>";
        QTest::newRow("unclosed quote") << QByteArray("[Tarnpost]\nUser=\"abc\n") << true << "<absent>";
        QTest::newRow("unknown escape") << QByteArray("[Tarnpost]\nUser=a\\qb\n") << true << "<absent>";
    }

    void fileRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        QFETCH(QString, user);
        PutBytes(m_path, content);

        // The warning is logged while the backend opens the file, so it must be expected before
        // the constructor runs.
        if (damaged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be parsed and was kept as"));
        IniSettingsBackend backend(m_path);
        const QString problem = backend.TakeOpenProblem();
        QCOMPARE(backend.Read(QStringLiteral("User")).value_or("<absent>"), user);
        // Damaged files are renamed next to the settings file, with a suffix appended to its name.
        const QStringList kept = QDir(m_folder).entryList({kFileName + ".unreadable-*"}, QDir::Files);

        if (damaged) {
            QCOMPARE(kept.size(), 1);
            const QString keptPath = m_folder + u'/' + kept.first();
            // The suffix is eight digits, a dash and six digits.
            QVERIFY(kept.first().contains(QRegularExpression("^Tarnpost\\.conf\\.unreadable-\\d{8}-\\d{6}$")));
            QCOMPARE(FileBytes(keptPath), content);
            // The problem text names where the damaged content went, so a user can find it.
            QVERIFY2(problem.contains(keptPath), qPrintable(problem));
            QCOMPARE(backend.TakeOpenProblem(), QString()); // told once
            // The damaged file is moved away, not copied: no settings file is left at the old
            // path.
            QVERIFY(!QFileInfo::exists(m_path));
        } else {
            QCOMPARE(problem, QString());
            QVERIFY(kept.isEmpty());
            // Opening a sound file does not rewrite it, not even to drop the BOM or the CR
            // characters.
            QCOMPARE(FileBytes(m_path), content); // opening does not rewrite
        }

        // A later write starts a good file (or keeps every line of the good one) and leaves a kept file alone.
        QVERIFY(backend.Write(QStringLiteral("Prefix"), QStringLiteral("neu")));
        IniSettingsBackend again(m_path);
        QCOMPARE(again.TakeOpenProblem(), QString());
        QCOMPARE(again.Read(QStringLiteral("Prefix")), std::optional<QString>(QStringLiteral("neu")));
        // After damage, the fresh file holds only the new key; the damaged User line is not
        // carried over.
        QCOMPARE(again.Read(QStringLiteral("User")).value_or("<absent>"), user);
        if (damaged) {
            QCOMPARE(FileBytes(m_folder + u'/' + kept.first()), content);
        } else {
            const QStringList written = QString::fromUtf8(FileBytes(m_path)).split(u'\n');
            QString text = QString::fromUtf8(content);
            text.remove(QChar(0xFEFF)).remove(u'\r');
            for (const QString& line : text.split(u'\n'))
                QVERIFY2(written.contains(line), qPrintable(line));
        }
    }

    void keptFilesAreNeverOverwritten()
    {
        // Both contents lack "=" on their second line, so each is damaged.
        const QByteArray first("[Tarnpost]\nerste kaputte Datei\n");
        const QByteArray second("[Tarnpost]\nzweite kaputte Datei\n");
        PutBytes(m_path, first);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be parsed and was kept as"));
        {
            IniSettingsBackend backend(m_path);
            QVERIFY(!backend.TakeOpenProblem().isEmpty());
        }
        // The second damaged file is found by another process, most likely within the same second.
        PutBytes(m_path, second);
        QCOMPARE(RunHelper({m_path, "User", "a@b.example"}).exitCode, 0);

        QList<QByteArray> keptContents;
        for (const QString& name : QDir(m_folder).entryList({kFileName + ".unreadable-*"}, QDir::Files))
            keptContents.append(FileBytes(m_folder + u'/' + name));
        // Both damaged contents must survive in separate files, so the name of a kept file must
        // not collide even when two are kept within the same second.
        QCOMPARE(keptContents.size(), 2);
        QVERIFY(keptContents.contains(first));
        QVERIFY(keptContents.contains(second));
        // The helper started a fresh file and wrote User into it.
        QCOMPARE(IniSettingsBackend(m_path).Read(QStringLiteral("User")),
                 std::optional<QString>(QStringLiteral("a@b.example")));
    }

    void failedWriteKeepsFile_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("disk full") << false;
        QTest::newRow("read-only folder") << true;
    }

    void failedWriteKeepsFile()
    {
        QFETCH(bool, readOnlyFolder);
        {
            IniSettingsBackend backend(m_path);
            QVERIFY(backend.Write(QStringLiteral("User"), QStringLiteral("a@b.example")));
        }
        const QByteArray before = FileBytes(m_path);
        // The 10000-character value is far beyond the 4096-byte limit the helper imposes on itself
        // below.
        const QString big(10000, u'x');

        if (readOnlyFolder) {
            RightsEnforced rights; // also for the super-user
            if (!rights.Active())
                QSKIP("file rights do not bite for this process");
            // The folder becomes read and search only while the file itself stays writable, so
            // Write can only fail here because it needs to create something in the folder.
            QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
            IniSettingsBackend backend(m_path);
            // The backend's warning is expected before the write that logs it.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not (write|save|lock)"));
            const bool written = backend.Write(QStringLiteral("Prefix"), big);
            // The rights are restored before the check, because a failing QVERIFY returns at once
            // and would leave a folder the temporary directory cannot clean up.
            QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(!written);
        } else {
            // The other process may not grow any file beyond 4 KiB, so the new file cannot be written.
            QCOMPARE(RunHelper({"--max-file-size", "4096", m_path, "Prefix", big}).exitCode, 1);
        }

        // After either failure, the old file is unchanged byte for byte and no partial or helper
        // file is left beside it.
        QCOMPARE(FileBytes(m_path), before);
        QCOMPARE(FolderEntries(m_folder), QStringList{kFileName});
        IniSettingsBackend after(m_path);
        QCOMPARE(after.Read(QStringLiteral("User")), std::optional<QString>(QStringLiteral("a@b.example")));
        QVERIFY(!after.Read(QStringLiteral("Prefix")));
    }

    void concurrentWritersLoseNoKey()
    {
        // Each writer stores 150 keys, enough writes for the two processes to overlap.
        constexpr int count = 150;
        {
            IniSettingsBackend backend(m_path);
            QVERIFY(backend.Write(QStringLiteral("User"), QStringLiteral("vorher")));
        }
        QProcess a;
        QProcess b;
        // Going by the checks below, each helper writes keys from A0 or B0 up to count minus one,
        // with values a0, b0 and so on, after printing "ready" and waiting for "go" on its input.
        a.start(QStringLiteral(SETTINGS_WRITER), {"--barrier", m_path, "A", "a", QString::number(count)});
        b.start(QStringLiteral(SETTINGS_WRITER), {"--barrier", m_path, "B", "b", QString::number(count)});
        // Both are loaded and waiting before either writes.
        for (QProcess* p : {&a, &b}) {
            // A line can arrive in pieces, so the loop waits until a whole line is buffered before
            // reading it.
            while (!p->canReadLine())
                QVERIFY(p->waitForReadyRead(30000));
            QCOMPARE(p->readLine(), QByteArray("ready\n"));
        }
        // The "go" lines go out only after both writers have reported ready, so neither can finish
        // before the other starts.
        a.write("go\n");
        b.write("go\n");
        QVERIFY(a.waitForBytesWritten(30000));
        QVERIFY(b.waitForBytesWritten(30000));
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }

        IniSettingsBackend backend(m_path);
        // The key written before the race must survive all 300 writes.
        QCOMPARE(backend.Read(QStringLiteral("User")), std::optional<QString>(QStringLiteral("vorher")));
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            // Every key from both writers must be present: a read-modify-write that ran on a stale
            // file would have dropped the other writer's keys.
            QCOMPARE(backend.Read("A" + n), std::optional<QString>("a" + n));
            QCOMPARE(backend.Read("B" + n), std::optional<QString>("b" + n));
        }
        QCOMPARE(FolderEntries(m_folder), QStringList{kFileName});
        QCOMPARE(ModeOf(m_path), 0600);
    }

    void defaultFilePathFollowsXdg_data()
    {
        QTest::addColumn<QByteArray>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_CONFIG_HOME set")
            << QByteArray("/tmp/xdg-test") << "/tmp/xdg-test/Orvikon Software/Tarnpost.conf";
        QTest::newRow("XDG_CONFIG_HOME unset")
            << QByteArray() << QDir::homePath() + "/.config/Orvikon Software/Tarnpost.conf";
    }

    void defaultFilePathFollowsXdg()
    {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        if (xdgConfigHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdgConfigHome);
        const QString path = IniSettingsBackend::DefaultFilePath();
        // The variable is put back before the comparison, because a failing QCOMPARE returns at
        // once.
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(path, expected);
    }
};

// The test runs with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
