// Find as you type: the match rule, and the filter between the list model and its view (ticks and the model's
// order kept, notes read anew with each fill, counts, ticked rows that the filter hides).
#include "addresses/addressfilter.h"
#include "addresses/addressfiltermodel.h"
#include "addresses/addresslistmodel.h"
#include "addresses/purposestore.h"
#include "fakes.h"
#include "settings/settingsstore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Settings with purpose notes as the purpose store keeps them.
struct NotesFixture
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    AddressListModel model{true};
    AddressFilterModel filter{settings};

    explicit NotesFixture(const QStringList& entries)
    {
        // Each entry is an address, a tab and the note; the entries are joined by a carriage
        // return into one plain setting.
        settings.SavePlainSetting(SettingKey::PurposeNotes, entries.join(QChar(13)));
        filter.setSourceModel(&model);
    }

    // Reads the addresses through the filter's own indexes, so the list is what a view on the
    // filter would show, in its order.
    QStringList Visible() const
    {
        QStringList out;
        for (int row = 0; row < filter.rowCount(); ++row)
            out.append(filter.index(row, 0).data(AddressListModel::AddressRole).toString());
        return out;
    }
    // Searches the source model, not the filter, so the row it returns is what SetChecked,
    // IsChecked, RemoveRow and IsShown take; -1 when the address is not in the model.
    int RowOf(const QString& address) const
    {
        for (int row = 0; row < model.RowCount(); ++row) {
            if (model.Address(row) == address)
                return row;
        }
        return -1;
    }
};

// Given out of order on purpose: emil comes first here, yet the first test finds anna first, so
// the model orders the rows itself after a fill.
const QList<AddressRow> kRows = {{"emil@tarnpost.example", "(kein)"},
                                 {"anna@tarnpost.example", "01.02.25"},
                                 {"cora@tarnpost.example", "15.03.25"},
                                 {"bert@tarnpost.example", "(kein)"},
                                 {"dora@tarnpost.example", "(kein)"}};
// The first entry of an address counts, in any letter case, as when a row is clicked.
const QStringList kNotes = {"ANNA@tarnpost.example\tForum Müllabfuhr", "cora@tarnpost.example\tZeitung",
                            "emil@tarnpost.example\tForum", "anna@tarnpost.example\tspäter überschrieben"};

} // namespace

class TestAddressFilter : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot builds a table that QtTest runs the slot of the same name against, once per
    // row.
    void matchRule_data();
    void matchRule();
    void countText_data();
    void countText();
    void hiddenMarkedQuestion_data();
    void hiddenMarkedQuestion();

    void filterKeepsTicksAndTheModelsOrder();
    void notesAreReadAgainWithEachFill();
    void countFollowsFillsAndRemovals();
    void ticksHiddenAreCounted();
    void modelContractHoldsThroughEveryChange();
};

void TestAddressFilter::matchRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    // One address for most rows, so that only the note and the typed text change from row to row.
    const QString a = QStringLiteral("Max.Muster@tarnpost.example");
    QTest::newRow("address part") << a << ""
                                  << "muster@" << true;
    QTest::newRow("address, other case") << a << ""
                                         << "MAX.MUSTER" << true;
    QTest::newRow("note part") << a << "Anmeldung im Forum"
                               << "forum" << true;
    QTest::newRow("umlaut, other case") << a << "Ärger mit dem Händler"
                                        << "äRGER" << true;
    // The typed text is u followed by a combining diaeresis; it must match the precomposed ü of
    // the note.
    QTest::newRow("umlaut typed decomposed") << a << "Müllabfuhr" << QString::fromUtf8("mu\xcc\x88ll") << true;
    QTest::newRow("umlaut stored decomposed") << a << QString::fromUtf8("Mu\xcc\x88llabfuhr") << "MÜLL" << true;
    QTest::newRow("sharp s and ss") << a << "Hauptstraße"
                                    << "STRASSE" << true;
    // The capital sharp s in the note matches the lowercase ß typed.
    QTest::newRow("capital sharp s") << a << QStringLiteral("GRO\u1E9EE") << "große" << true;
    // Folding keeps the umlaut: ü never turns into u, so "mull" finds nothing.
    QTest::newRow("umlaut is not its base letter") << a << "Müllabfuhr"
                                                   << "mull" << false;
    QTest::newRow("no match") << a << "Zeitung"
                              << "forum" << false;
    QTest::newRow("empty text keeps every row") << a << ""
                                                << "" << true;
    QTest::newRow("blanks only keep every row") << a << ""
                                                << "   " << true;
    QTest::newRow("blanks around are ignored") << a << "Forum"
                                               << " forum " << true;
    // Address and note are searched one by one, so text that runs from the end of the address into
    // the note does not match.
    QTest::newRow("not across address and note") << "abc@x.example"
                                                 << "def"
                                                 << "exampledef" << false;
    // The line feed in the note counts as a blank, so two words with one space between them still
    // match.
    QTest::newRow("line break in a note is a blank") << a << "Forum\nAnmeldung"
                                                     << "forum anmeldung" << true;
}

