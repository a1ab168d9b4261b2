// The address list view (sorting as text, header clicks, check boxes) and the month calendar with its
// "no day selected" state.
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

using Rows = QList<QPair<QString, QString>>;

// Turns sorting off while clearing and adding, so rows go in as given. Turning it back on then
// sorts the whole list once under the current sort key and order.
void Fill(AddressListView& list, const Rows& rows)
{
    list.SetSortingOn(false);
    list.ClearRows();
    for (const auto& row : rows)
        list.AddRow(row.first, row.second);
    list.SetSortingOn(true);
}

// Reads the address column from top to bottom in display order, so comparisons see the order after
// sorting.
QStringList Addresses(const AddressListView& list)
{
    QStringList out;
    for (int i = 0; i < list.RowCount(); ++i)
        out.append(list.Address(i));
    return out;
}

QStringList Expiries(const AddressListView& list)
{
    QStringList out;
    for (int i = 0; i < list.RowCount(); ++i)
        out.append(list.Expiry(i));
    return out;
}

// Clicks the middle of a header section with a real mouse event, so the click goes through the
// header view instead of calling HeaderClicked directly.
void ClickHeader(AddressListView& list, int column)
{
    QHeaderView* header = list.header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestAddressWidgets : public QObject
{
    Q_OBJECT
private slots:
    // A German user: the lists compare under the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void sortsAsText_data();
    void sortsAsText();
    void headerClicksFollowTheLastClickedColumn_data();
    void headerClicksFollowTheLastClickedColumn();
    void listsSharingTheLastColumnReverseEachOther();
    void realHeaderClicksSort();
    void rowsKeepTheirOrderWhileSortingIsOff();
    void checkBoxesOnlyWhereAsked();
    void selectingARowIsNoClick();

    // Calendar cases: a month calendar can show a month with no day selected.
    void calendarKnowsNoDaySelected();
    void clickOnTheStoredDateSelectsIt();
};

void TestAddressWidgets::sortsAsText_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("ascending");
    // Rows compare under the German locale set in initTestCase, so letter case is ignored and an
    // umlaut sorts beside its base letter.
    QTest::newRow("letter case does not count") << Rows{{"beta", ""}, {"Alpha2", ""}, {"alpha1", ""}, {"Charlie", ""}}
                                                << QStringList{"alpha1", "Alpha2", "beta", "Charlie"};
    QTest::newRow("umlaut beside its letter")
        << Rows{{"zeta@x.example", ""}, {"Ärger@x.example", ""}, {"apfel@x.example", ""}}
        << QStringList{"apfel@x.example", "Ärger@x.example", "zeta@x.example"};
    // Comparison is by text, not by number: "10a" comes before "9a" because "1" sorts before "9".
    QTest::newRow("digits before letters") << Rows{{"b", ""}, {"9a", ""}, {"10a", ""}} << QStringList{"10a", "9a", "b"};
}

void TestAddressWidgets::sortsAsText()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, ascending);
    AddressListView list(false);
    Fill(list, rows);
    // A freshly filled list is ascending by address as soon as sorting is turned on, and SetSort
    // on column 0 descending must give exactly the reverse.
    QCOMPARE(Addresses(list), ascending);
    list.SetSort(0, Qt::DescendingOrder);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(Addresses(list), ascending);
}

