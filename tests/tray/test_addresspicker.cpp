// The address picker: its rows (menu order and captions, expiry date and note beside each), the keys that
// find, move, copy and close, the double click, "Öffnen", and that the rows are made again only when the
// cached texts changed.
#include "addresses/addressfiltermodel.h"
#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "fakes.h"
#include "settings/settingsstore.h"
#include "tray/addresspicker.h"
#include "tray/addresspickermodel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// A list reply as the service sends it: address and expiry date per line.
const QString kPayload = QStringLiteral("beta@b.example;01.02.27\n"
                                        "alpha@a.example;(kein)\n"
                                        "Gamma@g.example;05.06.27\n"
                                        "strasse@s.example;\n"
                                        "delta@d.example;\n");

// Members are built in the order they are declared, so each one is ready before a later member
// needs it: the store takes the backend and the random source, the cache takes the store, and the
// picker takes the store, the cache and the clipboard. Moving a line would hand a member one that
// is not built yet.
struct PickerFixture
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    FakeClipboard clipboard;
    MenuCache cache{settings};
    AddressPicker picker{settings, cache, clipboard};

    explicit PickerFixture(const QString& payload = kPayload)
    {
        // The default payload gives five addresses. Only delta and beta get a note, so row 3
        // (delta) has one and row 0 (gamma) has none.
        StoreMenuCache(settings, payload);
        StorePurpose(settings, QStringLiteral("delta@d.example"), QStringLiteral("Fußballverein"));
        StorePurpose(settings, QStringLiteral("beta@b.example"), QStringLiteral("Gärtnerei"));
    }
    // Typed character by character, umlauts and "ß" as a keyboard layout sends them.
    void Type(const QString& text)
    {
        // Each QChar goes out as its own key event with no key code, only the text. A decomposed
        // "a" plus combining diaeresis therefore arrives as two events, just as a dead-key layout
        // would send them.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, picker.SearchBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Reads the address column of the model the list view shows. That model is the filtered one,
    // so this returns only the rows the typed search lets through, in shown order.
    QStringList ShownAddresses() const
    {
        QStringList shown;
        const QAbstractItemModel* model = picker.List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, AddressPickerModel::AddressColumn).data().toString());
        return shown;
    }
    void Open()
    {
        picker.Open();
        // Waiting for activation lets the focus checks and key clicks that follow reach the
        // picker, not a window that has not been shown yet.
        QVERIFY(QTest::qWaitForWindowActive(&picker));
    }
};

} // namespace

class TestAddressPicker : public QObject
{
    Q_OBJECT
private slots:
    void rowsBesideEachAddress();
    void datesAndNotesFoundByAddress_data();
    void datesAndNotesFoundByAddress();
    void keys_data();
    void keys();
    void doubleClickCopies();
    void openShowsTheMainWindow();
    void reopenStartsAfresh();
    void rowsMadeAgainOnlyWhenTheCacheChanged();
    void emptyCache();
};

void TestAddressPicker::rowsBesideEachAddress()
{
    PickerFixture f;
    f.Open();
    // The menu order puts gamma, alpha, beta, delta and strasse at rows 0 to 4.
    QCOMPARE(f.picker.windowTitle(), QStringLiteral("Adresse wählen"));
    // The menu's order (character codes: the capital G first) and captions (lower case).
    QCOMPARE(f.ShownAddresses(), (QStringList{"gamma@g.example", "alpha@a.example", "beta@b.example", "delta@d.example",
                                              "strasse@s.example"}));
    const AddressPickerModel& rows = f.picker.Rows();
    QCOMPARE(rows.Expiry(0), QStringLiteral("05.06.27"));
    // Alpha's "(kein)" date in the payload comes out as no date at all.
    QCOMPARE(rows.Expiry(1), QString());
    QCOMPARE(rows.Expiry(2), QStringLiteral("01.02.27"));
    QCOMPARE(rows.Note(3), QStringLiteral("Fußballverein"));
    QCOMPARE(rows.Note(0), QString());
    // The label reads "shown von total": with no search, 5 of 5.
    QCOMPARE(f.picker.CountLabel()->text(), QStringLiteral("5 von 5 Adressen"));
    QVERIFY(f.picker.SearchBox()->hasFocus());
    QCOMPARE(f.picker.CurrentAddress(), QStringLiteral("gamma@g.example"));
}