void TestAddressFilter::matchRule()
{
    QFETCH(QString, address);
    QFETCH(QString, note);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // First the plain rule, with the note exactly as in the table.
    QCOMPARE(MatchesAddressFilter(address, note, typed), matches);

    // The list filter, with its folded rows, gives the rule's answer for the row between two others, for the
    // note as the settings keep it (in Windows-1252: a decomposed umlaut does not survive).
    NotesFixture f({address + QChar(9) + note});
    // The note is read back through the purpose store, the way the filter reads it, rather than
    // taken from the table.
    const QString stored = PurposeText(LoadPurposes(f.settings), address);
    // The two neighbours have no notes, so they can match only by their address.
    f.model.Fill({{"erste@x.example", "(kein)"}, {address, "(kein)"}, {"letzte@x.example", "(kein)"}});
    f.filter.SetText(typed);
    QCOMPARE(f.filter.IsShown(f.RowOf(address)), MatchesAddressFilter(address, stored, typed));
    // The table's expectation holds only where the note came back unchanged; for the stored
    // decomposed umlaut only the rule applied to the stored text is checked.
    if (stored == note)
        QCOMPARE(f.filter.IsShown(f.RowOf(address)), matches);
    // Empty or blank typed text shows every row, so the neighbour is then expected in view
    // whatever the rule says.
    const bool everything = typed.trimmed().isEmpty();
    QCOMPARE(f.filter.IsShown(f.RowOf("erste@x.example")),
             everything || MatchesAddressFilter("erste@x.example", "", typed));
}

void TestAddressFilter::countText_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << 0 << "0 von 0 Adressen";
    // The word follows the total, not the shown count: "0 von 1 Adresse" is singular too.
    QTest::newRow("one") << 1 << 1 << "1 von 1 Adresse";
    QTest::newRow("none of one") << 0 << 1 << "0 von 1 Adresse";
    QTest::newRow("many") << 12 << 32767 << "12 von 32767 Adressen";
}

void TestAddressFilter::countText()
{
    QFETCH(int, visible);
    QFETCH(int, total);
    QFETCH(QString, text);
    QCOMPARE(FilterCountText(visible, total), text);
}

void TestAddressFilter::hiddenMarkedQuestion_data()
{
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QString>("question");
    // An empty question means there is nothing to ask; it comes whenever no marked row is hidden.
    QTest::newRow("nothing hidden: no question") << 3 << 0 << "";
    QTest::newRow("nothing marked") << 0 << 0 << "";
    // Four wordings follow the counts: one of one, one of several, some of several, and all of
    // several.
    QTest::newRow("the only one") << 1 << 1
                                  << "Die markierte Adresse ist durch den Suchfilter ausgeblendet.\n"
                                     "Soll sie trotzdem gelöscht werden?";
    QTest::newRow("one of several") << 3 << 1
                                    << "Eine der 3 markierten Adressen ist durch den Suchfilter ausgeblendet.\n"
                                       "Sollen alle 3 markierten Adressen gelöscht werden?";
    QTest::newRow("some of several") << 5 << 2
                                     << "2 der 5 markierten Adressen sind durch den Suchfilter ausgeblendet.\n"
                                        "Sollen alle 5 markierten Adressen gelöscht werden?";
    QTest::newRow("all of several") << 2 << 2
                                    << "Alle 2 markierten Adressen sind durch den Suchfilter ausgeblendet.\n"
                                       "Sollen sie trotzdem gelöscht werden?";
}

void TestAddressFilter::hiddenMarkedQuestion()
{
    QFETCH(int, marked);
    QFETCH(int, hidden);
    QFETCH(QString, question);
    QCOMPARE(HiddenMarkedQuestion({marked, hidden}), question);
}

