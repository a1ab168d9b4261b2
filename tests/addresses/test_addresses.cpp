// Address data without a window: the date text and its calendar rules, the suggestion of a local part,
// purpose notes, and the list model's order.
#include "addresses/addresslist.h"
#include "addresses/addresslistmodel.h"
#include "addresses/newaddress.h"
#include "addresses/purposestore.h"
#include "fakes.h"
#include "settings/settingsstore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A settings file that refuses every write.
class FullDiskBackend final : public SettingsBackend
{
public:
    // Every read finds the key absent, so the store starts empty and only the writes fail.
    std::optional<QString> Read(const QString&) override { return std::nullopt; }
    bool Write(const QString&, const QString&) override { return false; }
};

// Draws k/9 for k = 0, 1, 2, ...: RandomDigits then gives the digits 0, 1, 2, ... in turn.
void SeedCounting(ScriptedRandom& random)
{
    // Clearing and rewinding lets a test seed the same draws twice, so repeated calls get
    // identical digits.
    random.draws.clear();
    random.position = 0;
    for (int k = 0; k <= 9; ++k)
        random.draws.append(k / 9.0);
}

QStringList ModelAddresses(const AddressListModel& model)
{
    QStringList out;
    // Rows are read in display order, so the lists compared below reflect the current sort.
    for (int i = 0; i < model.RowCount(); ++i)
        out.append(model.Address(i));
    return out;
}

} // namespace

class TestAddresses : public QObject
{
    Q_OBJECT
private slots:
    // Sets the German default for all tests, so QLocale() in verfallLabelText uses German formats;
    // modelIgnoresCaseUnderTheCLocale restores it after changing it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void dateTextRoundTrip_data();
    void dateTextRoundTrip();
    void oneMonthFromToday_data();
    void oneMonthFromToday();
    void yearFloor_data();
    void yearFloor();
    void verfallLabelText();
    void suggestLocalPart_data();
    void suggestLocalPart();

    void purposeLookup();
    void purposeStoredInPlaceAndCleaned();
    void purposeWriteFailureIsAnswered();
    void purposeNotesFollowTheStore();

    void modelSortsOnceAndKeepsSelection();
    void modelCheckBoxes();
    void modelIgnoresCaseUnderTheCLocale();
};

void TestAddresses::dateTextRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("back"); // the text the date gives again
    QTest::newRow("05.03.04") << "05.03.04" << QDate(2004, 3, 5) << "05.03.04";
    // A two-digit year is read as 20yy: 99 gives 2099, not 1999.
    QTest::newRow("24.12.99") << "24.12.99" << QDate(2099, 12, 24) << "24.12.99";
    QTest::newRow("29.02.28 leap day") << "29.02.28" << QDate(2028, 2, 29) << "29.02.28";
    QTest::newRow("single digits") << "5.3.4" << QDate(2004, 3, 5) << "05.03.04";
    // Not produced by the service, but a calendar cannot hold a 31 April: the month's last day.
    QTest::newRow("day beyond the month") << "31.04.26" << QDate(2026, 4, 30) << "30.04.26";
}

void TestAddresses::dateTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, back);
    // Each row is checked in both directions: text to date, and date back to its canonical
    // two-digit text.
    QCOMPARE(DateFromExpiryText(text), date);
    QCOMPARE(ExpiryDateText(date), back);
}

void TestAddresses::oneMonthFromToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("ahead");
    // When the next month is shorter, the day is clamped to its last day: 31 January gives 28
    // February, or 29 in a leap year. Otherwise the day is kept, as on 15 December and 28
    // February.
    QTest::newRow("31 January, common year") << QDate(2026, 1, 31) << QDate(2026, 2, 28);
    QTest::newRow("31 January, leap year") << QDate(2028, 1, 31) << QDate(2028, 2, 29);
    QTest::newRow("30 January") << QDate(2026, 1, 30) << QDate(2026, 2, 28);
    QTest::newRow("31 March") << QDate(2026, 3, 31) << QDate(2026, 4, 30);
    QTest::newRow("15 December, year turns") << QDate(2026, 12, 15) << QDate(2027, 1, 15);
    QTest::newRow("28 February") << QDate(2026, 2, 28) << QDate(2026, 3, 28);
}

void TestAddresses::oneMonthFromToday()
{
    QFETCH(QDate, today);
    QFETCH(QDate, ahead);
    QCOMPARE(OneMonthFromToday(today), ahead);
}

