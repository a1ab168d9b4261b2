// The address pages as the user works them, through the real window and controller over the desktop
// doubles: the expiry box and its calendar, the sample address, row clicks (mouse and keyboard), the date
// change with the pick that follows its address when the list comes back.
#include "addresses/newaddress.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "controllerharness.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {

const QString Payload = QStringLiteral("c@tarnpost.example;05.03.04\n"
                                       "a@tarnpost.example;\n"
                                       "b@tarnpost.example;24.12.26\n");

// The change page shown with its list in: a (kein), b 24.12.26, c 05.03.04.
void ShowChangeList(Harness& h)
{
    h.controller->ShowPage(Tab::ChangeExpiry);
    h.Reply(QStringLiteral("0:x:") + Payload);
    QCOMPARE(h.form->Change().List().RowCount(), 3);
}

void ClickRow(AddressListView* list, int row)
{
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

int RowOf(const AddressListView* list, const QString& address)
{
    for (int row = 0; row < list->RowCount(); ++row) {
        if (list->Address(row) == address)
            return row;
    }
    return -1;
}

QString SelectedAddress(const AddressListView* list)
{
    const int row = list->SelectedRow();
    return row < 0 ? QString() : list->Address(row);
}

} // namespace

class TestAddressFlows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void expiryBoxStartsOneMonthAhead();
    void noDaySelectedStopsTheAddRequest();
    void sampleAddressFollowsPrefixAndSuffix();
    void rowClickSetsCalendarIndexAndNote_data();
    void rowClickSetsCalendarIndexAndNote();
    void keyboardSelectionCountsAsClick();
    void dateChangeFollowsTheAddress();
    void pickFollowsTheAddressThroughRefills_data();
    void pickFollowsTheAddressThroughRefills();
    void purposeWriteFailureIsReported();
    void tickingABoxIsNoPick();
};

void TestAddressFlows::expiryBoxStartsOneMonthAhead()
{
    Harness h;
    h.clock.today = QDate(2026, 1, 31);
    h.form->NewAddress().SetExpiryWanted(false);
    h.controller->ShowPage(Tab::NewAddress); // ticks the box
    QVERIFY(h.form->NewAddress().ExpiryWanted());
    QVERIFY(h.form->NewAddress().ExpiryCheck().font().bold());
    QVERIFY(!h.form->NewAddress().ExpiryFrame().isHidden());
    QCOMPARE(h.form->NewAddress().ExpiryCalendar().SelectedDayDate(), QDate(2026, 2, 28));
    QCOMPARE(h.form->NewAddress().ExpiryHint(), VerfallLabelText(QDate(2026, 2, 28)));

    // The user picks another day: the label follows.
    h.form->NewAddress().ExpiryCalendar().View()->setSelectedDate(QDate(2026, 3, 10));
    QCOMPARE(h.form->NewAddress().ExpiryHint(), VerfallLabelText(QDate(2026, 3, 10)));

    h.form->NewAddress().SetExpiryWanted(false);
    QVERIFY(!h.form->NewAddress().ExpiryCheck().font().bold());
    QVERIFY(h.form->NewAddress().ExpiryFrame().isHidden());
    // Ticked again, it starts one month ahead again.
    h.clock.today = QDate(2026, 5, 2);
    h.form->NewAddress().SetExpiryWanted(true);
    QCOMPARE(h.form->NewAddress().ExpiryCalendar().SelectedDayDate(), QDate(2026, 6, 2));
}

void TestAddressFlows::noDaySelectedStopsTheAddRequest()
{
    Harness h;
    h.controller->ShowPage(Tab::NewAddress);
    h.form->NewAddress().SetLocalPart(QStringLiteral("neu"));
    // Turning to the next month leaves no day selected.
    h.form->NewAddress().ExpiryCalendar().View()->showNextMonth();
    QVERIFY(!h.form->NewAddress().ExpiryCalendar().HasSelectedDay());
    QCOMPARE(h.form->NewAddress().ExpiryHint(),
             QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));
    const qsizetype sent = h.http.requests.size();
    h.Click(PageCommand::Create);
    QCOMPARE(h.http.requests.size(), sent);
    QCOMPARE(h.dialogs.LastText(), QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));

    // Without the box the add request goes out with no date, whatever the calendar shows.
    h.form->NewAddress().SetExpiryWanted(false);
    h.Click(PageCommand::Create);
    QCOMPARE(h.http.requests.size(), sent + 1);
    QCOMPARE(h.LastRequest(), (QStringList{"add", User, Password, "neu", "tarnpost.example", User}));
}