// Rows are only left out of the view: a tick on a hidden row stays, and sorting while filtered keeps the
// filter and follows the model's order.
void TestAddressFilter::filterKeepsTicksAndTheModelsOrder()
{
    NotesFixture f(kNotes);
    f.model.Fill(kRows);
    // With no text typed anna comes first, although emil was filled first.
    QCOMPARE(f.Visible().first(), QStringLiteral("anna@tarnpost.example"));
    f.model.SetChecked(f.RowOf("anna@tarnpost.example"), true);

    // "forum" matches anna through "Forum Müllabfuhr" (the first entry for her address, in upper
    // case) and emil through "Forum".
    f.filter.SetText(QStringLiteral("forum"));
    QCOMPARE(f.Visible(), (QStringList{"anna@tarnpost.example", "emil@tarnpost.example"}));
    // "ora@" matches cora and dora by their address alone; anna is now hidden, and her tick is
    // checked while she is out of view.
    f.filter.SetText(QStringLiteral("ora@"));
    QCOMPARE(f.Visible(), (QStringList{"cora@tarnpost.example", "dora@tarnpost.example"}));
    QVERIFY(f.model.IsChecked(f.RowOf("anna@tarnpost.example")));

    // Sorting while filtered reverses the shown rows but keeps the same two rows in view.
    f.model.SetSort(0, Qt::DescendingOrder);
    QCOMPARE(f.Visible(), (QStringList{"dora@tarnpost.example", "cora@tarnpost.example"}));
    f.filter.SetText(QString());
    // Once the text is cleared, descending order puts emil first, and all five rows are counted as
    // shown.
    QCOMPARE(f.Visible().first(), QStringLiteral("emil@tarnpost.example"));
    QCOMPARE(f.filter.VisibleCount(), 5);
    QVERIFY(f.model.IsChecked(f.RowOf("anna@tarnpost.example")));
}

// A note stored meanwhile (an address created on the page "Neu") is found after the next fill.
void TestAddressFilter::notesAreReadAgainWithEachFill()
{
    NotesFixture f(kNotes);
    f.model.Fill(kRows);
    f.filter.SetText(QStringLiteral("zeitung"));
    QCOMPARE(f.Visible(), QStringList{"cora@tarnpost.example"});

    // The note goes into the same settings the filter reads, but it only shows in the filter after
    // the next Fill.
    QVERIFY(StorePurpose(f.settings, QStringLiteral("neu@tarnpost.example"), QStringLiteral("Zeitung am Sonntag")));
    QList<AddressRow> more = kRows;
    more.append(AddressRow{"neu@tarnpost.example", "(kein)"});
    f.model.Fill(more);
    // "Zeitung am Sonntag" matches "zeitung", so the new row joins cora.
    QCOMPARE(f.Visible(), (QStringList{"cora@tarnpost.example", "neu@tarnpost.example"}));
    // The total counts every row of the model, six after the new one.
    QCOMPARE(f.filter.CountText(), QStringLiteral("2 von 6 Adressen"));
}

// The count changes with fills and with rows taken out, also when the row taken out is hidden.
void TestAddressFilter::countFollowsFillsAndRemovals()
{
    NotesFixture f(kNotes);
    // The spy is made before the fill, so it records every emission from then on.
    QSignalSpy counts(&f.filter, &AddressFilterModel::CountChanged);
    f.model.Fill(kRows);
    f.filter.SetText(QStringLiteral("forum"));
    QCOMPARE(f.filter.CountText(), QStringLiteral("2 von 5 Adressen"));
    // Cleared, so that only emissions caused by the removal are counted.
    counts.clear();
    // bert has no note and no "forum" in his address, so he is hidden: only the total changes, and
    // CountChanged must still be emitted.
    f.model.RemoveRow(f.RowOf("bert@tarnpost.example"));
    QVERIFY(!counts.isEmpty());
    QCOMPARE(f.filter.CountText(), QStringLiteral("2 von 4 Adressen"));
    // Clear leaves 0 of 0, with the search text still set.
    f.model.Clear();
    QCOMPARE(f.filter.CountText(), QStringLiteral("0 von 0 Adressen"));
}

