// Find, export and the expiry reminders as the user meets them in the real window and controller over the
// desktop doubles: the filter box (selection kept, Escape, the shortcut), deleting ticked rows the filter
// hides, the export from the page, the list replies keeping the expiry dates, a reminder click and the option.
#include "addresses/addressfiltermodel.h"
#include "addresses/expiryreminders.h"
#include "addresses/expiryremindertimer.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/deletepage.h"
#include "app/optionspage.h"
#include "controllerharness.h"
#include "fakenotifier.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Payload = QStringLiteral("c@tarnpost.example;05.03.04\n"
                                       "a@tarnpost.example;\n"
                                       "d@tarnpost.example;\n"
                                       "b@tarnpost.example;24.12.26\n");

void ShowList(Harness& h, Tab tab)
{
    h.controller->ShowPage(tab);
    h.Reply(QStringLiteral("0:x:") + Payload);
}

int RowOf(const AddressListView* list, const QString& address)
{
    for (int row = 0; row < list->RowCount(); ++row) {
        if (list->Address(row) == address)
            return row;
    }
    return -1;
}

} // namespace

class TestListExtras : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The filter box of the change page: the count, the picked row kept while hidden, Escape, Ctrl+F.
    void filterBoxKeepsThePickedRow()
    {
        Harness h;
        ShowList(h, Tab::ChangeExpiry);
        AddressFilterBar& bar = h.form->Change().Filter();
        QCOMPARE(bar.CountLabel()->text(), QStringLiteral("4 von 4 Adressen"));
        QCOMPARE(bar.Box()->placeholderText(), QStringLiteral("Suchen …"));
        QVERIFY(bar.Box()->isClearButtonEnabled());

        h.form->Change().List().SelectRow(RowOf(&h.form->Change().List(), "b@tarnpost.example"));
        bar.Box()->setText(QStringLiteral("C@TARN"));
        QCOMPARE(bar.CountLabel()->text(), QStringLiteral("1 von 4 Adressen"));
        QCOMPARE(h.form->Change().List().RowCount(), 1);
        QCOMPARE(h.form->Change().List().SelectedRow(), -1);
        bar.Box()->setText(QStringLiteral("tarnpost"));
        QCOMPARE(h.form->Change().List().Address(h.form->Change().List().SelectedRow()),
                 QStringLiteral("b@tarnpost.example"));

        bar.Box()->setText(QStringLiteral("a@"));
        QTest::keyClick(bar.Box(), Qt::Key_Escape);
        QCOMPARE(bar.Box()->text(), QString());
        QCOMPARE(h.form->Change().List().RowCount(), 4);

        // Ctrl+F answers on the page shown.
        h.form->show();
        h.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        h.form->Change().List().setFocus();
        QTest::keyClick(&h.form->Change().List(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar.Box()->hasFocus());
    }

    // Ticked rows the filter hides are deleted too, after a question that names them; No deletes nothing.
    void deletingTickedRowsTheFilterHides()
    {
        Harness h;
        ShowList(h, Tab::Delete);
        AddressListView* list = &h.form->Delete().List();
        list->SetChecked(RowOf(list, "b@tarnpost.example"), true);
        list->SetChecked(RowOf(list, "d@tarnpost.example"), true);
        h.form->Delete().Filter().Box()->setText(QStringLiteral("b@"));
        QCOMPARE(list->RowCount(), 1);
        const int before = int(h.http.requests.size());

        h.dialogs.answers.enqueue(MsgAnswer::No);
        h.Click(PageCommand::DeleteTicked);
        QCOMPARE(h.dialogs.LastText(),
                 QStringLiteral("Eine der 2 markierten Adressen ist durch den Suchfilter ausgeblendet.\n"
                                "Sollen alle 2 markierten Adressen gelöscht werden?"));
        QCOMPARE(h.http.requests.size(), before);

        h.dialogs.answers.enqueue(MsgAnswer::Yes);
        h.Click(PageCommand::DeleteTicked);
        QCOMPARE(h.LastRequest(), (QStringList{"del", User, Password, "b", "tarnpost.example", User}));
        h.Reply(QStringLiteral("0"));
        QCOMPARE(h.LastRequest(), (QStringList{"del", User, Password, "d", "tarnpost.example", User}));
        QCOMPARE(h.dialogs.messages.size(), 2); // asked once for the whole run
        QCOMPARE(h.form->Delete().Filter().CountLabel()->text(), QStringLiteral("0 von 2 Adressen"));

        // Nothing hidden and ticked: no question.
        h.Reply(QStringLiteral("0"));
        h.Reply(QStringLiteral("0:x:a@tarnpost.example;\nc@tarnpost.example;\n"));
        h.form->Delete().Filter().Clear();
        list->SetChecked(0, true);
        h.Click(PageCommand::DeleteTicked);
        QCOMPARE(h.dialogs.messages.size(), 2);
        QCOMPARE(h.LastRequest().first(), QStringLiteral("del"));
    }

    // The export: every row (hidden ones too) with its note, from the button and the list's context menu.
    void exportFromThePages()
    {
        Harness h;
        QTemporaryDir dir;
        QVERIFY(StorePurpose(h.settings, QStringLiteral("b@tarnpost.example"), QStringLiteral("Laden; \"Nr. 1\"")));
        ShowList(h, Tab::Delete);
        h.form->Delete().Filter().Box()->setText(QStringLiteral("b@"));
        const QString path = dir.filePath(QStringLiteral("liste.csv"));
        h.fileChooser.answers.enqueue(path);
        h.form->Delete().ExportButton().click();
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Adressliste gespeichert."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") +
                                     QStringLiteral("Adresse;Verfallsdatum;Verwendungszweck\r\n"
                                                    "a@tarnpost.example;;\r\n"
                                                    "b@tarnpost.example;24.12.2026;\"Laden; \"\"Nr. 1\"\"\"\r\n"
                                                    "c@tarnpost.example;05.03.2004;\r\n"
                                                    "d@tarnpost.example;;\r\n")
                                         .toUtf8());

        // The change page has it in the list's context menu; a write that fails is told, the status stays.
        ShowList(h, Tab::ChangeExpiry);
        QAction* action = h.form->Change().ExportAction();
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Adressliste e&xportieren …"));
        QCOMPARE(h.form->Change().List().contextMenuPolicy(), Qt::ActionsContextMenu);
        h.form->Status().SetStatusText(QStringLiteral("vorher"));
        h.files.failWrite.insert(path);
        h.fileChooser.answers.enqueue(path);
        action->trigger();
        QCOMPARE(h.dialogs.messages.size(), 1);
        QVERIFY(h.dialogs.LastText().startsWith(QStringLiteral("Die Adressliste konnte nicht")));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("vorher"));
    }

    // Every list reply keeps the dates for the reminders; a reminder click opens the page "Ändern" with its
    // address picked (the filter emptied), through the status query and the list as a tab click would.
    void reminderClickOpensTheAddress()
    {
        Harness h;
        ShowList(h, Tab::Delete);
        QCOMPARE(StoredExpiryDates(h.settings).size(), 2);
        h.form->Change().Filter().Box()->setText(QStringLiteral("c@"));
        h.form->hide();

        h.controller->OpenAddressFromReminder(QStringLiteral("b@tarnpost.example"));
        QVERIFY(h.form->isVisible());
        QCOMPARE(h.LastRequest().first(), QStringLiteral("auth"));
        h.Reply(StatusOk);
        QCOMPARE(h.LastRequest().first(), QStringLiteral("list"));
        h.Reply(QStringLiteral("0:x:") + Payload);
        QCOMPARE(h.VisiblePanel(), StripIndex(Tab::ChangeExpiry));
        QCOMPARE(h.form->Change().Filter().Box()->text(), QString());
        AddressListView* list = &h.form->Change().List();
        QCOMPARE(list->Address(list->SelectedRow()), QStringLiteral("b@tarnpost.example"));
        QCOMPARE(h.form->Change().Calendar().SelectedDayDate(), QDate(2026, 12, 24));
        QCOMPARE(h.state.ChgListSelectedRow, std::optional<int>(list->SelectedRow()));

        // The refill after a date change keeps the address picked.
        h.Click(PageCommand::RemoveDate);
        h.Reply(QStringLiteral("0"));
        h.Reply(QStringLiteral("0:x:") + Payload);
        QCOMPARE(list->Address(list->SelectedRow()), QStringLiteral("b@tarnpost.example"));
    }

    // A list reply that brings a date within three days reminds at once, not with the next day's pass (the
    // day's pass runs at start-up, before any list has come); still once per address and day, whichever
    // list reply brings the date again.
    void listReplyRemindsAtOnce()
    {
        Harness h;
        h.clock.today = QDate(2026, 12, 22);
        FakeNotifier notifier;
        ExpiryReminderTimer reminders(h.settings, notifier, h.clock);
        h.controller->AttachReminders(reminders);
        reminders.Start();
        QVERIFY(notifier.shown.isEmpty());

        ShowList(h, Tab::ChangeExpiry); // b expires on 24.12.26, the day after tomorrow
        QCOMPARE(notifier.shown.size(), 1);
        QCOMPARE(notifier.shown.first().key, QStringLiteral("verfall:b@tarnpost.example"));
        ShowList(h, Tab::Delete);
        QCOMPARE(notifier.shown.size(), 1);

        // The menu list (before hiding or ending) counts as well.
        h.controller->Service().RequestMenuList();
        h.Reply(QStringLiteral("0:x:") + Payload + QStringLiteral("e@tarnpost.example;22.12.26\n"));
        QCOMPARE(notifier.shown.size(), 2);
        QCOMPARE(notifier.shown.last().key, QStringLiteral("verfall:e@tarnpost.example"));
        reminders.Check();
        QCOMPARE(notifier.shown.size(), 2);

        // Its click opens the page "Ändern" with the address picked.
        notifier.Click(1);
        QCOMPARE(h.LastRequest().first(), QStringLiteral("auth"));
    }

    void reminderOptionIsStored()
    {
        Harness h;
        QCheckBox* box = &h.form->Options().StartOptions().ReminderCheck();
        QCOMPARE(box->text(), QStringLiteral("An bald verfallende Adressen &erinnern"));
        QVERIFY(box->isChecked()); // on by default
        box->setChecked(false);
        QVERIFY(!ExpiryRemindersEnabled(h.settings));
        box->setChecked(true);
        QVERIFY(ExpiryRemindersEnabled(h.settings));
    }
};

QTEST_MAIN(TestListExtras)
#include "test_listextras.moc"