void TestAddressFlows::sampleAddressFollowsPrefixAndSuffix()
{
    Harness h;
    const QRegularExpression neither(QStringLiteral("^\\d{4}-\\d{4}@tarnpost\\.example$"));
    QVERIFY2(neither.match(h.form->Options().SampleAddress()).hasMatch(),
             qPrintable(h.form->Options().SampleAddress()));
    h.form->Options().SetDefaultPrefix(QStringLiteral("max"));
    QVERIFY(QRegularExpression(QStringLiteral("^max-\\d{5}@tarnpost\\.example$"))
                .match(h.form->Options().SampleAddress())
                .hasMatch());
    h.form->Options().SetDefaultSuffix(QStringLiteral("shop"));
    QVERIFY(QRegularExpression(QStringLiteral("^max-\\d{3}-shop@tarnpost\\.example$"))
                .match(h.form->Options().SampleAddress())
                .hasMatch());
    // The main domain, whatever domain the new-address page has selected.
    h.form->NewAddress().SetDomainIndex(3);
    h.form->Options().SetDefaultPrefix(QStringLiteral("  "));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{5}-shop@tarnpost\\.example$"))
                .match(h.form->Options().SampleAddress())
                .hasMatch());
}

void TestAddressFlows::rowClickSetsCalendarIndexAndNote_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QDate>("calendar");
    QTest::addColumn<QString>("status");
    // Today is 31 January 2026 in this test.
    QTest::newRow("(kein): one month ahead, end of February")
        << 0 << QDate(2026, 2, 28) << "(Für a@tarnpost.example wurde kein Verwendungszweck angegeben)";
    QTest::newRow("24.12.26") << 1 << QDate(2026, 12, 24) << "Forum";
    QTest::newRow("05.03.04") << 2 << QDate(2004, 3, 5) << "";
}

void TestAddressFlows::rowClickSetsCalendarIndexAndNote()
{
    QFETCH(int, row);
    QFETCH(QDate, calendar);
    QFETCH(QString, status);
    Harness h;
    h.clock.today = QDate(2026, 1, 31);
    StorePurpose(h.settings, QStringLiteral("B@Tarnpost.example"), QStringLiteral("Forum"));
    StorePurpose(h.settings, QStringLiteral("c@tarnpost.example"), QString());
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    ShowChangeList(h);
    h.Ticks(StatusTextTicks); // the list's status text has given way to "Bereit"
    ClickRow(&h.form->Change().List(), row);
    QCOMPARE(h.form->Change().Calendar().SelectedDayDate(), calendar);
    QCOMPARE(h.state.ChgListSelectedRow, std::optional<int>(row));
    QCOMPARE(h.form->Status().StatusText(), status);
    QVERIFY(h.form->Status().StatusTextCounting()); // a status text of its own, not a panel text

    // The delete list shows the note too.
    h.controller->ShowPage(Tab::Delete);
    h.Reply(QStringLiteral("0:x:") + Payload);
    h.form->Status().SetStatusText(QString());
    ClickRow(&h.form->Delete().List(), row);
    QCOMPARE(h.form->Status().StatusText(), status);
}

void TestAddressFlows::keyboardSelectionCountsAsClick()
{
    Harness h;
    StorePurpose(h.settings, QStringLiteral("b@tarnpost.example"), QStringLiteral("Forum"));
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    ShowChangeList(h);
    ClickRow(&h.form->Change().List(), 0);
    h.form->Change().List().setFocus();
    QTest::keyClick(&h.form->Change().List(), Qt::Key_Down);
    QCOMPARE(h.form->Change().List().SelectedRow(), 1);
    QCOMPARE(h.state.ChgListSelectedRow, std::optional<int>(1));
    QCOMPARE(h.form->Change().Calendar().SelectedDayDate(), QDate(2026, 12, 24));
    QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Forum"));
}

// Sorted by "Verfallsdatum", a date change moves the address to another row: the refilled list selects
// that address again, not whatever now stands at its old position, so a second "Übernehmen" acts on it.
void TestAddressFlows::dateChangeFollowsTheAddress()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    ShowChangeList(h);
    AddressListView* list = &h.form->Change().List();
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QCOMPARE(list->SortKey(), 1);
    // Nothing picked yet: nothing to act on.
    QVERIFY(!h.Button(PageCommand::ApplyDate).isEnabled());
    QVERIFY(!h.Button(PageCommand::RemoveDate).isEnabled());

    const QString c = QStringLiteral("c@tarnpost.example");
    const int before = RowOf(list, c);
    ClickRow(list, before);
    QVERIFY(h.Button(PageCommand::ApplyDate).isEnabled());
    QVERIFY(h.Button(PageCommand::RemoveDate).isEnabled());
    h.form->Change().Calendar().SetSelectedDate(QDate(2026, 12, 30));
    h.Click(PageCommand::ApplyDate);
    QCOMPARE(h.LastRequest(), (QStringList{"date", User, Password, "c", "tarnpost.example", User, "30.12.26"}));
    h.Reply(QStringLiteral("0"));
    QCOMPARE(h.LastRequest().first(), QStringLiteral("list"));
    h.Reply(QStringLiteral("0:x:c@tarnpost.example;30.12.26\na@tarnpost.example;\nb@tarnpost.example;24.12.26\n"));
    QVERIFY2(RowOf(list, c) != before, "the new date moves the address to another row");
    QCOMPARE(SelectedAddress(list), c);
    QVERIFY(h.Button(PageCommand::ApplyDate).isEnabled());
    QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Liste erneuert."));

    // "Datum löschen" acts on the same address, which keeps its pick again.
    h.Click(PageCommand::RemoveDate);
    QCOMPARE(h.LastRequest(), (QStringList{"date", User, Password, "c", "tarnpost.example", User}));
    h.Reply(QStringLiteral("0"));
    h.Reply(QStringLiteral("0:x:b@tarnpost.example;24.12.26\nc@tarnpost.example;\na@tarnpost.example;\n"));
    QCOMPARE(SelectedAddress(list), c);
    QCOMPARE(list->Expiry(list->SelectedRow()), QStringLiteral("(kein)"));

    // Gone from the list (deleted elsewhere): nothing is selected, nothing to act on.
    h.Click(PageCommand::RemoveDate);
    h.Reply(QStringLiteral("0"));
    h.Reply(QStringLiteral("0:x:b@tarnpost.example;24.12.26\na@tarnpost.example;\n"));
    QCOMPARE(list->SelectedRow(), -1);
    QVERIFY(!h.Button(PageCommand::ApplyDate).isEnabled());
    QVERIFY(!h.Button(PageCommand::RemoveDate).isEnabled());
}

