// Settings that cannot be read or written: nothing the user sets is lost, the next change tries again, the
// user is told once, and a file that cannot be read is never replaced. First the store over a backend
// double, then over the INI file with real faults (no rights, read-only folder, full disk, damaged file),
// then the message box that tells the user.

#include "app/settingsproblemnotice.h"
#include "fakes.h"
#include "filefaults.h"
#include "platform/inisettingsbackend.h"
#include "settings/settingsstore.h"
#include "troubledsettingsbackend.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(SettingsProblem::Access)
Q_DECLARE_METATYPE(SettingsProblem::Cause)

namespace {

using Access = SettingsProblem::Access;
using Cause = SettingsProblem::Cause;

const SettingsProblem DiskFull{Access::Write, Cause::NoSpace, QStringLiteral("/home/anna/.config/t.conf")};
const SettingsProblem NoReading{Access::Read, Cause::NoPermission, QStringLiteral("/home/anna/.config/t.conf")};

// A store over a backend double that records every problem it is told.
struct DoubleFixture
{
    TroubledSettingsBackend backend;
    ScriptedRandom random;
    SettingsStore store{backend, random};
    QList<SettingsProblem> told;
    DoubleFixture()
    {
        store.SetProblemHandler([this](const SettingsProblem& p) { told.append(p); });
    }
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PutBytes(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Keeps the backend's own warnings about the faults out of the test log; other messages pass.
class QuietSettingsWarnings
{
public:
    QuietSettingsWarnings() { s_previous = qInstallMessageHandler(&filter); }
    ~QuietSettingsWarnings() { qInstallMessageHandler(s_previous); }

private:
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtWarningMsg || !text.startsWith(QLatin1String("Settings: ")))
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

constexpr QFile::Permissions OwnerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions OwnerRw = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class TestSettingsFailures : public QObject
{
    Q_OBJECT

private slots:
    // A value that could not be saved is read back from memory and saved with the next change, oldest
    // first; the user hears of it once, and again only of a new trouble after everything was saved.
    void failedSavesWaitForTheNextChange()
    {
        DoubleFixture f;
        f.backend.values.insert(QStringLiteral("User"), QStringLiteral("alt@example.org"));
        f.backend.writeTrouble = DiskFull;

        QVERIFY(!f.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("neu@example.org")));
        QVERIFY(!f.store.SavePlainSetting(SettingKey::AccountPassword, QStringLiteral("geheim")));
        QVERIFY(!f.store.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("p")));
        QCOMPARE(f.store.GetSettingValue(SettingKey::MainAddress), QStringLiteral("neu@example.org"));
        QCOMPARE(f.store.GetPlainSetting(SettingKey::AccountPassword), QStringLiteral("geheim"));
        QVERIFY(f.store.HasSetting(SettingKey::DefaultPrefix));
        QCOMPARE(f.told, QList<SettingsProblem>{DiskFull});
        QVERIFY(f.store.HasPendingValues());

        f.backend.writeTrouble.reset();
        QVERIFY(f.store.SaveSettingValue(SettingKey::DefaultSuffix, QStringLiteral("s")));
        QCOMPARE(f.backend.writes, (QStringList{"User", "9455", "Prefix", "Suffix"}));
        QCOMPARE(f.backend.values.value(QStringLiteral("User")), QStringLiteral("neu@example.org"));
        QVERIFY(!f.store.HasPendingValues());
        QCOMPARE(f.told.size(), 1);

        // Saved once more, so the next trouble is told again.
        f.backend.writeTrouble = DiskFull;
        QVERIFY(!f.store.SaveSettingValue(SettingKey::DefaultSuffix, QStringLiteral("t")));
        QCOMPARE(f.told.size(), 2);
    }

    // Every keystroke in a box saves its text: while saving fails only the newest text waits, and it is
    // the one written once saving works again.
    void onlyTheNewestTextOfAKeyWaits()
    {
        DoubleFixture f;
        f.backend.writeTrouble = DiskFull;
        for (const char* text : {"g", "ge", "geh"})
            QVERIFY(!f.store.SaveSettingValue(SettingKey::MainAddress, QString::fromLatin1(text)));
        const int tries = f.backend.refusedWrites;
        f.backend.writeTrouble.reset();
        QVERIFY(f.store.SavePendingValues());
        QCOMPARE(f.backend.writes, QStringList{"User"});
        QCOMPARE(f.backend.values.value(QStringLiteral("User")), QStringLiteral("geh"));
        QCOMPARE(tries, 3); // each keystroke tried once
        QCOMPARE(f.told.size(), 1);
    }

