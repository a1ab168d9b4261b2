// The CSV export: field quoting, the file as spreadsheet programs read it (checked with Python's csv module,
// a reader that is not ours), the atomic write with its failure message, and the export of a list.
#include "addresses/addresslistexport.h"
#include "addresses/addresslistmodel.h"
#include "addresses/csvexport.h"
#include "addresses/purposestore.h"
#include "fakefilechooser.h"
#include "fakefilesystem.h"
#include "fakes.h"
#include "platform/qtfilesystem.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Table = QList<QStringList>;

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as Python's csv module reads it with ";" as the delimiter and the byte-order mark taken off.
Table ReadWithPython(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // qFatal ends the whole test run, not just the current test.
    if (python.isEmpty())
        qFatal("python3 is needed to read the CSV file back");
    // "utf-8-sig" drops the byte-order mark, newline='' leaves line breaks inside quoted fields to
    // the csv module, and strict=True raises on bad quoting, which ends Python with a nonzero
    // exit.
    const QString script = QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                          "    rows = list(csv.reader(f, delimiter=';', strict=True))\n"
                                          "sys.stdout.write(json.dumps(rows))\n");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, path});
    // A timeout after 30 seconds or any nonzero exit is fatal, with Python's error output in the
    // message.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("python3 could not read the CSV file: %s", process.readAllStandardError().constData());
    Table table;
    // Python prints the rows as a JSON list of lists of strings, turned back into a Table here.
    for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields.append(field.toString());
        table.append(fields);
    }
    return table;
}

// The header row every export starts with, also when there are no rows.
const QStringList kHeader = {"Adresse", "Verfallsdatum", "Verwendungszweck"};

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void expiryColumn_data();
    void expiryColumn();
    void fileLayout();
    void roundTripThroughASpreadsheetReader_data();
    void roundTripThroughASpreadsheetReader();
    void failedWriteKeepsTheOldFileAndSaysWhy();
    void exportOfAList();
};

void TestCsvExport::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "max@tarnpost.example"
                           << "max@tarnpost.example";
    QTest::newRow("empty") << ""
                           << "";
    // The comma is not the delimiter here, so it needs no quotes, and neither do umlauts.
    QTest::newRow("umlauts need no quotes") << "Müll, Ärger"
                                            << "Müll, Ärger";
    QTest::newRow("semicolon") << "a;b"
                               << "\"a;b\"";
    QTest::newRow("double quote doubled") << "der \"Laden\""
                                          << "\"der \"\"Laden\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    // The apostrophe goes in front of the formula; because the text holds double quotes, the whole
    // field is then quoted with each quote doubled, the apostrophe inside.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "\"'=HYPERLINK(\"\"x\"\")\"";
    // A leading plus, minus or at sign gets the apostrophe too, without quotes since nothing else
    // needs them.
    QTest::newRow("plus") << "+49 30"
                          << "'+49 30";
    QTest::newRow("minus") << "-1"
                           << "'-1";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    // Only the first character counts: a minus further in stays plain text.
    QTest::newRow("minus inside is text") << "a-b"
                                          << "a-b";
}

void TestCsvExport::field()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvField(text), field);
}

void TestCsvExport::expiryColumn_data()
{
    QTest::addColumn<QString>("listText");
    QTest::addColumn<QString>("column");
    // A two-digit year becomes 20xx, "05.03.04" → "05.03.2004"; "(kein)" becomes an empty column,
    // and text that is not a date passes through unchanged.
    QTest::newRow("date") << "05.03.04"
                          << "05.03.2004";
    QTest::newRow("leap day of 2000") << "29.02.00"
                                      << "29.02.2000";
    QTest::newRow("none") << "(kein)"
                          << "";
    QTest::newRow("something else stays") << "x"
                                          << "x";
}

void TestCsvExport::expiryColumn()
{
    QFETCH(QString, listText);
    QFETCH(QString, column);
    QCOMPARE(CsvExpiry(listText), column);
}

void TestCsvExport::fileLayout()
{
    // Each row is address, expiry text as the list shows it, and note.
    const QByteArray bytes =
        AddressListCsv({{"a@x.example", "01.02.25", "Zweck"}, {"b@x.example", "(kein)", ""}}).toUtf8();
    // A UTF-8 byte-order mark first, CR LF after every line including the last, the year written
    // out, and empty fields left empty without quotes.
    QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF"
                               "Adresse;Verfallsdatum;Verwendungszweck\r\n"
                               "a@x.example;01.02.2025;Zweck\r\n"
                               "b@x.example;;\r\n"));
}