// The stored dates and notes as the reminders and the lists read them: letter case ignored, the later date
// and the first note of an address counting.
void TestAddressPicker::datesAndNotesFoundByAddress_data()
{
    QTest::addColumn<QString>("address"); // as the cache holds it
    QTest::addColumn<QString>("dates");   // the stored lines "address;date"
    QTest::addColumn<QString>("notes");   // the stored entries "address TAB note", joined by CR
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("note");

    QTest::newRow("capitals in the stored texts") << "Gamma@g.example"
                                                  << "GAMMA@G.example;05.06.27"
                                                  << "gamma@G.EXAMPLE\tGärten"
                                                  << "05.06.27"
                                                  << "Gärten";
    QTest::newRow("umlaut in the address") << "müller@x.example"
                                           << "MÜLLER@x.example;04.04.27"
                                           << "Müller@X.example\tPost"
                                           << "04.04.27"
                                           << "Post";
    // Of 01.01.27 and 02.02.27 the later one wins. Neither "(kein)" nor 31.02.27, which is no
    // calendar day, counts, so the result is 02.02.27 and not the last line.
    QTest::newRow("later date counts, a line without a date does not")
        << "a@x.example"
        << "a@x.example;01.01.27\na@x.example;02.02.27\na@x.example;(kein)\na@x.example;31.02.27"
        << ""
        << "02.02.27"
        << "";
    // Empty lines are skipped, blanks around the date are cut, and the text after a second ";" is
    // ignored.
    QTest::newRow("blanks around the date, empty lines") << "a@x.example"
                                                         << "\n\na@x.example; 03.03.27 ;x\n"
                                                         << ""
                                                         << "03.03.27"
                                                         << "";
    // Entries are split at CR and a note ends at the next tab, so "Erster\tRest" gives "Erster".
    // It comes before "Zweiter", so it counts. The last entry has no tab and brings no note.
    QTest::newRow("first note counts, a note ends at a tab")
        << "a@x.example"
        << ""
        << "b@x.example\tAndere\rA@x.example\tErster\tRest\ra@x.example\tZweiter\ra@x.example"
        << ""
        << "Erster";
    QTest::newRow("another address's date and note") << "a@x.example"
                                                     << "aa@x.example;01.01.27"
                                                     << "a@x.example.de\tNein"
                                                     << ""
                                                     << "";
}

void TestAddressPicker::datesAndNotesFoundByAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, dates);
    QFETCH(QString, notes);
    QFETCH(QString, expiry);
    QFETCH(QString, note);
    // The cache line has an empty date, so any expiry shown can only come from the stored
    // ExpiryDates text.
    PickerFixture f(address + QStringLiteral(";\n"));
    // These overwrite the dates and notes the constructor stored. The fixture's notes are for
    // other addresses anyway.
    f.settings.SavePlainSetting(SettingKey::ExpiryDates, dates);
    f.settings.SavePlainSetting(SettingKey::PurposeNotes, notes);
    f.Open();
    const AddressPickerModel& rows = f.picker.Rows();
    QCOMPARE(rows.RowCount(), 1);
    // The row holds the address in lower case, as the menu captions do.
    QCOMPARE(rows.Address(0), address.toLower());
    QCOMPARE(rows.Expiry(0), expiry);
    QCOMPARE(rows.Note(0), note);
    const QAbstractItemModel* shown = f.picker.List()->model();
    QCOMPARE(shown->index(0, AddressPickerModel::ExpiryColumn).data().toString(), expiry);
    QCOMPARE(shown->index(0, AddressPickerModel::NoteColumn).data().toString(), note);
}

void TestAddressPicker::keys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("copied"); // empty: nothing copied
    QTest::addColumn<bool>("stillOpen");

    const int enter = Qt::Key_Return;
    QTest::newRow("three letters and Enter") << "bet" << QList<int>{enter} << "beta@b.example" << false;
    // Return and the keypad's Enter are both taken as copy.
    QTest::newRow("keypad Enter") << "bet" << QList<int>{Qt::Key_Enter} << "beta@b.example" << false;
    QTest::newRow("letter case ignored") << "GAM" << QList<int>{enter} << "gamma@g.example" << false;
    // "fussball" only occurs in delta's note "Fußballverein", so the search looks at notes and
    // takes ß and ss as equal.
    QTest::newRow("note found, ss finds ß") << "fussball" << QList<int>{enter} << "delta@d.example" << false;
    // Typed decomposed: "a" and the combining diaeresis.
    QTest::newRow("decomposed finds composed")
        << QStringLiteral("ga\u0308rtner") << QList<int>{enter} << "beta@b.example" << false;
    QTest::newRow("ß finds ss") << "straße" << QList<int>{enter} << "strasse@s.example" << false;
    // The first row is gamma, so one Down lands on alpha (row 1).
    QTest::newRow("Down, Enter") << "" << QList<int>{Qt::Key_Down, enter} << "alpha@a.example" << false;
    QTest::newRow("Down, Down, Up, Enter")
        << "" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, enter} << "alpha@a.example" << false;
    // With five rows, Page Down stops on the last one, strasse.
    QTest::newRow("Page Down goes to the last row of a short list")
        << "" << QList<int>{Qt::Key_PageDown, enter} << "strasse@s.example" << false;
    QTest::newRow("Page Up goes back to the first")
        << "" << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp, enter} << "gamma@g.example" << false;
    // ".example" matches all five rows. Two Downs from gamma therefore reach beta, as they would
    // with no search.
    QTest::newRow("Down within the found rows")
        << ".example" << QList<int>{Qt::Key_Down, Qt::Key_Down, enter} << "beta@b.example" << false;
    QTest::newRow("Escape closes, copies nothing") << "bet" << QList<int>{Qt::Key_Escape} << "" << false;
    // No row matches, so Enter has nothing to copy and the picker stays open, showing "0 von 5".
    QTest::newRow("nothing found: Enter does nothing") << "xyz" << QList<int>{enter} << "" << true;
}