    // A file that cannot be read gives the defaults, is told once however often the store is read, and
    // changes made meanwhile are kept in memory.
    void unreadableFileGivesDefaultsAndKeepsChanges()
    {
        DoubleFixture f;
        f.backend.values.insert(QStringLiteral("ProxyName"), QStringLiteral("proxy.firma.example"));
        f.backend.readTrouble = NoReading;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.store.GetSettingValue(SettingKey::ProxyName), QStringLiteral("MeinProxy"));
        QVERIFY(!f.store.SaveSettingValue(SettingKey::DefaultPrefix, QStringLiteral("p")));
        QCOMPARE(f.store.GetSettingValue(SettingKey::DefaultPrefix), QStringLiteral("p"));
        QCOMPARE(f.told, QList<SettingsProblem>{NoReading});

        f.backend.readTrouble.reset();
        QCOMPARE(f.store.GetSettingValue(SettingKey::ProxyName), QStringLiteral("proxy.firma.example"));
        QVERIFY(f.store.SaveSettingValue(SettingKey::DefaultSuffix, QStringLiteral("s")));
        QCOMPARE(f.backend.writes, (QStringList{"Prefix", "Suffix"}));
    }

    // What still waits when the program ends gets a last try, without a message.
    void lastTryWhenTheStoreGoes()
    {
        TroubledSettingsBackend backend;
        ScriptedRandom random;
        int told = 0;
        {
            SettingsStore store(backend, random);
            store.SetProblemHandler([&](const SettingsProblem&) { ++told; });
            backend.writeTrouble = DiskFull;
            QVERIFY(!store.SaveSettingValue(SettingKey::WindowTop, qint64(120)));
            QVERIFY(!store.SaveSettingValue(SettingKey::WindowLeft, qint64(240)));
            backend.writeTrouble.reset();
        }
        QCOMPARE(backend.writes, (QStringList{"_Top", "_Left"}));
        QCOMPARE(told, 1);

        {
            SettingsStore store(backend, random);
            store.SetProblemHandler([&](const SettingsProblem&) { ++told; });
            backend.writeTrouble = DiskFull;
            QVERIFY(!store.SaveSettingValue(SettingKey::WindowTop, qint64(1)));
        }
        QCOMPARE(told, 2); // the failed save, not the failed last try
    }

    // The same over the INI file with real faults. The file starts with two keys; while the fault lasts
    // two changes fail, the user is told once with the matching words and the file stays as it was; once
    // the fault is gone the next change saves everything and the old keys are still there.
    void realFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<SettingsProblem::Access>("access");
        QTest::addColumn<SettingsProblem::Cause>("cause");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("userAfter"); // "User" after the fault: kept, or gone with a damaged file

