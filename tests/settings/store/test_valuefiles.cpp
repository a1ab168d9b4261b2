// The bulky settings in files of their own (the menu cache and the expiry dates in the cache folder, the
// purpose notes in the data folder): the move out of the settings file at first use, written files that
// replace the old ones in one step and only on a change, and each file failing on its own while nothing is lost.

#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "fakefilesystem.h"
#include "fakes.h"
#include "filefaults.h"
#include "platform/inisettingsbackend.h"
#include "platform/qtfilesystem.h"
#include "settings/scramble.h"
#include "settings/settingsstore.h"
#include "settings/valuefiles.h"
#include "testfiles.h"
#include "troubledsettingsbackend.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(SettingsProblem::Cause)

namespace {

using Access = SettingsProblem::Access;
using Cause = SettingsProblem::Cause;
using Holds = SettingsProblem::Holds;

QString Scrambled(const QString& plain)
{
    ScriptedRandom random;
    random.draws = {0.25, 0.75};
    return ScrambleText(plain, true, random);
}

// The user's folders in a temporary folder: the settings file, the cache folder and the data folder.
struct Home
{
    QTemporaryDir dir;
    QString SettingsFile() const { return dir.filePath(QStringLiteral("config/Orvikon Software/Tarnpost.conf")); }
    QString CacheFolder() const { return dir.filePath(QStringLiteral("cache/Orvikon Software/Tarnpost")); }
    QString DataFolder() const { return dir.filePath(QStringLiteral("data/Orvikon Software/Tarnpost")); }
    QString CacheFile(const char* name) const { return CacheFolder() + u'/' + QLatin1String(name); }
    QString DataFile(const char* name) const { return DataFolder() + u'/' + QLatin1String(name); }
};

// One start of the program over the home's files, wired as the program wires them; records what it is told.
struct Start
{
    IniSettingsBackend ini;
    FakeFileSystem files;
    ValueFiles valueFiles;
    ScriptedRandom random;
    SettingsStore store;
    QList<SettingsProblem> told;

    explicit Start(const Home& home)
        : ini(home.SettingsFile()), valueFiles(files, home.CacheFolder(), home.DataFolder()),
          store(ini, random, valueFiles.Routes())
    {
        store.SetProblemHandler([this](const SettingsProblem& p) { told.append(p); });
    }
};

// The store over a settings file double and the value files over a file system double.
struct Doubles
{
    Home home;
    TroubledSettingsBackend settingsFile;
    FakeFileSystem files;
    ValueFiles valueFiles{files, home.CacheFolder(), home.DataFolder()};
    ScriptedRandom random;
    SettingsStore store{settingsFile, random, valueFiles.Routes()};
    QList<SettingsProblem> told;

    Doubles()
    {
        store.SetProblemHandler([this](const SettingsProblem& p) { told.append(p); });
    }
};

} // namespace

class TestValueFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarnpost"));
    }

    // A value left in the settings file by an earlier version moves to its file at its first use: the file
    // holds the scrambled text as the settings file held it, private, and the settings file keeps its other
    // keys. When the program stopped after writing a cached list last time, the file is the newer one and wins
    // (the purpose notes are merged instead, below).
    // The next start finds the value in the file and writes nothing.
    void movesOutOfTheSettingsFile_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("file"); // under the home folder
        QTest::addColumn<bool>("fileWrittenBefore");

        QTest::newRow("menu cache") << int(SettingKey::MenuCache) << "cache/Orvikon Software/Tarnpost/menu-cache"
                                    << false;
        QTest::newRow("expiry dates") << int(SettingKey::ExpiryDates) << "cache/Orvikon Software/Tarnpost/expiry-dates"
                                      << false;
        QTest::newRow("purpose notes") << int(SettingKey::PurposeNotes)
                                       << "data/Orvikon Software/Tarnpost/purpose-notes" << false;
        QTest::newRow("menu cache, stopped between the two steps")
            << int(SettingKey::MenuCache) << "cache/Orvikon Software/Tarnpost/menu-cache" << true;
    }

    void movesOutOfTheSettingsFile()
    {
        QFETCH(int, key);
        QFETCH(QString, file);
        QFETCH(bool, fileWrittenBefore);
        const auto k = SettingKey(key);
        const QString name = SettingKeyName(k);
        Home home;
        const QString path = home.dir.filePath(file);
        const QString old = Scrambled(QStringLiteral("alt@tarnpost.example\tForum"));
        const QString newer = Scrambled(QStringLiteral("neu@tarnpost.example\tShop"));
        {
            IniSettingsBackend writer(home.SettingsFile());
            QVERIFY(writer.Write(QStringLiteral("User"), QStringLiteral("anna@beispiel.example")));
            QVERIFY(writer.Write(name, old));
        }
        if (fileWrittenBefore)
            PutBytes(path, newer.toLatin1());
        const QString expected = fileWrittenBefore ? newer : old;

        {
            Start first(home);
            QCOMPARE(first.store.GetSettingValue(k, QStringLiteral("<absent>")), expected);
            QCOMPARE(first.store.GetPlainSetting(k), UnscrambleText(expected));
            QVERIFY(!first.store.HasPendingValues());
            QVERIFY(first.told.isEmpty());
        }
        QCOMPARE(FileBytes(path), expected.toLatin1());
        if (!fileWrittenBefore)
            QCOMPARE(ModeOf(path), 0600);
        IniSettingsBackend after(home.SettingsFile());
        QVERIFY(!after.Read(name));
        QCOMPARE(after.Read(QStringLiteral("User")), std::optional<QString>(QStringLiteral("anna@beispiel.example")));

        const QByteArray settingsBefore = FileBytes(home.SettingsFile());
        Start second(home);
        QCOMPARE(second.store.GetSettingValue(k, QStringLiteral("<absent>")), expected);
        QVERIFY(second.files.written.isEmpty());
        QCOMPARE(FileBytes(home.SettingsFile()), settingsBefore);
    }

    // Notes left in the settings file by an earlier version beside a notes file that exists already (a run of
    // the demo, a return to an earlier version and back) are merged per address: every note of the file, then
    // those of the settings file for other addresses; where both hold a note for one address (letter case
    // ignored) the file's counts. Written first, then out of the settings file; the next start does nothing.
    void notesMergeWithAnExistingNotesFile_data()
    {
        QTest::addColumn<QStringList>("inSettingsFile");
        QTest::addColumn<QStringList>("inNotesFile");
        QTest::addColumn<QStringList>("merged");
        const QString bank = QStringLiteral("bank@tarn.example\tGehört zur Bank");
        const QString forum = QStringLiteral("forum@tarn.example\tForum");
        const QString shop = QStringLiteral("shop@tarn.example\tShop");
        QTest::newRow("another address's note in the file")
            << QStringList{bank} << QStringList{forum} << QStringList{forum, bank};
        QTest::newRow("a note for the same address in both")
            << QStringList{QStringLiteral("Bank@Tarn.example\tAlt"), shop} << QStringList{bank, forum}
            << QStringList{bank, forum, shop};
        QTest::newRow("an empty notes file") << QStringList{bank, shop} << QStringList{} << QStringList{bank, shop};
        QTest::newRow("nothing new in the settings file") << QStringList{QStringLiteral("forum@tarn.example\tAlt")}
                                                          << QStringList{forum, bank} << QStringList{forum, bank};
    }

    void notesMergeWithAnExistingNotesFile()
    {
        QFETCH(QStringList, inSettingsFile);
        QFETCH(QStringList, inNotesFile);
        QFETCH(QStringList, merged);
        const QChar cr(13);
        Home home;
        const QString notes = home.DataFile("purpose-notes");
        const QByteArray fileBefore = Scrambled(inNotesFile.join(cr)).toLatin1();
        PutBytes(notes, fileBefore);
        {
            IniSettingsBackend writer(home.SettingsFile());
            QVERIFY(writer.Write(QStringLiteral("VZ"), Scrambled(inSettingsFile.join(cr))));
        }
        {
            Start first(home);
            QCOMPARE(LoadPurposes(first.store), merged);
            QVERIFY(first.told.isEmpty());
            // The file is rewritten only when the settings file brought a note it lacked.
            QCOMPARE(first.files.written.contains(notes), merged != inNotesFile);
        }
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(notes))), merged.join(cr));
        if (merged == inNotesFile)
            QCOMPARE(FileBytes(notes), fileBefore);
        QVERIFY(!IniSettingsBackend(home.SettingsFile()).Read(QStringLiteral("VZ")));

        Start second(home);
        QCOMPARE(LoadPurposes(second.store), merged);
        QVERIFY(second.files.written.isEmpty());
    }

    // A stop after the merged notes were written and before they left the settings file (here: the settings
    // file refuses the removal, and the program ends): the next start merges the same two again, gets the
    // same notes without writing the file again, and then takes them out of the settings file.
    void notesMergeSurvivesAStopBeforeTheRemoval()
    {
        Doubles d;
        const QString notes = d.home.DataFile("purpose-notes");
        const QString bank = QStringLiteral("bank@tarn.example\tGehört zur Bank");
        const QString forum = QStringLiteral("forum@tarn.example\tForum");
        PutBytes(notes, Scrambled(forum).toLatin1());
        d.settingsFile.values.insert(QStringLiteral("VZ"), Scrambled(bank));
        d.settingsFile.writeTrouble =
            SettingsProblem{Access::Write, Cause::NoSpace, QStringLiteral("/home/anna/t.conf")};

        QCOMPARE(LoadPurposes(d.store), (QStringList{forum, bank}));
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(notes))), forum + QChar(13) + bank);
        QVERIFY(d.settingsFile.values.contains(QStringLiteral("VZ")));

        d.settingsFile.writeTrouble.reset();
        FakeFileSystem files;
        ValueFiles valueFiles(files, d.home.CacheFolder(), d.home.DataFolder());
        SettingsStore later(d.settingsFile, d.random, valueFiles.Routes());
        QCOMPARE(LoadPurposes(later), (QStringList{forum, bank}));
        QVERIFY(files.written.isEmpty());
        QVERIFY(!d.settingsFile.values.contains(QStringLiteral("VZ")));
    }

    // While the notes file cannot be written, the merged notes wait in memory and reads give them, the
    // settings file keeps its notes; the next save that reaches the file writes them and only then removes them.
    void notesMergeThatCannotBeWrittenWaits()
    {
        Doubles d;
        const QString notes = d.home.DataFile("purpose-notes");
        const QString bank = QStringLiteral("bank@tarn.example\tGehört zur Bank");
        const QString forum = QStringLiteral("forum@tarn.example\tForum");
        const QByteArray fileBefore = Scrambled(forum).toLatin1();
        PutBytes(notes, fileBefore);
        d.settingsFile.values.insert(QStringLiteral("VZ"), Scrambled(bank));
        d.files.failWrite.insert(notes);

        QCOMPARE(LoadPurposes(d.store), (QStringList{forum, bank}));
        QCOMPARE(FileBytes(notes), fileBefore);
        QVERIFY(d.settingsFile.values.contains(QStringLiteral("VZ")));
        QCOMPARE(d.told, (QList<SettingsProblem>{{Access::Write, Cause::NoSpace, notes, Holds::Data}}));

        d.files.failWrite.clear();
        QVERIFY(d.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("anna@beispiel.example")));
        QVERIFY(!d.store.HasPendingValues());
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(notes))), forum + QChar(13) + bank);
        QVERIFY(!d.settingsFile.values.contains(QStringLiteral("VZ")));
    }

    // Nothing in the settings file and no file: nothing is written by reading, and the defaults come back.
    void readingAFreshHomeWritesNothing()
    {
        Home home;
        Start start(home);
        for (const SettingKey key : {SettingKey::MenuCache, SettingKey::ExpiryDates, SettingKey::PurposeNotes}) {
            QVERIFY(!start.store.HasSetting(key));
            QCOMPARE(start.store.GetPlainSetting(key), QString());
        }
        QVERIFY(start.files.written.isEmpty());
        QVERIFY(!QFileInfo::exists(home.dir.filePath(QStringLiteral("config"))));
        QVERIFY(!QFileInfo::exists(home.CacheFolder()));
        QVERIFY(!QFileInfo::exists(home.DataFolder()));
    }

    // A file is written only when its value changes: storing the same list again (scrambled anew, with a
    // fresh seed) or the same stored text leaves it alone, also in a later start; a new text replaces it.
    void unchangedValuesAreNotWrittenAgain()
    {
        Home home;
        const QString payload = QStringLiteral("b@tarn.example;01.02.27\na@tarn.example;\n");
        {
            Start start(home);
            StoreMenuCache(start.store, payload);
            QCOMPARE(start.files.written, (QStringList{home.CacheFile("menu-cache"), home.CacheFile("expiry-dates")}));
            StoreMenuCache(start.store, payload);
            QVERIFY(
                start.store.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("b@tarn.example a@tarn.example")));
            QVERIFY(start.store.SaveSettingValue(SettingKey::ExpiryDates,
                                                 start.store.GetSettingValue(SettingKey::ExpiryDates)));
            QCOMPARE(start.files.written.size(), 2);
        }
        const QByteArray cache = FileBytes(home.CacheFile("menu-cache"));
        Start later(home);
        StoreMenuCache(later.store, payload);
        QVERIFY(later.files.written.isEmpty());
        QCOMPARE(FileBytes(home.CacheFile("menu-cache")), cache);

        StoreMenuCache(later.store, QStringLiteral("c@tarn.example;\n"));
        QCOMPARE(later.files.written, (QStringList{home.CacheFile("menu-cache"), home.CacheFile("expiry-dates")}));
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(home.CacheFile("menu-cache")))),
                 QStringLiteral("c@tarn.example"));
    }

    // A write that fails for real (the disk full, the folder read-only) leaves the previous file as it was, with
    // nothing half-written beside it; the new list waits in memory and reads give it; the settings file is
    // saved meanwhile; the user hears of it once, naming the file; the next change of any setting writes it.
    void failedWriteKeepsThePreviousFile_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<SettingsProblem::Cause>("cause");
        QTest::newRow("disk full") << true << Cause::NoSpace;
        QTest::newRow("read-only folder") << false << Cause::NoPermission;
    }

    void failedWriteKeepsThePreviousFile()
    {
        QFETCH(bool, diskFull);
        QFETCH(SettingsProblem::Cause, cause);
        Home home;
        const QString path = home.CacheFile("menu-cache");
        QtFileSystem disk;
        ValueFiles valueFiles(disk, home.CacheFolder(), home.DataFolder());
        IniSettingsBackend ini(home.SettingsFile());
        ScriptedRandom random;
        SettingsStore store(ini, random, valueFiles.Routes());
        QList<SettingsProblem> told;
        store.SetProblemHandler([&](const SettingsProblem& p) { told.append(p); });
        QVERIFY(store.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("alt@tarnpost.example")));
        const QByteArray before = FileBytes(path);
        QString big;
        for (int i = 0; i < 200; ++i)
            big += QStringLiteral("adresse-%1@tarnpost.example ").arg(i);

        RightsEnforced rights;
        if (!diskFull && !rights.Active())
            QSKIP("file rights do not bite for this process");
        std::optional<FileSizeLimit> limit;
        if (diskFull)
            limit.emplace(before.size() + 1000);
        else
            QVERIFY(QFile::setPermissions(home.CacheFolder(), QFile::ReadOwner | QFile::ExeOwner));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not (write|save) "));
        QVERIFY(!store.SavePlainSetting(SettingKey::MenuCache, big));
        QCOMPARE(FileBytes(path), before);
        QCOMPARE(QDir(home.CacheFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"menu-cache"});
        QCOMPARE(store.GetPlainSetting(SettingKey::MenuCache), big);
        QVERIFY(store.HasPendingValues());
        QCOMPARE(told, (QList<SettingsProblem>{{Access::Write, cause, path, Holds::Data}}));

        // The settings file is another file: its saves go on. The list is tried again and fails unheard.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not (write|save) "));
        QVERIFY(store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("anna@beispiel.example")));
        QCOMPARE(IniSettingsBackend(home.SettingsFile()).Read(QStringLiteral("User")),
                 std::optional<QString>(QStringLiteral("anna@beispiel.example")));
        QCOMPARE(told.size(), 1);

        limit.reset();
        QVERIFY(QFile::setPermissions(home.CacheFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(store.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("p")));
        QVERIFY(!store.HasPendingValues());
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(path))), big);
        QCOMPARE(told.size(), 1);
    }

    // Each file fails on its own: while the menu cache cannot be written, the notes and the settings file are
    // saved, and while the settings file cannot be written the files are; each trouble is told once, and told
    // again only after its file was saved once more. Only the newest text of a waiting key is written.
    void eachFileFailsOnItsOwn()
    {
        Doubles d;
        const QString cache = d.home.CacheFile("menu-cache");
        const SettingsProblem cacheFull{Access::Write, Cause::NoSpace, cache, Holds::Data};
        const SettingsProblem settingsFull{Access::Write, Cause::NoSpace, QStringLiteral("/home/anna/t.conf")};
        d.files.failWrite.insert(cache);

        QVERIFY(!d.store.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("a@tarn.example")));
        QVERIFY(d.store.SavePlainSetting(SettingKey::PurposeNotes, QStringLiteral("a@tarn.example\tForum")));
        QVERIFY(d.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("anna@beispiel.example")));
        QVERIFY(!d.store.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("b@tarn.example")));
        QCOMPARE(d.told, QList<SettingsProblem>{cacheFull});

        d.settingsFile.writeTrouble = settingsFull;
        QVERIFY(!d.store.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("p")));
        QVERIFY(d.store.SavePlainSetting(SettingKey::ExpiryDates, QStringLiteral("c@tarn.example;01.02.27")));
        QCOMPARE(d.told, (QList<SettingsProblem>{cacheFull, settingsFull}));

        d.files.failWrite.clear();
        d.settingsFile.writeTrouble.reset();
        QVERIFY(d.store.SavePendingValues());
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(cache))), QStringLiteral("b@tarn.example"));
        QCOMPARE(d.settingsFile.writes, (QStringList{"User", "Prefix"}));

        d.files.failWrite.insert(cache);
        QVERIFY(!d.store.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("d@tarn.example")));
        QCOMPARE(d.told, (QList<SettingsProblem>{cacheFull, settingsFull, cacheFull}));
    }

    // A file that is there but cannot be read gives nothing and is never replaced, so the notes it holds are not
    // lost; the user hears why. Once it can be read again it is read.
    void unreadableFileIsNeverReplaced()
    {
        Doubles d;
        const QString notes = d.home.DataFile("purpose-notes");
        const QByteArray stored = Scrambled(QStringLiteral("a@tarn.example\tForum")).toLatin1();
        PutBytes(notes, stored);
        d.files.failRead.insert(notes);

        QVERIFY(LoadPurposes(d.store).isEmpty());
        QVERIFY(!StorePurpose(d.store, QStringLiteral("b@tarn.example"), QStringLiteral("Shop")));
        QCOMPARE(FileBytes(notes), stored);
        QVERIFY(!d.files.written.contains(notes));
        QCOMPARE(d.told, (QList<SettingsProblem>{{Access::Read, Cause::NoPermission, notes, Holds::Data}}));

        d.files.failRead.clear();
        FakeFileSystem files;
        ValueFiles valueFiles(files, d.home.CacheFolder(), d.home.DataFolder());
        SettingsStore later(d.settingsFile, d.random, valueFiles.Routes());
        QCOMPARE(LoadPurposes(later), QStringList{QStringLiteral("a@tarn.example\tForum")});
    }

    // When the file cannot be written at the first use, the value stays in the settings file and is read from
    // there; a note stored meanwhile waits in memory. The move is tried again with the next save, unheard,
    // and once the file can be written the value is there and out of the settings file.
    void moveThatFailsIsTriedAgain()
    {
        Doubles d;
        const QString notes = d.home.DataFile("purpose-notes");
        d.settingsFile.values.insert(QStringLiteral("VZ"), Scrambled(QStringLiteral("a@tarn.example\tForum")));
        d.files.failWrite.insert(notes);

        QCOMPARE(LoadPurposes(d.store), QStringList{QStringLiteral("a@tarn.example\tForum")});
        QCOMPARE(d.told, (QList<SettingsProblem>{{Access::Write, Cause::NoSpace, notes, Holds::Data}}));
        QVERIFY(d.settingsFile.values.contains(QStringLiteral("VZ")));
        QVERIFY(!StorePurpose(d.store, QStringLiteral("b@tarn.example"), QStringLiteral("Shop")));
        QVERIFY(d.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("anna@beispiel.example")));
        QVERIFY(d.settingsFile.values.contains(QStringLiteral("VZ")));
        const QStringList both{QStringLiteral("a@tarn.example\tForum"), QStringLiteral("b@tarn.example\tShop")};
        QCOMPARE(LoadPurposes(d.store), both);
        QCOMPARE(d.told.size(), 1);

        d.files.failWrite.clear();
        QVERIFY(d.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("anna@post.example")));
        QVERIFY(!d.store.HasPendingValues());
        QVERIFY(!d.settingsFile.values.contains(QStringLiteral("VZ")));
        QCOMPARE(UnscrambleText(QString::fromLatin1(FileBytes(notes))), both.join(QChar(13)));
        QCOMPARE(d.told.size(), 1);
    }

    // The folders follow the XDG variables, under the organisation and application names.
    void foldersFollowXdg_data()
    {
        QTest::addColumn<QByteArray>("cacheHome");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("cacheFolder");
        QTest::addColumn<QString>("dataFolder");
        QTest::newRow("set") << QByteArray("/tmp/xdg-cache") << QByteArray("/tmp/xdg-data")
                             << "/tmp/xdg-cache/Orvikon Software/Tarnpost"
                             << "/tmp/xdg-data/Orvikon Software/Tarnpost";
        QTest::newRow("unset") << QByteArray() << QByteArray() << QDir::homePath() + "/.cache/Orvikon Software/Tarnpost"
                               << QDir::homePath() + "/.local/share/Orvikon Software/Tarnpost";
    }

    void foldersFollowXdg()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, cacheFolder);
        QFETCH(QString, dataFolder);
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        auto set = [](const char* name, const QByteArray& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("XDG_CACHE_HOME", cacheHome);
        set("XDG_DATA_HOME", dataHome);
        const QString cache = FileValueBackend::CacheFolder();
        const QString data = FileValueBackend::DataFolder();
        set("XDG_CACHE_HOME", savedCache);
        set("XDG_DATA_HOME", savedData);
        QCOMPARE(cache, cacheFolder);
        QCOMPARE(data, dataFolder);
    }
};

QTEST_GUILESS_MAIN(TestValueFiles)
#include "test_valuefiles.moc"