void TestAddressFilter::ticksHiddenAreCounted()
{
    NotesFixture f(kNotes);
    f.model.Fill(kRows);
    for (const char* address : {"anna@tarnpost.example", "bert@tarnpost.example", "cora@tarnpost.example"})
        f.model.SetChecked(f.RowOf(address), true);
    // With no text typed nothing is hidden, whatever is ticked.
    QCOMPARE(CountMarkedRows(f.model, &f.filter).hidden, 0);
    f.filter.SetText(QStringLiteral("forum"));
    const MarkedRows rows = CountMarkedRows(f.model, &f.filter);
    QCOMPARE(rows.marked, 3);
    // Of the three ticked rows only anna matches "forum"; bert (no note) and cora (note "Zeitung")
    // are hidden, so 2 of 3.
    QCOMPARE(rows.hidden, 2);
    // With no filter, no marked row counts as hidden.
    QCOMPARE(CountMarkedRows(f.model, nullptr).hidden, 0);
}

// Qt's model tester watches the filter through fills, searches, sorts, appended and removed rows (shown
// and hidden) and ticks; the rows shown must always be exactly the matching rows in the model's order.
void TestAddressFilter::modelContractHoldsThroughEveryChange()
{
    NotesFixture f(kNotes);
    // The tester checks the model's invariants after every signal the filter emits and fails the
    // running test through QtTest.
    QAbstractItemModelTester tester(&f.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QPersistentModelIndex kept;
    // Rebuilds the expected rows on each call from the model and the notes stored at that moment,
    // so it also follows notes changed in between.
    const auto expectMatching = [&](const char* step) {
        QStringList expected;
        // Notes are looked up by the case-folded address, the key PurposeNoteMap gives them.
        const QHash<QString, QString> notes = PurposeNoteMap(LoadPurposes(f.settings));
        for (int row = 0; row < f.model.RowCount(); ++row) {
            const QString address = f.model.Address(row);
            if (MatchesAddressFilter(address, notes.value(address.toCaseFolded()), f.filter.Text()))
                expected.append(address);
        }
        // The step name in the message tells which change left the view out of line with the
        // model.
        if (f.Visible() != expected)
            QFAIL(qPrintable(
                QStringLiteral("%1: shown %2, expected %3").arg(step, f.Visible().join(u' '), expected.join(u' '))));
    };
    f.model.Fill(kRows);
    f.filter.SetText(QStringLiteral("a"));
    expectMatching("search");
    // Every kRows address contains an "a" in "tarnpost", so all five are shown and row 1 exists;
    // the persistent index must still point at the same address after the sort.
    kept = QPersistentModelIndex(f.filter.index(1, 0));
    const QString keptAddress = kept.data(AddressListModel::AddressRole).toString();
    f.model.SetSort(0, Qt::DescendingOrder);
    expectMatching("sort");
    QCOMPARE(kept.data(AddressListModel::AddressRole).toString(), keptAddress);
    // Under "a" both new rows are shown; under the later "or" anton is hidden and zorro is shown.
    f.model.AppendRow(QStringLiteral("anton@tarnpost.example"), QStringLiteral("(kein)"));
    f.model.AppendRow(QStringLiteral("zorro@tarnpost.example"), QStringLiteral("(kein)"));
    expectMatching("append");
    f.model.SetChecked(f.RowOf("dora@tarnpost.example"), true);
    f.model.SetChecked(f.RowOf("bert@tarnpost.example"), true);
    // "or" matches cora, dora and zorro by address and anna and emil by their "Forum" notes; bert
    // is hidden while ticked.
    f.filter.SetText(QStringLiteral("or"));
    expectMatching("narrower search");
    f.model.RemoveRow(f.RowOf("anton@tarnpost.example")); // hidden
    f.model.RemoveRow(f.RowOf("dora@tarnpost.example"));  // shown
    expectMatching("remove");
    // bert's tick survives the removal of other rows, one hidden and one shown, while bert himself
    // is hidden.
    QVERIFY(f.model.IsChecked(f.RowOf("bert@tarnpost.example")));
    f.filter.SetText(QString());
    expectMatching("no search");
    // With sorting off the expected list still follows whatever order the model now has, so the
    // appended row is checked in the model's own position.
    f.model.SetSortingOn(false);
    f.model.AppendRow(QStringLiteral("aaa@tarnpost.example"), QStringLiteral("(kein)"));
    // "tarnpost" is in every address, so every row must be shown.
    f.filter.SetText(QStringLiteral("tarnpost"));
    expectMatching("unsorted append");
    f.model.Clear();
    // After Clear the expected list is empty and the view must be empty too.
    expectMatching("clear");
}

// Runs the tests with a core application only, no window system.
QTEST_GUILESS_MAIN(TestAddressFilter)
#include "test_addressfilter.moc"