void TestAddressPicker::keys()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, copied);
    QFETCH(bool, stillOpen);
    PickerFixture f;
    QSignalSpy chosen(&f.picker, &AddressPicker::AddressChosen);
    f.Open();
    f.Type(typed);
    for (const int key : keys)
        QTest::keyClick(f.picker.SearchBox(), Qt::Key(key));
    QCOMPARE(f.clipboard.content, copied);
    // A copy is expected to clear the fake clipboard exactly once. Escape, or Enter with nothing
    // found, must not touch it.
    QCOMPARE(f.clipboard.clears, copied.isEmpty() ? 0 : 1);
    QCOMPARE(chosen.count(), copied.isEmpty() ? 0 : 1);
    QCOMPARE(f.picker.isVisible(), stillOpen);
    if (stillOpen)
        QCOMPARE(f.picker.CountLabel()->text(), QStringLiteral("0 von 5 Adressen"));
}

void TestAddressPicker::doubleClickCopies()
{
    PickerFixture f;
    f.Open();
    QTableView* list = f.picker.List();
    // Row 2 in menu order is beta.
    const QRect row = list->visualRect(list->model()->index(2, 0));
    // A double click arrives after the press and release of its first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // The first click only selects the row and copies nothing; the copy and the closing come with
    // the double click.
    QCOMPARE(f.clipboard.clears, 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(f.clipboard.content, QStringLiteral("beta@b.example"));
    QVERIFY(!f.picker.isVisible());
}

void TestAddressPicker::openShowsTheMainWindow()
{
    PickerFixture f;
    QSignalSpy open(&f.picker, &AddressPicker::OpenRequested);
    f.Open();
    QCOMPARE(f.picker.OpenButton()->text(), QStringLiteral("&Öffnen"));
    // "Öffnen" sends OpenRequested and closes the picker without copying anything.
    f.picker.OpenButton()->click();
    QCOMPARE(open.count(), 1);
    QVERIFY(!f.picker.isVisible());
    QCOMPARE(f.clipboard.clears, 0);
}

void TestAddressPicker::reopenStartsAfresh()
{
    PickerFixture f;
    f.Open();
    // "del" leaves only delta. The checks after reopening show that neither the search text, the
    // filter, the current row nor the focus carries over.
    f.Type(QStringLiteral("del"));
    QCOMPARE(f.ShownAddresses(), QStringList{"delta@d.example"});
    QTest::keyClick(f.picker.SearchBox(), Qt::Key_Escape);
    f.Open();
    QCOMPARE(f.picker.SearchBox()->text(), QString());
    QCOMPARE(f.ShownAddresses().size(), 5);
    QCOMPARE(f.picker.CurrentAddress(), QStringLiteral("gamma@g.example"));
    QCOMPARE(f.picker.focusWidget(), f.picker.SearchBox());
}

void TestAddressPicker::rowsMadeAgainOnlyWhenTheCacheChanged()
{
    PickerFixture f;
    AddressPickerModel& rows = f.picker.Rows();
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    // The first Refresh loads the stored texts and resets the model, so it returns true. The
    // second finds nothing new and returns false, so one reset is counted before any Open.
    QVERIFY(rows.Refresh());
    QVERIFY(!rows.Refresh());
    f.Open(); // unchanged: no new rows
    QCOMPARE(resets.count(), 1);

    // A new list, a new note and new dates each count.
    StoreMenuCache(f.settings, QStringLiteral("neu@n.example;02.03.28\n"));
    // A new stored list makes Open rebuild the rows: a second reset, with the new address and its
    // date.
    f.Open();
    QCOMPARE(resets.count(), 2);
    QCOMPARE(f.ShownAddresses(), QStringList{"neu@n.example"});
    QCOMPARE(rows.Expiry(0), QStringLiteral("02.03.28"));
    StorePurpose(f.settings, QStringLiteral("neu@n.example"), QStringLiteral("Newsletter"));
    // A new note alone, with the same list, is also a change and gives a third reset.
    f.Open();
    QCOMPARE(resets.count(), 3);
    QCOMPARE(rows.Note(0), QStringLiteral("Newsletter"));
    // The new note is found by the filter too.
    f.Type(QStringLiteral("newsl"));
    QCOMPARE(f.ShownAddresses(), QStringList{"neu@n.example"});
}

// Members are built here by hand and no cache is ever stored, so the picker opens on no stored
// list at all.
void TestAddressPicker::emptyCache()
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    FakeClipboard clipboard;
    MenuCache cache{settings};
    AddressPicker picker{settings, cache, clipboard};
    picker.Open();
    QCOMPARE(picker.List()->model()->rowCount(), 0);
    QCOMPARE(picker.CountLabel()->text(), QStringLiteral("0 von 0 Adressen"));
    // With no rows, Return copies nothing and leaves the picker open.
    QTest::keyClick(picker.SearchBox(), Qt::Key_Return);
    QCOMPARE(clipboard.clears, 0);
    QVERIFY(picker.isVisible());
}

QTEST_MAIN(TestAddressPicker)
#include "test_addresspicker.moc"