void TestAddresses::yearFloor_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("floored");
    // Dates before 2000 keep their day and month and take the year 2000; 29 February 1996 stays
    // valid because 2000 is a leap year.
    QTest::newRow("1999 moves to 2000, day kept") << QDate(1999, 12, 31) << QDate(2000, 12, 31);
    QTest::newRow("leap day of 1996") << QDate(1996, 2, 29) << QDate(2000, 2, 29);
    QTest::newRow("2000 stays") << QDate(2000, 1, 1) << QDate(2000, 1, 1);
    QTest::newRow("later stays") << QDate(2031, 7, 9) << QDate(2031, 7, 9);
}

void TestAddresses::yearFloor()
{
    QFETCH(QDate, date);
    QFETCH(QDate, floored);
    QCOMPARE(WithYearFloor(date), floored);
    // A text whose year part reads negative lands below 2000 and is floored by the calendar.
    QCOMPARE(WithYearFloor(DateFromExpiryText(QStringLiteral("05.03.-4"))), QDate(2000, 3, 5));
}

void TestAddresses::verfallLabelText()
{
    const QDate date(2026, 2, 28);
    // The date part is built with the default locale's short format, so the expected text follows
    // the German default; the "\r\r" is compared literally.
    QCOMPARE(VerfallLabelText(date), QStringLiteral("Die neue Adresse wird zum ") +
                                         QLocale().toString(date, QLocale::ShortFormat) +
                                         QStringLiteral(" automatisch gelöscht.\r\r3 Tage zuvor erhalten Sie eine "
                                                        "Erinnerung."));
}

void TestAddresses::suggestLocalPart_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("local");
    // With counting draws the digits run 0, 1, 2 and so on. The rows show eight digits split 4-4
    // when there is no prefix or suffix, five digits with one of them, and three with both.
    QTest::newRow("neither") << ""
                             << ""
                             << "0123-4567";
    // Texts of blanks only are trimmed to empty and behave like absent ones.
    QTest::newRow("blanks only count as empty") << "   "
                                                << "  "
                                                << "0123-4567";
    QTest::newRow("prefix") << "max"
                            << ""
                            << "max-01234";
    QTest::newRow("prefix trimmed") << "  max "
                                    << ""
                                    << "max-01234";
    QTest::newRow("suffix") << ""
                            << "shop"
                            << "01234-shop";
    QTest::newRow("both") << "max"
                          << "shop"
                          << "max-012-shop";
    QTest::newRow("inner blank kept") << "max m"
                                      << ""
                                      << "max m-01234";
}

void TestAddresses::suggestLocalPart()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, local);
    ScriptedRandom random;
    SeedCounting(random);
    QCOMPARE(SuggestLocalPart(prefix, suffix, random), local);
    SeedCounting(random);
    // Reseeding gives the call with a domain the same digits, so it must give the same local part
    // followed by "@" and the domain.
    QCOMPARE(SuggestLocalPart(prefix, suffix, random, QStringLiteral("tarnpost.example")),
             local + QStringLiteral("@tarnpost.example"));
}

void TestAddresses::purposeLookup()
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    // With no routes the notes stay in the single memory backend.
    SettingsStore settings(backend, random);
    const QString none = QStringLiteral("(Für max@tarnpost.example wurde kein Verwendungszweck angegeben)");
    // Before anything is stored, the lookup answers with the "no purpose" sentence that names the
    // asked address.
    QCOMPARE(PurposeText(LoadPurposes(settings), QStringLiteral("max@tarnpost.example")), none);

    QVERIFY(StorePurpose(settings, QStringLiteral("tmax@tarnpost.example"), QStringLiteral("Shop")));
    QVERIFY(StorePurpose(settings, QStringLiteral("Max@Tarnpost.example"), QStringLiteral("Forum")));
    QVERIFY(StorePurpose(settings, QStringLiteral("leer@tarnpost.example"), QString()));
    const QStringList entries = LoadPurposes(settings);
    // Three different addresses give three entries; the empty note counts as an entry too.
    QCOMPARE(entries.size(), 3);
    // Letter case does not count; "tmax" is not found for "max" nor the other way round.
    QCOMPARE(PurposeText(entries, QStringLiteral("max@tarnpost.example")), QStringLiteral("Forum"));
    QCOMPARE(PurposeText(entries, QStringLiteral("TMAX@tarnpost.example")), QStringLiteral("Shop"));
    // -1 means no match; a tail of a stored address does not match.
    QCOMPARE(FindPurposeEntry(entries, QStringLiteral("ax@tarnpost.example")), -1);
    // An empty note is a note: the status bar is emptied.
    QCOMPARE(PurposeText(entries, QStringLiteral("leer@tarnpost.example")), QString());
    QCOMPARE(PurposeText(entries, QStringLiteral("andere@tarnpost.example")),
             QStringLiteral("(Für andere@tarnpost.example wurde kein Verwendungszweck angegeben)"));
}