        QTest::newRow("file unreadable") << "unreadable" << Access::Read << Cause::NoPermission
                                         << "darf die Einstellungsdatei"
                                         << "alt@example.org";
        QTest::newRow("folder read-only")
            << "read-only folder" << Access::Write << Cause::NoPermission << "schreibgeschützt"
            << "alt@example.org";
        QTest::newRow("disk full") << "disk full" << Access::Write << Cause::NoSpace << "kein Platz mehr frei"
                                   << "alt@example.org";
        QTest::newRow("damaged, cannot be kept aside")
            << "damaged" << Access::Read << Cause::Damaged << "ist beschädigt"
            << "<absent>";
    }

    void realFaults()
    {
        QFETCH(QString, fault);
        QFETCH(SettingsProblem::Access, access);
        QFETCH(SettingsProblem::Cause, cause);
        QFETCH(QString, words);
        QFETCH(QString, userAfter);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("Orvikon Software"));
        const QString path = folder + QStringLiteral("/Tarnpost.conf");
        const QByteArray damaged("[Tarnpost]\nUser=alt@example.org\nkaputte Zeile\n");
        if (fault == QLatin1String("damaged")) {
            QVERIFY(PutBytes(path, damaged));
        } else {
            IniSettingsBackend writer(path);
            QVERIFY(writer.Write(QStringLiteral("User"), QStringLiteral("alt@example.org")));
            QVERIFY(writer.Write(QStringLiteral("Prefix"), QStringLiteral("alt")));
        }
        const QByteArray before = FileBytes(path);
        const QString big(2000, u'x'); // beyond the size limit of the full disk

        // The fault, and how it goes away again.
        RightsEnforced rights;
        if (!rights.Active())
            QSKIP("file rights do not bite for this process");
        std::optional<FileSizeLimit> fullDisk;
        if (fault == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(path, {}));
        else if (fault == QLatin1String("read-only folder") || fault == QLatin1String("damaged"))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        else
            fullDisk.emplace(before.size() + 200);
        auto mend = [&] {
            fullDisk.reset();
            QVERIFY(QFile::setPermissions(folder, OwnerAll));
            QVERIFY(QFile::setPermissions(path, OwnerRw));
        };

        QuietSettingsWarnings quiet;
        QList<SettingsProblem> told;
        {
            IniSettingsBackend backend(path);
            ScriptedRandom random;
            SettingsStore store(backend, random);
            store.SetProblemHandler([&](const SettingsProblem& p) { told.append(p); });

            const bool readable = access == Access::Write;
            QCOMPARE(store.GetSettingValue(SettingKey::MainAddress),
                     readable ? "alt@example.org" : "meine.adresse@ihr-anbieter.example");
            QVERIFY(!store.SaveSettingValue(SettingKey::DefaultPrefix, big));
            QVERIFY(!store.SaveSettingValue(SettingKey::DefaultSuffix, QStringLiteral("s")));
            QCOMPARE(store.GetSettingValue(SettingKey::DefaultPrefix), big);
            QCOMPARE(store.GetSettingValue(SettingKey::DefaultSuffix), QStringLiteral("s"));
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first(), (SettingsProblem{access, cause, path}));
            QVERIFY2(SettingsProblemText(told.first()).contains(words), qPrintable(SettingsProblemText(told.first())));
            mend();
            QCOMPARE(FileBytes(path), before); // never replaced while the fault lasted

            QVERIFY(store.SaveSettingValue(SettingKey::ProxyLoginName, QStringLiteral("n")));
            QVERIFY(!store.HasPendingValues());
            QCOMPARE(told.size(), 1);
        }

        IniSettingsBackend after(path);
        QCOMPARE(after.Read(QStringLiteral("User")).value_or("<absent>"), userAfter);
        QCOMPARE(after.Read(QStringLiteral("Prefix")), std::optional<QString>(big));
        QCOMPARE(after.Read(QStringLiteral("Suffix")), std::optional<QString>(QStringLiteral("s")));
        QCOMPARE(after.Read(QStringLiteral("LoginName")), std::optional<QString>(QStringLiteral("n")));
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (fault == QLatin1String("damaged")) {
            // The damaged file was kept aside once the folder could be written again.
            QCOMPARE(left.size(), 2);
            const QString kept = left.filter(QStringLiteral(".unreadable-")).value(0);
            QCOMPARE(FileBytes(folder + u'/' + kept), damaged);
        } else {
            QCOMPARE(left, QStringList{QStringLiteral("Tarnpost.conf")});
        }
    }

    // The notice comes as one error box after the current event, however often the store fails meanwhile;
    // it is dropped when its context has gone.
    void noticeIsOneBoxAfterTheEvent()
    {
        DoubleFixture f;
        FakeDialogs dialogs;
        QObject context;
        ConnectSettingsProblemNotice(f.store, dialogs, &context);
        f.backend.writeTrouble = DiskFull;
        QVERIFY(!f.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("a")));
        QVERIFY(!f.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("ab")));
        QVERIFY(dialogs.messages.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text, SettingsProblemText(DiskFull));
        QCOMPARE(dialogs.messages.first().icon, MsgIcon::Error);
        QCOMPARE(dialogs.messages.first().buttons, MsgButtons::Ok);
        QVERIFY(dialogs.LastText().contains(QDir::toNativeSeparators(DiskFull.path)));

        f.backend.writeTrouble.reset();
        QVERIFY(f.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("abc")));
        {
            QObject gone;
            ConnectSettingsProblemNotice(f.store, dialogs, &gone);
            f.backend.writeTrouble = DiskFull;
            QVERIFY(!f.store.SaveSettingValue(SettingKey::MainAddress, QStringLiteral("abcd")));
        }
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages.size(), 1);
    }

    // The cached list, the dates and the notes live in files of their own: a problem there names that file
    // and the user's data, never "the settings file" or "settings" and their defaults.
    void dataFileProblemsSayData_data()
    {
        QTest::addColumn<Access>("access");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("words");
        QTest::newRow("not readable") << Access::Read << Cause::NoPermission
                                      << "Tarnpost darf die Datei /home/anna/.local/share/t/purpose-notes nicht lesen."
                                         "\r\rTarnpost arbeitet vorerst ohne ihren Inhalt";
        QTest::newRow("damaged") << Access::Read << Cause::Damaged
                                 << "Die Datei /home/anna/.local/share/t/purpose-notes ist beschädigt";
        QTest::newRow("disk full") << Access::Write << Cause::NoSpace
                                   << "Tarnpost konnte Ihre Daten nicht in der Datei "
                                      "/home/anna/.local/share/t/purpose-notes speichern: Auf dem Datenträger";
    }

    void dataFileProblemsSayData()
    {
        QFETCH(Access, access);
        QFETCH(Cause, cause);
        QFETCH(QString, words);
        const QString text = SettingsProblemText(
            {access, cause, QStringLiteral("/home/anna/.local/share/t/purpose-notes"), SettingsProblem::Holds::Data});
        QVERIFY2(text.contains(words), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Einstellung")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Standardwerten")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFailures)
#include "test_settingsfailures.moc"
