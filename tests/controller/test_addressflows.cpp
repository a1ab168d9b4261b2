// The address pages as the user works them, through the real window and controller over the desktop
// doubles: the expiry box and its calendar, the sample address, row clicks (mouse and keyboard), the date
// change with the re-selection after the list comes back.
#include "addresses/newaddress.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "controllerharness.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {

const QString Payload = QStringLiteral("c@tarnpost.example;05.03.04\n"
                                       "a@tarnpost.example;\n"
                                       "b@tarnpost.example;24.12.26\n");

// The change page shown with its list in: a (kein), b 24.12.26, c 05.03.04.
void showChangeList(Harness& h)
{
    h.controller->ShowPage(Tab::ChangeExpiry);
    h.reply(QStringLiteral("0:x:") + Payload);
    QCOMPARE(h.form->changeList->RowCount(), 3);
}

void clickRow(AddressListView* list, int row)
{
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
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
    void dateChangeReselectsThePosition();
    void reselectionOnlyWithinTheRows_data();
    void reselectionOnlyWithinTheRows();
    void purposeWriteFailureIsReported();
    void tickingABoxIsNoPick();
};

// Today is set to 31 January 2026. One month ahead is then 28 February 2026, which is
// QDate::addMonths clamping to the month's last day. The second part moves today to 2 May 2026
// before ticking the box again, so a fresh tick is expected to give 2 June 2026 and not keep the
// day picked earlier.
void TestAddressFlows::expiryBoxStartsOneMonthAhead()
{
    Harness h;
    h.clock.today = QDate(2026, 1, 31);
    h.form->expiryCheck->setChecked(false);
    // The box is unticked first so that this check proves ShowPage itself ticks it, rather than
    // the box keeping an earlier state.
    h.controller->ShowPage(Tab::NewAddress); // ticks the box
    QVERIFY(h.form->expiryCheck->isChecked());
    QVERIFY(h.form->expiryCheck->font().bold());
    QVERIFY(!h.form->expiryFrame->isHidden());
    QCOMPARE(h.form->expiryCalendar->selectedDayDate(), QDate(2026, 2, 28));
    QCOMPARE(h.form->expiryLabel->text(), VerfallLabelText(QDate(2026, 2, 28)));

    // The user picks another day: the label follows.
    h.form->expiryCalendar->view()->setSelectedDate(QDate(2026, 3, 10));
    QCOMPARE(h.form->expiryLabel->text(), VerfallLabelText(QDate(2026, 3, 10)));

    h.form->expiryCheck->setChecked(false);
    QVERIFY(!h.form->expiryCheck->font().bold());
    QVERIFY(h.form->expiryFrame->isHidden());
    // Ticked again, it starts one month ahead again.
    h.clock.today = QDate(2026, 5, 2);
    h.form->expiryCheck->setChecked(true);
    QCOMPARE(h.form->expiryCalendar->selectedDayDate(), QDate(2026, 6, 2));
}

// The add button is expected to refuse to send while the expiry box is ticked and the calendar has
// no selected day. Once the box is unticked, the request goes out with no date value, even though
// no day is selected.
void TestAddressFlows::noDaySelectedStopsTheAddRequest()
{
    Harness h;
    h.controller->ShowPage(Tab::NewAddress);
    h.form->localPartBox->setText(QStringLiteral("neu"));
    // Turning to the next month leaves no day selected.
    h.form->expiryCalendar->view()->showNextMonth();
    QVERIFY(!h.form->expiryCalendar->hasSelectedDay());
    QCOMPARE(h.form->expiryLabel->text(), QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));
    // Counting requests from here means that anything ShowPage sent earlier does not affect the
    // comparison.
    const qsizetype sent = h.http.requests.size();
    h.click(2);
    QCOMPARE(h.http.requests.size(), sent);
    QCOMPARE(h.dialogs.lastText(), QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));

    // Without the box the add request goes out with no date, whatever the calendar shows.
    h.form->expiryCheck->setChecked(false);
    // click(2) is the add request, as the request list checked below shows. With the box unticked,
    // no date is appended, so the request has six values: command, user, password, local part,
    // domain and the target account.
    h.click(2);
    QCOMPARE(h.http.requests.size(), sent + 1);
    QCOMPARE(h.lastRequest(), (QStringList{"add", User, Password, "neu", "tarnpost.example", User}));
}