void TestAddressFlows::pickFollowsTheAddressThroughRefills_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("refill");
    QTest::addColumn<QString>("selected");    // after the refill, "" none
    QTest::addColumn<QString>("searchEmpty"); // after the search box is emptied
    const QString same = Payload;
    const QString moved = QStringLiteral("aa@tarnpost.example;\nab@tarnpost.example;\n") + Payload;
    const QString without = QStringLiteral("c@tarnpost.example;05.03.04\na@tarnpost.example;\n");
    const QString b = QStringLiteral("b@tarnpost.example");
    QTest::newRow("nothing picked") << ""
                                    << "" << same << ""
                                    << "";
    QTest::newRow("same list") << b << "" << same << b << b;
    QTest::newRow("moved down by new rows") << b << "" << moved << b << b;
    QTest::newRow("gone") << b << "" << without << ""
                          << "";
    QTest::newRow("search hides every row") << b << "zzz" << same << "" << b;
    QTest::newRow("search hides the pick only") << b << "c@" << moved << "" << b;
    QTest::newRow("search hides it, then it is gone") << b << "zzz" << without << ""
                                                      << "";
}

// Any refill, with or without a search in the box: the pick stays with its address or goes, never to
// another row; the date commands are enabled exactly while a row is selected. A refill is no click: the
// status bar keeps its text.
void TestAddressFlows::pickFollowsTheAddressThroughRefills()
{
    QFETCH(QString, picked);
    QFETCH(QString, search);
    QFETCH(QString, refill);
    QFETCH(QString, selected);
    QFETCH(QString, searchEmpty);
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    ShowChangeList(h);
    AddressListView* list = &h.form->Change().List();
    if (!picked.isEmpty())
        ClickRow(list, RowOf(list, picked));
    h.form->Change().Filter().Box()->setText(search);
    h.form->Status().SetStatusText(QStringLiteral("vorher"));

    h.form->Change().ShowList(ParseAddressList(refill));
    QCOMPARE(SelectedAddress(list), selected);
    QCOMPARE(h.Button(PageCommand::ApplyDate).isEnabled(), !selected.isEmpty());
    QCOMPARE(h.Button(PageCommand::RemoveDate).isEnabled(), !selected.isEmpty());
    QCOMPARE(h.form->Status().StatusText(), QStringLiteral("vorher"));

    h.form->Change().Filter().Clear();
    QCOMPARE(SelectedAddress(list), searchEmpty);
    QCOMPARE(h.Button(PageCommand::ApplyDate).isEnabled(), !searchEmpty.isEmpty());
}

void TestAddressFlows::purposeWriteFailureIsReported()
{
    Harness h;
    h.controller->ShowPage(Tab::NewAddress);
    h.form->NewAddress().SetExpiryWanted(false);
    h.form->NewAddress().SetLocalPart(QStringLiteral("neu"));
    h.form->NewAddress().SetPurpose(QStringLiteral("Forum"));
    h.Click(PageCommand::Create);
    h.backend.failWrites = true;
    h.Reply(QStringLiteral("0"));
    QVERIFY(!h.dialogs.messages.isEmpty());
    QCOMPARE(h.dialogs.messages.first().text, PurposeNotStoredText(QStringLiteral("neu@tarnpost.example")));
}

void TestAddressFlows::tickingABoxIsNoPick()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    h.controller->ShowPage(Tab::Delete);
    h.Reply(QStringLiteral("0:x:") + Payload);
    AddressListView* list = &h.form->Delete().List();
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(list->model()->index(1, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    h.form->Status().SetStatusText(QStringLiteral("vorher"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(list->IsChecked(1));
    QCOMPARE(h.form->Status().StatusText(), QStringLiteral("vorher"));
    // A click on the address itself is a pick.
    ClickRow(list, 1);
    QVERIFY(list->IsChecked(1));
    QCOMPARE(h.form->Status().StatusText(),
             QStringLiteral("(Für b@tarnpost.example wurde kein Verwendungszweck angegeben)"));
}

QTEST_MAIN(TestAddressFlows)
#include "test_addressflows.moc"
