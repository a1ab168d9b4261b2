// Replies that lead on, as the window shows them: the error box of a refusal, the deletion run and the
// addresses it could not delete, the list after a change of an expiry date, the status query after a new main
// address, the trial-account question, and the account report across later replies.

#include "controllerharness.h"

#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "service/servicemessages.h"

#include <QtTest>

namespace {

const QString A = QStringLiteral("a@tarnpost.example");
const QString CheckInput = QStringLiteral("\r\rBitte überprüfen Sie Ihre Eingaben ...");
const QString NotYetDeleted =
    QStringLiteral("Die folgenden Adressen konnten noch nicht gelöscht werden,\rda sie gerade eben erst angelegt "
                   "wurden. Bitte warten Sie\rein paar Sekunden und versuchen Sie es dann erneut.\r\r");


// The delete page's rows, ticked as asked, then "Markierte Adressen löschen".
void DeleteTicked(Harness& h, const QStringList& rows, const QList<int>& ticked)
{
    for (const QString& row : rows)
        h.form->Delete().List().AddRow(row, QStringLiteral("(kein)"));
    for (int row : ticked)
        h.form->Delete().List().SetChecked(row, true);
    h.Click(PageCommand::DeleteTicked);
}

QStringList Rows(const AddressListView& list)
{
    QStringList rows;
    for (int i = 0; i < list.RowCount(); ++i)
        rows.append(list.Address(i));
    return rows;
}

} // namespace