void TestAddresses::purposeStoredInPlaceAndCleaned()
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings(backend, random);
    StorePurpose(settings, QStringLiteral("a@x.example"), QStringLiteral("eins"));
    StorePurpose(settings, QStringLiteral("b@x.example"), QStringLiteral("zwei"));
    // The same address in other letter case replaces the first entry. Each CR LF pair and the TAB
    // become one blank each, as the expected "Forum  Anmeldung neu" shows, so the note cannot
    // break the CR- and TAB-separated storage.
    StorePurpose(settings, QStringLiteral("A@X.example"), QStringLiteral("Forum\r\n\r\nAnmeldung\tneu"));
    const QStringList entries = LoadPurposes(settings);
    // The entry keeps its place and takes the address as written the last time.
    QCOMPARE(entries,
             QStringList({QStringLiteral("A@X.example\tForum  Anmeldung neu"), QStringLiteral("b@x.example\tzwei")}));
}

void TestAddresses::purposeWriteFailureIsAnswered()
{
    FullDiskBackend backend;
    ScriptedRandom random;
    SettingsStore settings(backend, random);
    QVERIFY(!StorePurpose(settings, QStringLiteral("a@x.example"), QStringLiteral("eins")));
    // Only checks that the message names the address; its wording is left open.
    QVERIFY(PurposeNotStoredText(QStringLiteral("a@x.example")).contains(QStringLiteral("a@x.example")));
}

void TestAddresses::purposeNotesFollowTheStore()
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings(backend, random);
    PurposeNotes notes(settings);
    QVERIFY(notes.PurposeText(QStringLiteral("a@x.example")).startsWith(QStringLiteral("(Für ")));
    StorePurpose(settings, QStringLiteral("a@x.example"), QStringLiteral("neu"));
    // A note stored through StorePurpose after PurposeNotes was made is seen by it without
    // reloading.
    QCOMPARE(notes.PurposeText(QStringLiteral("a@x.example")), QStringLiteral("neu"));
}

void TestAddresses::modelSortsOnceAndKeepsSelection()
{
    AddressListModel model(false);
    const QString payload = QStringLiteral("d;01.02.05\nc;\nB;15.01.04\n\na;01.12.05\nc2;x\n");
    // The empty line adds no row. The first order ignores letter case, so "B" sits between "a" and
    // "c".
    model.Fill(ParseAddressList(payload));
    QCOMPARE(ModelAddresses(model), QStringList({"a", "B", "c", "c2", "d"}));
    // Row 3 is "c2", whose expiry text is "x".
    QCOMPARE(model.Expiry(3), QStringLiteral("(kein)")); // one character is no date

    // A row held by a view (persistent index) follows its row through a re-sort.
    QPersistentModelIndex held(model.index(1, 0)); // "B"
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    model.SetSort(1, Qt::AscendingOrder);
    // One layoutChanged per SetSort, which lets persistent indexes follow their rows.
    QCOMPARE(layouts.count(), 1);
    // Column 1 sorts by its text: "(kein)" comes before digits, then "01.02.05", "01.12.05" and
    // "15.01.04" in character order, so B ends last.
    QCOMPARE(ModelAddresses(model), QStringList({"c", "c2", "d", "a", "B"}));
    QCOMPARE(held.row(), 4);
    QCOMPARE(held.data().toString(), QStringLiteral("B"));
    // Equal texts keep the payload order, also reversed.
    model.SetSort(1, Qt::DescendingOrder);
    QCOMPARE(ModelAddresses(model), QStringList({"B", "a", "d", "c", "c2"}));
}

void TestAddresses::modelCheckBoxes()
{
    AddressListModel model(true);
    model.Fill({{"a", "(kein)"}, {"b", "(kein)"}});
    // Only column 0 carries a check box.
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.IsChecked(1));
    model.SetSort(0, Qt::DescendingOrder);
    QVERIFY(model.IsChecked(0)); // the tick moves with its row
    model.Fill({{"a", "(kein)"}});
    // After a new Fill, row 0 starts unticked.
    QVERIFY(!model.IsChecked(0));
}

// A user without a language setting ("C"): letter case still does not count.
void TestAddresses::modelIgnoresCaseUnderTheCLocale()
{
    // The C locale is the default only while the model is constructed; German is restored before
    // Fill.
    QLocale::setDefault(QLocale::c());
    AddressListModel model(false);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    model.Fill({{"Shop", ""}, {"erika", ""}, {"Verein", ""}, {"forum", ""}});
    // Sorted as if all were lower case: by plain code-point order "Shop" and "Verein" would come
    // before the lower-case names.
    QCOMPARE(ModelAddresses(model), QStringList({"erika", "forum", "Shop", "Verein"}));
}

QTEST_MAIN(TestAddresses)
#include "test_addresses.moc"