// The sample address always uses the main domain. Its digit count changes with what is set: four
// digits, a dash and four digits when neither prefix nor suffix is set; prefix and five digits;
// prefix, three digits and suffix. A prefix made only of blanks counts as no prefix, so the last
// check expects five digits and the suffix.
void TestAddressFlows::sampleAddressFollowsPrefixAndSuffix()
{
    Harness h;
    const QRegularExpression neither(QStringLiteral("^\\d{4}-\\d{4}@tarnpost\\.example$"));
    QVERIFY2(neither.match(h.form->sampleAddressBox->text()).hasMatch(), qPrintable(h.form->sampleAddressBox->text()));
    h.form->defaultPrefixBox->setText(QStringLiteral("max"));
    QVERIFY(QRegularExpression(QStringLiteral("^max-\\d{5}@tarnpost\\.example$"))
                .match(h.form->sampleAddressBox->text())
                .hasMatch());
    h.form->defaultSuffixBox->setText(QStringLiteral("shop"));
    QVERIFY(QRegularExpression(QStringLiteral("^max-\\d{3}-shop@tarnpost\\.example$"))
                .match(h.form->sampleAddressBox->text())
                .hasMatch());
    // The main domain, whatever domain the new-address page has selected.
    h.form->domainList->setCurrentIndex(3);
    h.form->defaultPrefixBox->setText(QStringLiteral("  "));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{5}-shop@tarnpost\\.example$"))
                .match(h.form->sampleAddressBox->text())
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
    // Purposes are stored before the list arrives. The click is expected to read them from the
    // settings at that moment.
    StorePurpose(h.settings, QStringLiteral("B@Tarnpost.example"), QStringLiteral("Forum"));
    StorePurpose(h.settings, QStringLiteral("c@tarnpost.example"), QString());
    h.form->show();
    // The window must be exposed on screen; otherwise visualRect and the mouse click in clickRow
    // have no real geometry to act on.
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    showChangeList(h);
    clickRow(h.form->changeList, row);
    QCOMPARE(h.form->changeCalendar->selectedDayDate(), calendar);
    // ChgListSelectedIndex counts rows from 1, so clicked row 0 is stored as 1. The value 0 means
    // no row, as the reselection rows below show.
    QCOMPARE(h.state.ChgListSelectedIndex, row + 1);
    QCOMPARE(h.form->StatusText(), status);
    // A click resets StatusTextAge to 0 along with setting the note.
    QCOMPARE(h.state.StatusTextAge, 0);

    // The delete list shows the note too.
    h.controller->ShowPage(Tab::Delete);
    h.reply(QStringLiteral("0:x:") + Payload);
    // The status is cleared first, so the comparison proves that the delete-list click wrote the
    // note, and not the earlier click on the change list.
    h.form->SetStatusText(QString());
    clickRow(h.form->deleteList, row);
    QCOMPARE(h.form->StatusText(), status);
}

// After a mouse pick on row 0, Key_Down moves the selection to row 1. That move must run the same
// handling as a click: the stored index becomes 2, the calendar shows 24 December 2026, and the
// note "Forum" appears.
void TestAddressFlows::keyboardSelectionCountsAsClick()
{
    Harness h;
    StorePurpose(h.settings, QStringLiteral("b@tarnpost.example"), QStringLiteral("Forum"));
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    showChangeList(h);
    clickRow(h.form->changeList, 0);
    h.form->changeList->setFocus();
    QTest::keyClick(h.form->changeList, Qt::Key_Down);
    QCOMPARE(h.form->changeList->SelectedRow(), 1);
    QCOMPARE(h.state.ChgListSelectedIndex, 2);
    QCOMPARE(h.form->changeCalendar->selectedDayDate(), QDate(2026, 12, 24));
    QCOMPARE(h.form->StatusText(), QStringLiteral("Forum"));
}