void TestAddressWidgets::headerClicksFollowTheLastClickedColumn_data()
{
    QTest::addColumn<QList<int>>("clicks"); // 0-based columns
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("dates");
    // Rows: a 01.12.05, B 15.01.04, c (kein), d 01.02.05
    QTest::newRow("before any click") << QList<int>{} << QStringList{"a", "B", "c", "d"}
                                      << QStringList{"01.12.05", "15.01.04", "(kein)", "01.02.05"};
    // The list starts ascending by address, so a first click on column 0 keeps that order; only a
    // repeated click on the same column flips it.
    QTest::newRow("first click on Adresse changes nothing")
        << QList<int>{0} << QStringList{"a", "B", "c", "d"} << QStringList{};
    QTest::newRow("second click reverses") << QList<int>{0, 0} << QStringList{"d", "c", "B", "a"} << QStringList{};
    // Switching to the expiry column keeps the current descending order. Expiries compare as text,
    // so "15.01.04" sorts above "01.12.05" and "(kein)" sorts lowest.
    QTest::newRow("then Verfallsdatum keeps descending") << QList<int>{0, 0, 1} << QStringList{"B", "a", "d", "c"}
                                                         << QStringList{"15.01.04", "01.12.05", "01.02.05", "(kein)"};
    // On its own, a click on column 1 sorts ascending by text: "(" sorts before digits, and
    // "15.01.04" comes last even though it is the earliest date.
    QTest::newRow("Verfallsdatum: (kein) first, dates by text")
        << QList<int>{1} << QStringList{"c", "d", "a", "B"}
        << QStringList{"(kein)", "01.02.05", "01.12.05", "15.01.04"};
    // Repeated clicks on the same column alternate the order: ascending, then descending, then
    // ascending again.
    QTest::newRow("third click restores") << QList<int>{1, 1, 1} << QStringList{"c", "d", "a", "B"} << QStringList{};
}

void TestAddressWidgets::headerClicksFollowTheLastClickedColumn()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);
    QFETCH(QStringList, dates);
    AddressListView list(false);
    Fill(list, {{"d", "01.02.05"}, {"c", "(kein)"}, {"B", "15.01.04"}, {"a", "01.12.05"}});
    for (int column : clicks)
        list.HeaderClicked(column);
    QCOMPARE(Addresses(list), order);
    if (!dates.isEmpty())
        QCOMPARE(Expiries(list), dates);
    // After every click sequence, the header's sort indicator must match the list's own sort key
    // and order.
    QCOMPARE(list.header()->sortIndicatorSection(), list.SortKey());
    QCOMPARE(list.header()->sortIndicatorOrder(), list.SortOrder());
}

void TestAddressWidgets::listsSharingTheLastColumnReverseEachOther()
{
    // One shared value remembers the column clicked last across both lists, so a click counts as a
    // repeat even when the previous click was in the other list.
    std::optional<int> lastSortColumn;
    AddressListView change(false);
    AddressListView remove(true);
    change.ShareLastSortColumn(&lastSortColumn);
    remove.ShareLastSortColumn(&lastSortColumn);
    Fill(change, {{"x", ""}, {"y", ""}});
    Fill(remove, {{"x", ""}, {"y", ""}});
    change.HeaderClicked(0);
    QCOMPARE(lastSortColumn, std::optional<int>(0));
    remove.HeaderClicked(0); // "Adresse" was clicked last, in the other list
    QCOMPARE(Addresses(remove), QStringList({"y", "x"}));
    // The first list keeps its ascending order; only the list clicked second reverses.
    QCOMPARE(Addresses(change), QStringList({"x", "y"}));
}

void TestAddressWidgets::realHeaderClicksSort()
{
    AddressListView list(false);
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    Fill(list, {{"b", "02.01.05"}, {"A", "01.01.05"}, {"c", "(kein)"}});
    // The same rules through real mouse clicks. The first click on column 0 keeps ascending order
    // and the second flips it. The click on column 1 then keeps descending order, so expiries run
    // from "02.01.05" down to "(kein)".
    ClickHeader(list, 0);
    QCOMPARE(Addresses(list), QStringList({"A", "b", "c"}));
    ClickHeader(list, 0);
    QCOMPARE(Addresses(list), QStringList({"c", "b", "A"}));
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickHeader(list, 1);
    QCOMPARE(Expiries(list), QStringList({"02.01.05", "01.01.05", "(kein)"}));
}

void TestAddressWidgets::rowsKeepTheirOrderWhileSortingIsOff()
{
    AddressListView list(false);
    list.SetSortingOn(false);
    for (const char* a : {"m", "B", "a"})
        list.AddRow(QString::fromLatin1(a), QString());
    QCOMPARE(Addresses(list), QStringList({"m", "B", "a"}));
    list.SetSortingOn(true);
    QCOMPARE(Addresses(list), QStringList({"a", "B", "m"}));
    list.AddRow(QStringLiteral("C"), QString()); // with sorting on a new row takes its place at once
    QCOMPARE(Addresses(list), QStringList({"a", "B", "C", "m"}));
    // Row 1 is counted in display order, so this removes "B" rather than the second row that was
    // added.
    list.RemoveRow(1);
    QCOMPARE(Addresses(list), QStringList({"a", "C", "m"}));
    list.ClearRows();
    QCOMPARE(list.RowCount(), 0);
    // Reading a row past the end gives an empty string rather than failing.
    QCOMPARE(list.Address(0), QString());
}