void TestCsvExport::roundTripThroughASpreadsheetReader_data()
{
    QTest::addColumn<QList<CsvAddressRow>>("rows");
    QTest::addColumn<Table>("read");
    // An export with no rows still reads back as the header alone.
    QTest::newRow("no rows") << QList<CsvAddressRow>{} << Table{kHeader};
    // Semicolons, CR LF inside a note, an empty note, doubled quotes, a note ending in a quote,
    // and non-ASCII addresses must all come back exactly as given.
    QTest::newRow("awkward notes") << QList<CsvAddressRow>{{"max@tarnpost.example", "24.12.04", "Forum; Anmeldung"},
                                                           {"Ärger@tarnpost.example", "(kein)",
                                                            "sagt \"Hallo\"\r\nzweite Zeile"},
                                                           {"leer@tarnpost.example", "01.01.30", ""},
                                                           {"ß@tarnpost.example", "(kein)", "Straße, Größe; \"\" ;\n"},
                                                           {"z@tarnpost.example", "(kein)", "ends with a quote\""}}
                                   << Table{kHeader,
                                            {"max@tarnpost.example", "24.12.2004", "Forum; Anmeldung"},
                                            {"Ärger@tarnpost.example", "", "sagt \"Hallo\"\r\nzweite Zeile"},
                                            {"leer@tarnpost.example", "01.01.2030", ""},
                                            {"ß@tarnpost.example", "", "Straße, Größe; \"\" ;\n"},
                                            {"z@tarnpost.example", "", "ends with a quote\""}};
    // The guard apostrophe is part of the text a reader sees: "=1+1" reads back as "'=1+1".
    QTest::newRow("formula guarded") << QList<CsvAddressRow>{{"a@x.example", "(kein)", "=1+1"}}
                                     << Table{kHeader, {"a@x.example", "", "'=1+1"}};
}

void TestCsvExport::roundTripThroughASpreadsheetReader()
{
    QFETCH(QList<CsvAddressRow>, rows);
    QFETCH(Table, read);
    QTemporaryDir dir;
    QtFileSystem files;
    const QString path = dir.filePath("adressen.csv");
    // An empty string means the write succeeded.
    QCOMPARE(WriteAddressListCsv(files, path, rows), QString());
    QVERIFY(FileBytes(path).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(ReadWithPython(path), read);
}

void TestCsvExport::failedWriteKeepsTheOldFileAndSaysWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("adressen.csv");
    // An existing file with known content, to show that it is left alone.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();

    // A folder that does not exist: the real disk refuses.
    QtFileSystem disk;
    const QString missing = dir.filePath("fehlt/adressen.csv");
    const QString error = WriteAddressListCsv(disk, missing, {{"a@x.example", "(kein)", ""}});
    // The message names the path in the platform's native separators.
    QCOMPARE(error, CsvWriteFailedText(missing));
    QVERIFY(error.startsWith("Die Adressliste konnte nicht in der Datei \"" + QDir::toNativeSeparators(missing)));
    // A failed write leaves no file behind at the missing path.
    QVERIFY(!QFile::exists(missing));

    // A failing write of an existing file leaves it as it was.
    FakeFileSystem files;
    // The fake refuses any write to a path in failWrite.
    files.failWrite.insert(path);
    QCOMPARE(WriteAddressListCsv(files, path, {{"a@x.example", "(kein)", ""}}), CsvWriteFailedText(path));
    QCOMPARE(FileBytes(path), QByteArray("alt"));
    // No temporary file is left beside the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"adressen.csv"});

    // The replacement itself goes through the atomic write of the file system.
    QCOMPARE(WriteAddressListCsv(disk, path, {{"a@x.example", "(kein)", ""}}), QString());
    QVERIFY(FileBytes(path).endsWith("a@x.example;;\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"adressen.csv"});
}

// Every row of the model in its order (a filter on the view does not matter), each with its note.
void TestCsvExport::exportOfAList()
{
    QTemporaryDir dir;
    const QHash<QString, QString> notes =
        PurposeNoteMap({QStringLiteral("B@x.example\tNotiz von b"), QStringLiteral("a@x.example\tNotiz von a")});
    AddressListModel list(true);
    list.Fill({{"b@x.example", "(kein)"}, {"a@x.example", "05.03.04"}, {"c@x.example", "(kein)"}});
    // Sorted descending, so the file's order c, b, a shows the export follows the model, not the
    // fill order.
    list.SetSort(0, Qt::DescendingOrder);

    // With no answer queued the chooser acts as cancelled.
    FakeFileChooser chooser;
    FakeFileSystem files;
    FakeDialogs dialogs;

    // Cancelled: nothing written, nothing said.
    QVERIFY(!ExportAddressList(list, notes, chooser, files, dialogs));
    // The suggested file name ends in "Tarnpost-Adressen.csv".
    QVERIFY(chooser.suggested.last().endsWith("/Tarnpost-Adressen.csv"));
    QVERIFY(dialogs.messages.isEmpty());

    const QString path = dir.filePath("liste.csv");
    // The fake file system writes through to the real path here, since Python reads the file back
    // from disk.
    chooser.answers.enqueue(path);
    QVERIFY(ExportAddressList(list, notes, chooser, files, dialogs));
    QCOMPARE(ReadWithPython(path), (Table{kHeader,
                                          {"c@x.example", "", ""},
                                          {"b@x.example", "", "Notiz von b"},
                                          {"a@x.example", "05.03.2004", "Notiz von a"}}));
    QVERIFY(dialogs.messages.isEmpty());

    files.failWrite.insert(path);
    chooser.answers.enqueue(path);
    // A failing write makes the export return false and shows exactly one error message with the
    // write-failed text.
    QVERIFY(!ExportAddressList(list, notes, chooser, files, dialogs));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.last().icon, MsgIcon::Error);
    QCOMPARE(dialogs.LastText(), CsvWriteFailedText(path));
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csvexport.moc"