// Row 2 is "c" with date 05.03.04. The first part checks that "Übernehmen" sends the row's own
// date. It then checks that the reply "0" makes the controller ask for the list again, and that
// the list reply reselects row 2 from the stored index. The second part, "Datum löschen", sends
// the same request with no date. The refreshed list has c without a date, and c is still found at
// row 2 because selection is kept by position.
void TestAddressFlows::dateChangeReselectsThePosition()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    showChangeList(h);
    clickRow(h.form->changeList, 2); // c, 05.03.04
    // "Übernehmen" without touching the calendar sends the row's date back.
    h.click(8);
    QCOMPARE(h.lastRequest(), (QStringList{"date", User, Password, "c", "tarnpost.example", User, "05.03.04"}));
    // A bare "0" is a successful reply to the date request; "list" must be the next request that
    // goes out.
    h.reply(QStringLiteral("0"));
    QCOMPARE(h.lastRequest().first(), QStringLiteral("list"));
    h.reply(QStringLiteral("0:x:") + Payload);
    QCOMPARE(h.form->changeList->SelectedRow(), 2);

    // "Datum löschen": the date goes, the row stays selected by its position.
    h.click(9);
    QCOMPARE(h.lastRequest(), (QStringList{"date", User, Password, "c", "tarnpost.example", User}));
    h.reply(QStringLiteral("0"));
    // Here the server's reply gives c an empty expiry. The view shows that as "(kein)", and the
    // sorted order keeps c at row 2.
    h.reply(QStringLiteral("0:x:c@tarnpost.example;\na@tarnpost.example;\nb@tarnpost.example;24.12.26\n"));
    QCOMPARE(h.form->changeList->SelectedRow(), 2);
    QCOMPARE(h.form->changeList->Expiry(2), QStringLiteral("(kein)"));
    QCOMPARE(h.form->StatusText(), QStringLiteral("Liste erneuert."));
}

// "remembered" is the stored index, counted from 1. "selected" is the expected view row, counted
// from 0, with -1 for none. The payload has three rows, so 1 to 3 map to rows 0 to 2. The value 0,
// and anything above 3 (4 and 40000), selects nothing.
void TestAddressFlows::reselectionOnlyWithinTheRows_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("selected");
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("last") << 3 << 2;
    QTest::newRow("one beyond") << 4 << -1;
    QTest::newRow("far beyond") << 40000 << -1;
}

void TestAddressFlows::reselectionOnlyWithinTheRows()
{
    QFETCH(int, remembered);
    QFETCH(int, selected);
    Harness h;
    h.controller->ShowPage(Tab::ChangeExpiry);
    // The index is set after ShowPage and before the list reply, so the reselection that runs on
    // that reply reads this value.
    h.state.ChgListSelectedIndex = remembered;
    h.form->SetStatusText(QStringLiteral("vorher"));
    h.reply(QStringLiteral("0:x:") + Payload);
    QCOMPARE(h.form->changeList->SelectedRow(), selected);
    // Selecting again is no click: the status bar shows the list reply's text, not a note.
    QCOMPARE(h.form->StatusText(), QStringLiteral("Liste erneuert."));
}

// The add goes out with the purpose "Forum" and no date. Store writes are made to fail only after
// the request was sent and before the "0" reply. That way only the purpose write that follows a
// successful add fails. The message must name the full new address, local part plus main domain.
void TestAddressFlows::purposeWriteFailureIsReported()
{
    Harness h;
    h.controller->ShowPage(Tab::NewAddress);
    h.form->expiryCheck->setChecked(false);
    h.form->localPartBox->setText(QStringLiteral("neu"));
    h.form->purposeBox->setPlainText(QStringLiteral("Forum"));
    h.click(2);
    h.backend.failWrites = true;
    h.reply(QStringLiteral("0"));
    QVERIFY(!h.dialogs.messages.isEmpty());
    QCOMPARE(h.dialogs.messages.first().text, PurposeNotStoredText(QStringLiteral("neu@tarnpost.example")));
}

// A click on the check box of row 1 in the delete list must tick it without counting as a pick, so
// the status keeps "vorher". A click on the row's centre is a pick: it shows b's note and leaves
// the tick as it was. No purpose is stored for b in this test, so the note is the "no purpose
// given" text.
void TestAddressFlows::tickingABoxIsNoPick()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    h.controller->ShowPage(Tab::Delete);
    h.reply(QStringLiteral("0:x:") + Payload);
    AddressListView* list = h.form->deleteList;
    // The check-box rectangle is worked out the way the style lays out an item: an option from the
    // list's own state, the rectangle of row 1, and the check-indicator feature. That gives the
    // box's position without hard-coding pixels.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(list->model()->index(1, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    h.form->SetStatusText(QStringLiteral("vorher"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(list->IsChecked(1));
    QCOMPARE(h.form->StatusText(), QStringLiteral("vorher"));
    // A click on the address itself is a pick.
    clickRow(list, 1);
    QVERIFY(list->IsChecked(1));
    QCOMPARE(h.form->StatusText(),
             QStringLiteral("(Für b@tarnpost.example wurde kein Verwendungszweck angegeben)"));
}

QTEST_MAIN(TestAddressFlows)
#include "test_addressflows.moc"
