#include "controllerharness.h"

#include "service/servicemessages.h"

#include <QLineEdit>
#include <QtTest>

// The service's messages as the window shows them: the communication error dialog, the syntax message and the
// prompt for a new main address; and the top-up page.
class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    // Transfer failures and unusable replies go to one dialog; OK leads to the options page and leaves the
    // account state as it was.
    void communicationErrorDialog_data()
    {
        QTest::addColumn<bool>("listRequest");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("transferFails");
        QTest::addColumn<QString>("problem");
        QTest::newRow("transfer error") << false << "" << true << "404: Not Found";
        QTest::newRow("empty reply") << false << "" << false
                                     << "Keine Daten auf Anfrage an den Tarnpost-Server erhalten.";
        QTest::newRow("marker in other case") << false << Marker.toUpper() + ":0" << false
                                              << "Unvollständige Daten auf Anfrage an den Tarnpost-Server erhalten.";
        QTest::newRow("status with too few fields")
            << false << Marker + ":0:x:250" << false
            << "Unvollständige Daten auf Anfrage an den Tarnpost-Server erhalten.";
        QTest::newRow("list without payload")
            << true << Marker + ":0:x" << false << "Unvollständige Daten auf Anfrage an den Tarnpost-Server erhalten.";
    }
    void communicationErrorDialog()
    {
        QFETCH(bool, listRequest);
        QFETCH(QString, body);
        QFETCH(bool, transferFails);
        QFETCH(QString, problem);
        Harness h;
        h.form->Account().SetReport(QStringLiteral("alt"));
        if (listRequest)
            h.controller->Service().RequestChangeList();
        else
            h.Click(PageCommand::StatusQuery);
        const int beeps = h.dialogs.beeps;
        if (transferFails)
            h.http.Fail(404, QStringLiteral("Not Found"));
        else
            h.http.Finish(body);

        QCOMPARE(h.dialogs.beeps, beeps + (transferFails ? 1 : 0));
        QCOMPARE(h.dialogs.messages.size(), 1);
        const ShownMessage& box = h.dialogs.messages.first();
        QCOMPARE(box.text, QStringLiteral("Beim Zugriff auf den Server gab es folgendes Problem:\r\r") + problem +
                               QStringLiteral("\r\rBitte überprüfen Sie Ihre Verbindung und deren Einstellungen."));
        QCOMPARE(box.icon, MsgIcon::Error);
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.defaultButton, MsgAnswer::Ok);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Kommunikationsfehler"));
        QCOMPARE(h.VisiblePanel(), 5);
        QCOMPARE(TabNumber(h.form->SelectedTab()), 6);
        // An unusable reply changes no report.
        QCOMPARE(h.Report(), QStringLiteral("alt"));
        QCOMPARE(h.processEnds, 0);
        QVERIFY(!h.controller->IsShutDown());
    }

    // Cancel ends the process at once after the cleanup (hang-up question first); the window's close steps do
    // not run.
    void communicationErrorCancelEndsTheProcess()
    {
        Harness h;
        h.connection.modem = true;
        h.connection.connected = false;
        h.ClickTab(2); // asks and dials
        QVERIFY(h.DialedUp());
        h.dialogs.messages.clear();
        h.dialogs.answers << MsgAnswer::Cancel << MsgAnswer::Yes;
        h.http.Fail(12029, QStringLiteral("Verbindung abgelehnt"));
        QCOMPARE(h.dialogs.messages.size(), 2);
        QCOMPARE(h.dialogs.messages.at(1).text,
                 QStringLiteral("Soll die Internetverbindung jetzt wieder unterbrochen werden?"));
        QCOMPARE(h.connection.hangUps, 1);
        QCOMPARE(h.processEnds, 1);
        QVERIFY(h.backend.values.contains(QStringLiteral("_Top")));
        QCOMPARE(h.quits, 0);
        QVERIFY(!h.controller->IsShutDown());
    }

    // "Neues Passwort anfordern" checks the main address first; a bad one gets the syntax message only.
    void newPasswordChecksTheAddress_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("sent");
        QTest::newRow("good") << "  ich@mail.example " << true;
        QTest::newRow("blank inside") << "ich @mail.example" << false;
        QTest::newRow("no at sign") << "ich.mail.example" << false;
    }
    void newPasswordChecksTheAddress()
    {
        QFETCH(QString, user);
        QFETCH(bool, sent);
        Harness h;
        h.form->Account().SetMainAddress(user);
        h.Click(PageCommand::NewPassword);
        QCOMPARE(h.http.requests.size(), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(h.LastRequest(), (QStringList{"reqpw", User}));
            QVERIFY(h.form->Account().Password().isEmpty());
            QVERIFY(h.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(h.form->Account().Password(), Password);
            QCOMPARE(h.dialogs.messages.size(), 1);
            QCOMPARE(h.dialogs.LastText(), AddressSyntaxText());
            QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Information);
        }
    }

    // The prompt for a new main address: cancelling sends nothing; a bad address brings the syntax message and
    // the prompt again with the bad text offered; a good one sends "hearen" with the new address last.
    void changeMainAddressPrompt()
    {
        Harness h;
        h.dialogs.inputs.enqueue(QString());
        h.Click(PageCommand::MainAddressChange);
        QVERIFY(h.http.requests.isEmpty());
        QCOMPARE(h.dialogs.prompts.size(), 1);
        QCOMPARE(h.dialogs.prompts.first(), FormatText(ServiceTexts::ChangeMainAddressPrompt));

        // The second prompt confirms its default: only the rejected text makes the syntax message come twice.
        int syntaxMessages = 0;
        h.dialogs.onMessage = [&](const ShownMessage& m) {
            if (m.text == AddressSyntaxText() && ++syntaxMessages == 2)
                h.dialogs.inputs.enqueue(QStringLiteral("neu@mail.example"));
        };
        h.dialogs.inputs.enqueue(QStringLiteral("neu mail"));
        h.Click(PageCommand::MainAddressChange);
        QCOMPARE(syntaxMessages, 2);
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.LastRequest(), (QStringList{"hearen", User, Password, User, "neu@mail.example"}));
    }

    // "Konto aufladen" opens the top-up page maximised and sends nothing.
    void topUpPage()
    {
        Harness h;
        h.form->Account().SetMainAddress(QStringLiteral(" a&b@mail.example "));
        h.Click(PageCommand::TopUp);
        QVERIFY(h.http.requests.isEmpty());
        QCOMPARE(h.desktop.opened.size(), 1);
        QCOMPARE(h.desktop.opened.first(), QStringLiteral("https://www.tarnpost.example/?upgrade=a%26b@mail.example"));
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
