#include "controllerharness.h"

#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/startinfodialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

const QString A = QStringLiteral("a@tarnpost.example");


} // namespace

// Replies as the window shows them: its inputs, lists, report box and the start-info notice. Reply handling
// itself, without a window, is tested in tests/service/test_replyhandler.cpp.
class TestReplies : public QObject
{
    Q_OBJECT
private slots:
    // The values each routine sends, empty ones dropped.
    void requestValues_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("add without expiry: five values")
            << "add" << QStringList{"add", User, Password, "neu", "tarnpost.example", User};
        QTest::newRow("date removed: five values")
            << "undate" << QStringList{"date", User, Password, "a", "tarnpost.example", User};
        QTest::newRow("del") << "del" << QStringList{"del", User, Password, "a", "tarnpost.example", User};
    }
    void requestValues()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, values);
        Harness h;
        StartAction(h, action);
        QCOMPARE(h.LastRequest(), values);
    }

    void addWithExpiryAndBlanksInTheLocalPart()
    {
        Harness h;
        h.form->NewAddress().SetDomainIndex(2);
        h.form->NewAddress().SetExpiryWanted(true);
        h.form->NewAddress().ExpiryCalendar().SetSelectedDate(QDate(2031, 3, 5));
        h.form->NewAddress().SetLocalPart(QStringLiteral(" mein shop"));
        h.Click(PageCommand::Create);
        QCOMPARE(h.LastRequest(),
                 (QStringList{"add", User, Password, " mein shop", "spamfrei.example", User, "05.03.31"}));

        // With the box ticked and no day chosen: only the hint.
        h.Reply(QStringLiteral("105"));
        h.dialogs.messages.clear();
        h.form->NewAddress().ExpiryCalendar().ClearSelectedDay();
        h.Click(PageCommand::Create);
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.dialogs.LastText(), QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));
    }

    void expiryChangeWithCalendarDay()
    {
        Harness h;
        h.form->Change().List().AddRow(A, QStringLiteral("(kein)"));
        h.form->Change().List().SelectRow(0);
        h.form->Change().Calendar().SetSelectedDate(QDate(2030, 12, 24));
        h.Button(PageCommand::ApplyDate).setEnabled(true);
        h.Click(PageCommand::ApplyDate);
        QCOMPARE(h.LastRequest(), (QStringList{"date", User, Password, "a", "tarnpost.example", User, "24.12.30"}));
    }

    // A new address: on the clipboard, its purpose note stored, and the notice unless it was suppressed.
    void newAddressSideEffects()
    {
        Harness h;
        h.backend.values.remove(SettingKeyName(SettingKey::StartInfoSeenVersion));
        h.clipboard.content = QStringLiteral("alt");
        StartAction(h, "add");
        QString notice;
        CloseNextModalDialog([&notice](QWidget* dialog) {
            if (auto* info = qobject_cast<StartInfoDialog*>(dialog))
                notice = info->textLabel->text();
            static_cast<QDialog*>(dialog)->accept();
        });
        h.Reply(QStringLiteral("0"));
        QCOMPARE(notice, QStringLiteral("Die Adresse neu@tarnpost.example wurde erfolgreich beantragt.\n\nIn etwa 60 "
                                        "Sekunden können Sie über die neue Adresse verfügen."));
        QCOMPARE(h.clipboard.content, QStringLiteral("neu@tarnpost.example"));
        QCOMPARE(h.clipboard.clears, 1);
        QCOMPARE(h.settings.GetPlainSetting(SettingKey::PurposeNotes), QStringLiteral("neu@tarnpost.example\tForum"));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Neue Adresse angelegt."));
    }

    // A successful change of the main address takes the new one, tells so and queries the status under it.
    void MainAddressChanged()
    {
        Harness h;
        StartAction(h, "hearen");
        h.Reply(QStringLiteral("0"));
        const QString taken = QStringLiteral("Ihre neue Haupt-Email-Adresse neu@mail.example wurde übernommen.");
        QCOMPARE(h.dialogs.messages.size(), 1);
        QCOMPARE(h.dialogs.LastText(), taken);
        QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Information);
        QCOMPARE(h.form->Account().MainAddress(), QStringLiteral("neu@mail.example"));
        QCOMPARE(h.settings.GetSettingValue(SettingKey::MainAddress), QStringLiteral("neu@mail.example"));
        QCOMPARE(h.LastRequest(), (QStringList{"auth", "neu@mail.example", Password}));
        QCOMPARE(h.form->Status().StatusText(), taken);
    }

    void newPasswordReport_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("report");
        QTest::newRow("ok") << "0"
                            << "Das neue Passwort wurde angefordert: Bitte prüfen Sie Ihren Posteingang und tragen Sie "
                               "das Passwort an der betreffenden Stelle auf dieser Seite ein.";
        QTest::newRow("error") << "113"
                               << "Fehler beim Anlegen Ihres Kontos:\n\n»Ihre Haupt-Email-Adresse darf keine "
                                  "Tarnpost-Adresse sein.«";
    }
    void newPasswordReport()
    {
        QFETCH(QString, reply);
        QFETCH(QString, report);
        Harness h;
        StartAction(h, "reqpw");
        h.Reply(reply);
        QCOMPARE(h.form->Account().Report(), report);
    }

    // A run of deletions: one request per ticked row, top to bottom, each after the previous reply, then the
    // list; refused addresses are reported together after the list is in.
    void deletionRun()
    {
        Harness h;
        const QStringList rows{"a@tarnpost.example", "b@tarnpost.example", "c@tarnpost.example", "d@tarnpost.example"};
        for (const QString& row : rows)
            h.form->Delete().List().AddRow(row, QStringLiteral("(kein)"));
        h.form->Delete().List().SetChecked(1, true);
        h.form->Delete().List().SetChecked(3, true);
        h.Click(PageCommand::DeleteTicked);
        QCOMPARE(h.LastRequest(), (QStringList{"del", User, Password, "b", "tarnpost.example", User}));
        QCOMPARE(h.form->Delete().List().RowCount(), 3);
        h.Reply(QStringLiteral("199"));
        QCOMPARE(h.LastRequest(), (QStringList{"del", User, Password, "d", "tarnpost.example", User}));
        QCOMPARE(h.form->Delete().List().RowCount(), 2);
        h.Reply(QStringLiteral("199"));
        QCOMPARE(h.LastRequest(), (QStringList{"list", User, Password, User}));
        QVERIFY(h.dialogs.messages.isEmpty()); // told once the list is in

        h.Reply(QStringLiteral("0:x:b@tarnpost.example;\nd@tarnpost.example;\n"));
        QCOMPARE(h.http.requests.size(), 3);
        QCOMPARE(h.dialogs.messages.size(), 1);
        QVERIFY(h.dialogs.LastText().endsWith(QStringLiteral("\r\rb@tarnpost.example\rd@tarnpost.example\r")));
        QCOMPARE(h.form->Delete().List().RowCount(), 2);
    }

    // A status reply that ends after the version line has no news; it is no incomplete reply.
    void statusWithoutNews()
    {
        Harness h;
        h.controller->ShowPage(Tab::Account); // where the button is
        h.Click(PageCommand::StatusQuery);
        h.Reply(QStringLiteral("0:x:250:17:3:3.3.500"));
        QVERIFY2(h.dialogs.messages.isEmpty(), qPrintable(h.dialogs.LastText()));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("OK"));
        QCOMPARE(h.Report(),
                 QStringLiteral("Ihr aktueller Tarnpost-Status:\nPlus-Account mit 3 aktiven und 17 freien Adressen"
                                "\n\nVersionsprüfung:\nSie benutzen die aktuellste Version von Tarnpost\n\n"));
    }

    // A successful status reply is kept for the account page; later failures at the transfer level keep it.
    void accountReportFollowsTheLastStatus()
    {
        Harness h;
        h.Click(PageCommand::StatusQuery);
        h.Reply(QStringLiteral("0:x:1000:0:12:3.3.501\r\nA: 1\r\nB %1 \\h"));
        // A later transfer failure keeps it.
        h.Click(PageCommand::StatusQuery);
        h.http.Fail(404, QStringLiteral("Not Found"));
        h.controller->ShowPage(Tab::Account);
        QCOMPARE(h.form->Account().Report(),
                 QStringLiteral("Ihr aktueller Tarnpost-Status:\nPremium-Account mit 12 aktiven und 0 freien Adressen"
                                "\n\nVersionsprüfung:\nEs liegt bereits eine neuere Version von Tarnpost vor.\nWeitere "
                                "Infos siehe ''Info''-Seite oder direkt unter WWW.TARNPOST.EXAMPLE\n\nA: 1\nB  \""));
    }
};

QTEST_MAIN(TestReplies)
#include "test_replies.moc"
