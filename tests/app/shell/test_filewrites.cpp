// The files the program writes besides its settings (the CSV export, the autostart entry), written under a
// real file size limit in a child process: a write that does not fit is reported and the file that was
// there before stays as it was, with no half-written file left beside it.
#include "addresses/addresslistexport.h"
#include "addresses/addresslistmodel.h"
#include "addresses/csvexport.h"
#include "app/autostartoption.h"
#include "fakefilechooser.h"
#include "fakefilesystem.h"
#include "fakes.h"
#include "filefaults.h"
#include "platform/qtfilesystem.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr rlim_t kSmall = 100;         // bytes a file may reach under the limit
constexpr rlim_t kRoomy = 1024 * 1024; // enough for every file here

// What the child tells by its exit code.
enum Result : int
{
    ReportedAndRefused = 10, // the call said it failed and the user was told
    Succeeded = 11,          // the call said it worked and the user was told nothing
    Inconsistent = 12,       // anything else (failure without a message, a message after success ...)
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PutBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Some 40 addresses with notes: well beyond the small limit.
AddressListModel* BigList()
{
    auto* list = new AddressListModel(false);
    QList<AddressRow> rows;
    for (int i = 0; i < 40; ++i)
        rows.append({QStringLiteral("adresse-%1@tarnpost.example").arg(i), QStringLiteral("05.03.26")});
    list->Fill(rows);
    return list;
}

} // namespace

class TestFileWrites : public QObject
{
    Q_OBJECT
private slots:
    void csvExport_data();
    void csvExport();
    void autostartEntry_data();
    void autostartEntry();
    void autostartEntryThatCannotBeRemoved();
};

void TestFileWrites::csvExport_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<qulonglong>("limit");
    QTest::addColumn<int>("result");
    QTest::newRow("replacing a file, size limit") << true << qulonglong(kSmall) << int(ReportedAndRefused);
    QTest::newRow("new file, size limit") << false << qulonglong(kSmall) << int(ReportedAndRefused);
    QTest::newRow("replacing a file, room enough") << true << qulonglong(kRoomy) << int(Succeeded);
}

// The export as the window runs it: the file chooser's path, the real disk, the message on failure. The
// window's status text "Adressliste gespeichert." follows the result.
void TestFileWrites::csvExport()
{
    QFETCH(bool, oldFile);
    QFETCH(qulonglong, limit);
    QFETCH(int, result);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("adressen.csv"));
    const QByteArray old = "Adresse;Verfallsdatum;Verwendungszweck\r\nalt@tarnpost.example;;\r\n";
    if (oldFile)
        PutBytes(path, old);
    std::unique_ptr<AddressListModel> list(BigList());
    const QByteArray wanted = AddressListCsv(CsvRowsOfList(*list, {})).toUtf8();
    QVERIFY(wanted.size() > qsizetype(kSmall) * 10);

    const int code = RunWithFileSizeLimit(limit, [&] {
        FakeFileChooser chooser;
        chooser.answers.enqueue(path);
        QtFileSystem disk;
        FakeDialogs dialogs;
        const bool written = ExportAddressList(*list, {}, chooser, disk, dialogs);
        if (!written && dialogs.messages.size() == 1 && dialogs.LastText() == CsvWriteFailedText(path) &&
            dialogs.messages.first().icon == MsgIcon::Error)
            return int(ReportedAndRefused);
        if (written && dialogs.messages.isEmpty())
            return int(Succeeded);
        return int(Inconsistent);
    });
    QCOMPARE(code, result);
    if (result == Succeeded) {
        QCOMPARE(FileBytes(path), wanted);
    } else if (oldFile) {
        QCOMPARE(FileBytes(path), old);
    } else {
        QVERIFY(!QFile::exists(path));
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             oldFile || result == Succeeded ? QStringList{QStringLiteral("adressen.csv")} : QStringList{});
}

void TestFileWrites::autostartEntry_data()
{
    QTest::addColumn<bool>("oldEntry");
    QTest::newRow("new entry") << false;
    QTest::newRow("entry written again over an old one") << true;
}

// Ticking the option writes the entry; under the size limit that fails, the user is told, and the box shows
// what is on disk: unticked without an entry, ticked when the old entry is still there.
void TestFileWrites::autostartEntry()
{
    QFETCH(bool, oldEntry);
    QTemporaryDir config;
    const AutostartPlaces places = AutostartPlaces::ForUser(config.path(), QStringLiteral("/opt/tarnpost/tarnpost"));
    const QByteArray old = "[Desktop Entry]\nExec=/alt/tarnpost /AUTOSTART\n";
    if (oldEntry)
        PutBytes(places.EntryPath(), old);
    QVERIFY(AutostartEntryText(places.exePath).toUtf8().size() > qsizetype(kSmall));

    const int code = RunWithFileSizeLimit(kSmall, [&] {
        QtFileSystem disk;
        FakeDialogs dialogs;
        QCheckBox box;
        ConnectAutostartOption(dialogs, disk, places, &box);
        InitAutostartOption(dialogs, disk, places, &box);
        if (box.isChecked() != oldEntry)
            return int(Inconsistent);
        if (oldEntry) {
            box.setTristate(true);
            box.setCheckState(Qt::PartiallyChecked); // any state but unchecked writes the entry again
        } else {
            box.click();
        }
        const bool told =
            dialogs.messages.size() == 1 && dialogs.LastText() == AutostartWriteFailedText(places.EntryPath());
        if (told && box.isChecked() == oldEntry && box.checkState() != Qt::PartiallyChecked)
            return int(ReportedAndRefused);
        return int(Inconsistent);
    });
    QCOMPARE(code, int(ReportedAndRefused));
    if (oldEntry)
        QCOMPARE(FileBytes(places.EntryPath()), old);
    else
        QVERIFY(!QFile::exists(places.EntryPath()));
    QCOMPARE(QDir(places.autostartFolder).entryList(QDir::Files | QDir::Hidden),
             oldEntry ? QStringList{QStringLiteral("tarnpost.desktop")} : QStringList{});
}

// Unticking when the entry cannot be deleted: told, and the box stays ticked as the entry stays.
void TestFileWrites::autostartEntryThatCannotBeRemoved()
{
    QTemporaryDir config;
    const AutostartPlaces places = AutostartPlaces::ForUser(config.path(), QStringLiteral("/opt/tarnpost/tarnpost"));
    PutBytes(places.EntryPath(), "[Desktop Entry]\n");
    FakeFileSystem files;
    files.failRemove.insert(places.EntryPath());
    FakeDialogs dialogs;
    QCheckBox box;
    ConnectAutostartOption(dialogs, files, places, &box);
    InitAutostartOption(dialogs, files, places, &box);
    QVERIFY(box.isChecked());
    box.click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.LastText(), AutostartRemoveFailedText(places.EntryPath()));
    QCOMPARE(dialogs.messages.first().icon, MsgIcon::Error);
    QVERIFY(box.isChecked());
    QVERIFY(QFile::exists(places.EntryPath()));
    QVERIFY(files.written.isEmpty());
}

QTEST_MAIN(TestFileWrites)
#include "test_filewrites.moc"