void TestAddressWidgets::checkBoxesOnlyWhereAsked()
{
    AddressListView remove(true);
    AddressListView change(false);
    for (AddressListView* list : {&remove, &change})
        Fill(*list, {{"a", ""}, {"b", ""}, {"c", ""}});
    // Only a list built with true carries a check state, and it starts unchecked. The other list
    // has no check state data at all, and SetChecked on it changes nothing.
    QCOMPARE(remove.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!change.model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    remove.SetChecked(0, true);
    remove.SetChecked(2, true);
    QCOMPARE(QList<bool>({remove.IsChecked(0), remove.IsChecked(1), remove.IsChecked(2)}),
             QList<bool>({true, false, true}));
    change.SetChecked(0, true);
    QVERIFY(!change.IsChecked(0));
    Fill(remove, {{"a", ""}}); // a fill starts with every box clear
    QVERIFY(!remove.IsChecked(0));
}

void TestAddressWidgets::selectingARowIsNoClick()
{
    AddressListView list(false);
    Fill(list, {{"a", ""}, {"b", ""}, {"c", ""}});
    QSignalSpy clicks(&list, &AddressListView::RowClicked);
    // Selecting a row in code emits no RowClicked. An index past the last row leaves no row
    // selected, which is reported as -1.
    list.SelectRow(2);
    QCOMPARE(list.SelectedRow(), 2);
    list.SelectRow(7);
    QCOMPARE(list.SelectedRow(), -1);
    QCOMPARE(clicks.count(), 0);

    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect row = list.visualRect(list.model()->index(1, 0));
    // A real mouse click on row 1 is what emits RowClicked, with the row index as its argument.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toInt(), 1);
}

void TestAddressWidgets::calendarKnowsNoDaySelected()
{
    MonthCalendar calendar(QDate(2026, 3, 14));
    calendar.SetSelectedDate(QDate(2004, 3, 5));
    QVERIFY(calendar.HasSelectedDay());
    QCOMPARE(calendar.SelectedDay(), 5);
    QCOMPARE(calendar.SelectedDayDate(), QDate(2004, 3, 5));

    // Clearing drops only the day: SelectedDay reads 0 and SelectedDayDate is invalid, while the
    // month in view stays March.
    calendar.ClearSelectedDay();
    QVERIFY(!calendar.HasSelectedDay());
    QCOMPARE(calendar.SelectedDay(), 0);
    QVERIFY(!calendar.SelectedDayDate().isValid());
    QCOMPARE(calendar.MonthShown(), 3); // the month stays in view

    calendar.SetSelectedDate(QDate(2004, 3, 5)); // the same date again still selects the day
    QVERIFY(calendar.HasSelectedDay());

    // A date before 2000 is not kept as given; the selected year ends up at 2000 or later.
    calendar.SetSelectedDate(QDate(1999, 12, 31));
    QVERIFY(calendar.SelectedDate().year() >= 2000);
}

void TestAddressWidgets::clickOnTheStoredDateSelectsIt()
{
    MonthCalendar calendar(QDate(2026, 3, 14));
    calendar.SetSelectedDate(QDate(2024, 5, 15));
    calendar.resize(300, 240);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.ClearSelectedDay();

    auto* view = calendar.findChild<QTableView*>();
    QVERIFY(view);
    QModelIndex cell;
    // Scans the day grid from row 1 for the first cell whose text is "15", skipping row 0.
    for (int r = 1; r < view->model()->rowCount() && !cell.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->index(r, c).data().toString() == QStringLiteral("15"))
                cell = view->model()->index(r, c);
    QVERIFY(cell.isValid());
    // After clearing, clicking the day of the stored date selects it again and gives back the full
    // stored date, including its year and month.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QVERIFY(calendar.HasSelectedDay());
    QCOMPARE(calendar.SelectedDayDate(), QDate(2024, 5, 15));
}

QTEST_MAIN(TestAddressWidgets)
#include "test_addresswidgets.moc"