class TestRequestChains : public QObject
{
    Q_OBJECT
private slots:
    // A refusal of the service: one error box with the request to check the input, the status text, and
    // nothing else of the command (no clipboard, no purpose note, no new main address, no next request).
    void refusalShowsOneErrorBox_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("box");
        QTest::newRow("add 101") << "add" << "101:x"
                                 << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\r\r»Ihr Vorrat an freien "
                                    "E-Mail-Adressen ist aufgebraucht.«" +
                                        CheckInput;
        QTest::newRow("add 700: an error, no question")
            << "add" << "700"
            << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\r\r»" +
                   ServiceErrorText(700, ErrorTextFraming::Plain) + "«" + CheckInput;
        QTest::newRow("main address 702") << "hearen" << "702"
                                          << "Fehler beim Umbenennen der Haupt-Email-Adresse:\r\r»Die neue "
                                             "Haupt-Email-Adresse ist offenbar nicht korrekt.«" +
                                                 CheckInput;
        QTest::newRow("new password 102") << "reqpw" << "102"
                                          << "Fehler beim Anlegen Ihres Kontos:\r\n\r\n»Die Haupt-Email-Adresse ist "
                                             "offenbar nicht korrekt.«" +
                                                 CheckInput;
    }
    void refusalShowsOneErrorBox()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(QString, box);
        Harness h;
        h.clipboard.content = QStringLiteral("alt");
        StartAction(h, action);
        QCOMPARE(h.http.requests.size(), 1);
        h.dialogs.messages.clear();

        h.Reply(reply);
        QCOMPARE(h.dialogs.messages.size(), 1);
        QCOMPARE(h.dialogs.LastText(), box);
        QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Error);
        QCOMPARE(h.dialogs.messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Anwendungsfehler"));
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.clipboard.content, QStringLiteral("alt"));
        QCOMPARE(h.clipboard.clears, 0);
        QVERIFY(!h.settings.HasSetting(SettingKey::PurposeNotes));
        QCOMPARE(h.form->Account().MainAddress(), User);
        QVERIFY(h.desktop.opened.isEmpty());
        QVERIFY(!h.Busy());
    }

    // Every reply to a change of an expiry date fetches the change list again; an error box comes after that
    // request has gone out. The list that follows fills the change page.
    void expiryChangeFetchesTheList_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("box");
        QTest::newRow("ok") << "0" << "";
        QTest::newRow("199") << "199"
                             << "Fehler beim Ändern des Verfallsdatums:\r\r»Dieser Eintrag existiert nicht.«" +
                                    CheckInput;
    }
    void expiryChangeFetchesTheList()
    {
        QFETCH(QString, reply);
        QFETCH(QString, box);
        Harness h;
        StartAction(h, "date");
        QCOMPARE(h.LastRequest(), (QStringList{"date", User, Password, "a", "tarnpost.example", User, "24.12.30"}));
        h.dialogs.messages.clear();
        qsizetype requestsAtBox = -1;
        h.dialogs.onMessage = [&](const ShownMessage&) { requestsAtBox = h.http.requests.size(); };

        h.Reply(reply);
        QCOMPARE(h.http.requests.size(), 2);
        QCOMPARE(h.LastRequest(), (QStringList{"list", User, Password, User}));
        QVERIFY(h.Busy());
        if (box.isEmpty()) {
            QVERIFY2(h.dialogs.messages.isEmpty(), qPrintable(h.dialogs.LastText()));
        } else {
            QCOMPARE(h.dialogs.messages.size(), 1);
            QCOMPARE(h.dialogs.LastText(), box);
            QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Error);
            QCOMPARE(requestsAtBox, 2);
        }

        h.Reply(QStringLiteral("0:x:a@tarnpost.example;24.12.30\nb@tarnpost.example;\n"));
        QCOMPARE(Rows(h.form->Change().List()), (QStringList{"a@tarnpost.example", "b@tarnpost.example"}));
        QCOMPARE(h.http.requests.size(), 2);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Liste erneuert."));
        QVERIFY(!h.Busy());
    }

    // Deletions that all go through end with the list and no message; no ticked row at all only fetches it.
    void deletionRunWithoutRefusals_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QStringList>("deleted"); // the local parts, in order
        QTest::newRow("two deleted, top to bottom") << QList<int>{2, 0} << QStringList{"a", "c"};
        QTest::newRow("none ticked") << QList<int>{} << QStringList{};
    }
    void deletionRunWithoutRefusals()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QStringList, deleted);
        Harness h;
        DeleteTicked(h, {"a@tarnpost.example", "b@tarnpost.example", "c@tarnpost.example"}, ticked);
        for (qsizetype i = 0; i < deleted.size(); ++i) {
            QCOMPARE(h.Request(i), (QStringList{"del", User, Password, deleted.at(i), "tarnpost.example", User}));
            h.Reply(QStringLiteral("0"));
            QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Adresse gelöscht."));
        }
        QCOMPARE(h.http.requests.size(), deleted.size() + 1);
        QCOMPARE(h.LastRequest(), (QStringList{"list", User, Password, User}));
        h.Reply(QStringLiteral("0:x:b@tarnpost.example;\n"));
        QCOMPARE(Rows(h.form->Delete().List()), QStringList{"b@tarnpost.example"});
        QVERIFY2(h.dialogs.messages.isEmpty(), qPrintable(h.dialogs.LastText()));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Liste erneuert."));
        QVERIFY(!h.Busy());
    }

    // The addresses the service refused to delete are told together once a list has come in, after a list
    // reply that failed too, and only once: the next list has nothing to tell.
    void refusedAddressesAreToldOnceAFilledListComes()
    {
        Harness h;
        DeleteTicked(h, {"a@tarnpost.example", "b@tarnpost.example", "c@tarnpost.example"}, {0, 1});
        h.Reply(QStringLiteral("199"));
        h.Reply(QStringLiteral("0"));
        QCOMPARE(h.LastRequest().first(), QStringLiteral("list"));
        h.Reply(QStringLiteral("999")); // the list refused: nothing to show yet
        QVERIFY2(h.dialogs.messages.isEmpty(), qPrintable(h.dialogs.LastText()));
        QCOMPARE(h.http.requests.size(), 3);

        h.Click(PageCommand::DeleteTicked); // none ticked: fetches the list
        QCOMPARE(h.LastRequest().first(), QStringLiteral("list"));
        QString statusAtBox;
        QStringList rowsAtBox;
        h.dialogs.onMessage = [&](const ShownMessage&) {
            statusAtBox = h.form->Status().StatusText();
            rowsAtBox = Rows(h.form->Delete().List());
        };
        h.Reply(QStringLiteral("0:x:a@tarnpost.example;\nc@tarnpost.example;\n"));
        QCOMPARE(h.dialogs.messages.size(), 1);
        QCOMPARE(h.dialogs.LastText(), NotYetDeleted + QStringLiteral("a@tarnpost.example\r"));
        QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Information);
        QCOMPARE(h.dialogs.messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(rowsAtBox, (QStringList{"a@tarnpost.example", "c@tarnpost.example"}));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Liste erneuert."));

        h.Click(PageCommand::DeleteTicked);
        h.Reply(QStringLiteral("0:x:a@tarnpost.example;\n"));
        QCOMPARE(h.dialogs.messages.size(), 1);
    }

    // A successful change of the main address: the account page takes the new one before the box tells so,
    // and the status query under it goes out after the box; its reply fills the report.
    void mainAddressChangeQueriesTheStatusAfterTheBox()
    {
        Harness h;
        h.controller->ShowPage(Tab::Account); // where the button is
        StartAction(h, "hearen");
        QCOMPARE(h.LastRequest(), (QStringList{"hearen", User, Password, User, "neu@mail.example"}));
        QString userAtBox;
        qsizetype requestsAtBox = -1;
        h.dialogs.onMessage = [&](const ShownMessage&) {
            userAtBox = h.form->Account().MainAddress();
            requestsAtBox = h.http.requests.size();
        };

        h.Reply(QStringLiteral("0"));
        QCOMPARE(userAtBox, QStringLiteral("neu@mail.example"));
        QCOMPARE(requestsAtBox, 1);
        QCOMPARE(h.LastRequest(), (QStringList{"auth", "neu@mail.example", Password}));
        QCOMPARE(h.form->Status().StatusText(),
                 QStringLiteral("Ihre neue Haupt-Email-Adresse neu@mail.example wurde übernommen."));

        h.Reply(StatusOk);
        QCOMPARE(h.http.requests.size(), 2);
        QVERIFY2(h.Report().startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:\nPlus-Account")),
                 qPrintable(h.Report()));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("OK"));
    }

    // Code 700 to the change of the main address asks whether to learn more; "Ja" opens the top-up page.
    void trialAccountQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ja") << int(MsgAnswer::Yes);
        QTest::newRow("Nein") << int(MsgAnswer::No);
    }
    void trialAccountQuestion()
    {
        QFETCH(int, answer);
        Harness h;
        StartAction(h, "hearen");
        h.dialogs.messages.clear();
        h.dialogs.answers.enqueue(MsgAnswer(answer));
        h.Reply(QStringLiteral("700:x"));
        QCOMPARE(h.dialogs.messages.size(), 1);
        QCOMPARE(h.dialogs.LastText(), ServiceErrorText(700, ErrorTextFraming::Plain));
        QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Question);
        QCOMPARE(h.dialogs.messages.last().buttons, MsgButtons::YesNo);
        QCOMPARE(h.dialogs.messages.last().defaultButton, MsgAnswer::Yes);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("OK")); // no status text of its own
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.form->Account().MainAddress(), User);
        if (MsgAnswer(answer) == MsgAnswer::Yes)
            QCOMPARE(h.desktop.opened, QStringList{QStringLiteral("https://www.tarnpost.example/?upgrade=") + User});
        else
            QVERIFY(h.desktop.opened.isEmpty());
    }

    // The report follows the last status reply that was read: a later transfer failure keeps it, a later
    // failed login replaces it.
    void accountReportAcrossLaterReplies()
    {
        Harness h;
        h.controller->ShowPage(Tab::Account); // where the button is
        h.Click(PageCommand::StatusQuery);
        h.Reply(StatusOk);
        const QString report = h.Report();
        QVERIFY2(report.startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:\nPlus-Account")), qPrintable(report));

        h.Click(PageCommand::StatusQuery);
        h.http.Fail(404, QStringLiteral("Not Found"));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Kommunikationsfehler"));
        QCOMPARE(h.Report(), report);

        h.Click(PageCommand::StatusQuery);
        h.Reply(QStringLiteral("191:x"));
        QVERIFY2(h.Report().startsWith(QStringLiteral("Problem bei der Anmeldung:\n  Ihr Mail-Konto")),
                 qPrintable(h.Report()));
    }
};

QTEST_MAIN(TestRequestChains)
#include "test_requestchains.moc"
