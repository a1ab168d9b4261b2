#include "controllerharness.h"
#include "faketrayhost.h"

#include "addresses/widgets/addresslistview.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>

#include <utility>

namespace {

const QString BusyText = QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet...");

int BluePixels(const QImage& image)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 0) == QColor(0, 0, 255))
            ++n;
    }
    return n;
}

} // namespace

class TestController : public QObject
{
    Q_OBJECT
private slots:
    // Pages 2 to 5 are entered only through a status query; its positive reply shows the chosen page, and the
    // list pages send their list request from there.
    void servicePagesFollowTheStatusQuery_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Neu") << 2;
        QTest::newRow("Ändern") << 3;
        QTest::newRow("Löschen") << 4;
        QTest::newRow("Konto") << 5;
    }
    void servicePagesFollowTheStatusQuery()
    {
        QFETCH(int, tab);
        Harness h;
        h.form->Change().List().AddRow(QStringLiteral("alt@tarnpost.example"), QStringLiteral("(kein)"));
        h.form->Delete().List().AddRow(QStringLiteral("alt@tarnpost.example"), QStringLiteral("(kein)"));
        h.state.ChgListSelectedRow = 3;

        h.ClickTab(tab);
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.Request(0), (QStringList{"auth", User, Password}));
        QCOMPARE(h.controller->PendingTab(), std::optional<Tab>(Tab(tab)));
        QCOMPARE(h.controller->ShownTab(), Tab::Start);
        QCOMPARE(h.state.ChgListSelectedRow, std::optional<int>());
        QVERIFY(h.state.MenuRefreshNeeded);
        QCOMPARE(TabNumber(h.form->SelectedTab()), tab);
        QCOMPARE(h.VisiblePanel(), 0); // the old page stays until the reply

        h.Reply(StatusOk);
        QCOMPARE(h.VisiblePanel(), tab - 1);
        QCOMPARE(TabNumber(h.form->SelectedTab()), tab);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("OK"));
        QVERIFY(h.dialogs.messages.isEmpty());

        if (tab == 2) {
            QCOMPARE(h.form->NewAddress().TargetText(),
                     QStringLiteral("an und leite alle Mails zu meiner Hauptadresse ") + User);
            QVERIFY(h.form->NewAddress().ExpiryWanted());
        }
        if (tab == 3 || tab == 4) {
            AddressListView* list = tab == 3 ? &h.form->Change().List() : &h.form->Delete().List();
            QCOMPARE(list->RowCount(), 0); // emptied before the list arrives
            QCOMPARE(h.http.requests.size(), 2);
            QCOMPARE(h.LastRequest(), (QStringList{"list", User, Password, User}));
            h.Reply(QStringLiteral("0:x:b@tarnpost.example;01.02.05\na@tarnpost.example;\n"));
            QCOMPARE(list->RowCount(), 2);
            QCOMPARE(list->Address(0), QStringLiteral("a@tarnpost.example"));
            QCOMPARE(list->Expiry(0), QStringLiteral("(kein)"));
            QCOMPARE(list->Expiry(1), QStringLiteral("01.02.05"));
            QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Liste erneuert."));
            QCOMPARE(h.settings.GetPlainSetting(SettingKey::MenuCache),
                     QStringLiteral("b@tarnpost.example a@tarnpost.example"));
        }
        if (tab == 5) {
            QCOMPARE(h.form->Account().Report(),
                     QStringLiteral("Ihr aktueller Tarnpost-Status:\nPlus-Account mit 3 aktiven und 17 freien "
                                    "Adressen\n\nVersionsprüfung:\nSie benutzen die aktuellste Version von "
                                    "Tarnpost\n\nNeuigkeiten"));
        }
    }

    // A failed login moves to the account page, whose report explains the problem. Only a page other than the
    // account page itself gets the error box.
    void failedLoginShowsTheAccountPage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("reportStart");
        QTest::newRow("Ändern, wrong password") << 3 << 191 << true << "Problem bei der Anmeldung:\n  Ihr Mail-Konto";
        QTest::newRow("Neu, no account") << 2 << 190 << true << "Problem bei der Anmeldung:\n  Für die genannte";
        QTest::newRow("Konto, no account") << 5 << 190 << false << "Problem bei der Anmeldung:\n  Für die genannte";
        QTest::newRow("Konto, other code") << 5 << 999 << false << "Fehler 999 bei der Anmeldung. Bitte setzen";
    }
    void failedLoginShowsTheAccountPage()
    {
        QFETCH(int, tab);
        QFETCH(int, code);
        QFETCH(bool, box);
        QFETCH(QString, reportStart);
        Harness h;
        h.form->Account().SetReport(QStringLiteral("Ihr aktueller Tarnpost-Status: von früher"));
        h.ClickTab(tab);
        h.Reply(QString::number(code) + QStringLiteral(":x"));

        QCOMPARE(h.VisiblePanel(), 4);
        QCOMPARE(TabNumber(h.form->SelectedTab()), 5);
        QCOMPARE(h.http.requests.size(), 1); // no list request for a page that was not entered
        QVERIFY2(h.form->Account().Report().startsWith(reportStart), qPrintable(h.form->Account().Report()));
        if (box) {
            QCOMPARE(h.dialogs.messages.size(), 1);
            QCOMPARE(h.dialogs.LastText(), QStringLiteral("Sie konnten nicht angemeldet werden.\r\rBitte überprüfen "
                                                          "Sie Ihre Eingaben ..."));
            QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Error);
            QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Anwendungsfehler"));
        } else {
            QVERIFY(h.dialogs.messages.isEmpty());
            QCOMPARE(h.form->Status().StatusText(), QStringLiteral("OK"));
        }
    }

    void pagesWithoutServiceShowAtOnce_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Optionen") << 6;
        QTest::newRow("Info") << 7;
        QTest::newRow("Start") << 1;
    }
    void pagesWithoutServiceShowAtOnce()
    {
        QFETCH(int, tab);
        Harness h;
        h.ClickTab(6);
        h.ClickTab(tab);
        QVERIFY(h.http.requests.isEmpty());
        QCOMPARE(h.VisiblePanel(), tab - 1);
        QCOMPARE(TabNumber(h.form->SelectedTab()), tab);
        QCOMPARE(h.controller->ShownTab(), Tab(tab));
        QVERIFY(!h.state.MenuRefreshNeeded);
        if (tab == 7)
            QVERIFY(h.form->Info().Text().contains(QString::number(QDate::currentDate().year())));
    }

    // While a request runs, tabs and buttons are refused with a beep and the busy text; the strip goes back.
    // "Hilfe" needs no service and still opens.
    void busyRefusesCommands()
    {
        Harness h;
        h.ClickTab(6);
        h.Click(PageCommand::StatusQuery);
        QCOMPARE(h.http.requests.size(), 1);
        QVERIFY(h.http.executing);

        for (const int tab : {3, 7, 9, 10}) {
            const int beeps = h.dialogs.beeps;
            h.ClickTab(tab);
            QCOMPARE(h.dialogs.beeps, beeps + 1);
            QCOMPARE(h.form->Status().StatusText(), BusyText);
            QCOMPARE(TabNumber(h.form->SelectedTab()), 6);
            QCOMPARE(h.VisiblePanel(), 5);
        }
        for (const PageCommand button :
             {PageCommand::Suggest, PageCommand::StatusQuery, PageCommand::TopUp, PageCommand::MainAddressChange}) {
            const int beeps = h.dialogs.beeps;
            h.Click(button);
            QCOMPARE(h.dialogs.beeps, beeps + 1);
        }
        QCOMPARE(h.http.requests.size(), 1);
        QVERIFY(h.desktop.opened.isEmpty());
        QVERIFY(h.dialogs.prompts.isEmpty());
        QCOMPARE(h.quits, 0);
        QVERIFY(!h.form->isMinimized());

        h.ClickTab(8);
        QCOMPARE(h.dialogs.LastText(), QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ..."));
        QCOMPARE(TabNumber(h.form->SelectedTab()), 6);

        // Once the reply is in, the same click goes through.
        h.Reply(StatusOk);
        h.ClickTab(3);
        QCOMPARE(h.http.requests.size(), 2);
    }

    // A request routine run while a request is in progress is a mistake of the program: refused loudly, and
    // the running request keeps its kind (its reply is handled as its own) and its transfer.
    void requestWhileOneRunsIsRefused()
    {
        Harness h;
        h.controller->ShowPage(Tab::Account); // where the button is
        h.Click(PageCommand::StatusQuery);
        ServiceCommands& requests = h.controller->Service();
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("refused")));
        requests.RequestChangeList();
        requests.RequestMenuList();
        requests.DeleteNextMarked();
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.http.cancels, 0);
        QVERIFY(h.http.refused.isEmpty()); // refused before it reached the transfer
        h.Reply(StatusOk);
        // Handled as the status reply it is.
        QVERIFY2(h.Report().startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:")), qPrintable(h.Report()));
        QCOMPARE(h.http.requests.size(), 1);
    }

    // A click on a reminder while a message box is open waits until the box is closed and the code that
    // opened it has gone on; then it opens the page "Ändern" as a click on the tab would.
    void reminderClickWaitsForTheOpenMessageBox()
    {
        Harness h;
        h.form->hide();
        h.ClickTab(3);
        const qsizetype sent = h.http.requests.size();
        qsizetype sentInside = -1;
        bool shownInside = true;
        bool clicked = false;
        h.dialogs.onMessage = [&](const ShownMessage&) {
            if (std::exchange(clicked, true))
                return;
            h.controller->OpenAddressFromReminder(QStringLiteral("b@tarnpost.example"));
            sentInside = h.http.requests.size();
            shownInside = h.form->isVisible();
        };
        h.Reply(QStringLiteral("191:x")); // login refused: an error box
        QVERIFY(clicked);
        QCOMPARE(sentInside, sent);
        QVERIFY(!shownInside);
        QCOMPARE(h.VisiblePanel(), 4); // the reply's own page came first
        QTRY_VERIFY(h.form->isVisible());
        QCOMPARE(h.http.requests.size(), sent + 1);
        QCOMPARE(h.LastRequest().first(), QStringLiteral("auth"));
        QCOMPARE(h.controller->PendingTab(), std::optional<Tab>(Tab::ChangeExpiry));
    }

    // The tab strip names the page the window shows after every way a page can be refused or replaced: a
    // failed login (the account page instead), a click while a request runs, a connection that is down and
    // not dialled. Steps: "fail <tab>" clicks a service tab whose status query fails, "busy <tab>" clicks a
    // tab while a status query of the account page's button runs, "declined <tab>" clicks a tab while offline
    // with the dial declined, "dial fails <tab>" the same with the dial agreed to and failing.
    void stripNamesTheShownPage_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("shown");
        QTest::newRow("failed login") << QStringList{"fail 3"} << 5;
        QTest::newRow("failed login, then busy") << QStringList{"fail 2", "busy 4"} << 5;
        QTest::newRow("failed login, then declined") << QStringList{"fail 4", "declined 3"} << 5;
        QTest::newRow("busy") << QStringList{"page 6", "busy 3"} << 6;
        QTest::newRow("declined") << QStringList{"page 7", "declined 2"} << 7;
        QTest::newRow("dial fails") << QStringList{"page 6", "dial fails 4"} << 6;
        QTest::newRow("busy, then failed login") << QStringList{"busy 2", "fail 3"} << 5;
    }
    void stripNamesTheShownPage()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, shown);
        Harness h;
        for (const QString& step : std::as_const(steps)) {
            const int tab = step.section(u' ', -1).toInt();
            h.dialogs.messages.clear();
            if (step.startsWith(QStringLiteral("page"))) {
                h.ClickTab(tab);
            } else if (step.startsWith(QStringLiteral("fail"))) {
                h.ClickTab(tab);
                h.Reply(QStringLiteral("191:x"));
            } else if (step.startsWith(QStringLiteral("busy"))) {
                h.Click(PageCommand::StatusQuery);
                h.ClickTab(tab);
                QCOMPARE(h.form->Status().StatusText(), BusyText);
                h.Reply(StatusOk); // the button's query: the page shown stays
            } else {
                h.connection.connected = false;
                h.connection.modem = true;
                h.connection.dialSucceeds = false;
                h.dialogs.answers.enqueue(step.startsWith(QStringLiteral("declined")) ? MsgAnswer::No : MsgAnswer::Yes);
                h.ClickTab(tab);
                QCOMPARE(h.dialogs.LastText(), QStringLiteral("Abbruch, da keine Verbindung ins Internet!"));
                h.connection.connected = true;
            }
            QVERIFY2(TabNumber(h.form->SelectedTab()) == h.VisiblePanel() + 1, qPrintable(step));
        }
        QCOMPARE(h.VisiblePanel() + 1, shown);
        QCOMPARE(TabNumber(h.controller->ShownTab()), shown);
        QCOMPARE(h.controller->PendingTab(), std::nullopt);
        // A click that is refused once more leaves it so.
        h.Click(PageCommand::StatusQuery);
        h.ClickTab(shown == 2 ? 3 : 2);
        QCOMPARE(TabNumber(h.form->SelectedTab()), shown);
    }

    // Modem configured and down: dialling is tried; when it fails the page is refused with a message.
    void connectionCheck_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("modem");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialSucceeds");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<int>("dials");
        const int yes = int(MsgAnswer::Yes);
        QTest::newRow("connected") << true << true << yes << false << true << 0;
        QTest::newRow("LAN without connection") << false << false << yes << false << true << 0;
        QTest::newRow("modem, Yes, dial succeeds") << false << true << yes << true << true << 1;
        QTest::newRow("modem, Yes, dial fails") << false << true << yes << false << false << 1;
        QTest::newRow("modem, No") << false << true << int(MsgAnswer::No) << true << false << 0;
    }
    void connectionCheck()
    {
        QFETCH(bool, connected);
        QFETCH(bool, modem);
        QFETCH(int, answer);
        QFETCH(bool, dialSucceeds);
        QFETCH(bool, entered);
        QFETCH(int, dials);
        Harness h;
        h.ClickTab(7);
        h.connection.connected = connected;
        h.connection.modem = modem;
        h.connection.profileName = QStringLiteral("Mein <b>UMTS</b>");
        h.connection.dialSucceeds = dialSucceeds;
        h.dialogs.answers.enqueue(MsgAnswer(answer));
        h.ClickTab(2);
        // The profile the question names is the one dialled.
        QCOMPARE(h.connection.dialledHandles,
                 dials ? QStringList{QStringLiteral("/profile/Mein <b>UMTS</b>")} : QStringList{});
        QCOMPARE(h.DialedUp(), dials == 1 && dialSucceeds);
        QCOMPARE(h.http.requests.size(), entered ? 1 : 0);
        const bool asked = modem && !connected;
        if (asked) {
            const ShownMessage& question = h.dialogs.messages.first();
            QCOMPARE(question.text,
                     QStringLiteral("Es besteht keine Internetverbindung. Jetzt über „Mein <b>UMTS</b>“ verbinden?"));
            QCOMPARE(question.icon, MsgIcon::Question);
            QCOMPARE(question.buttons, MsgButtons::YesNo);
            QCOMPARE(question.defaultButton, MsgAnswer::Yes);
        }
        if (entered) {
            QCOMPARE(h.dialogs.messages.size(), asked ? 1 : 0);
            QCOMPARE(TabNumber(h.form->SelectedTab()), 2);
        } else {
            QCOMPARE(h.dialogs.messages.size(), 2);
            QCOMPARE(h.dialogs.LastText(), QStringLiteral("Abbruch, da keine Verbindung ins Internet!"));
            QCOMPARE(h.dialogs.messages.last().icon, MsgIcon::Error);
            QCOMPARE(TabNumber(h.form->SelectedTab()), 7);
            QCOMPARE(h.VisiblePanel(), 6);
        }
    }

    // The connection answers later: the window goes on meanwhile. While the dial runs the status bar names
    // it (also after many ticks), and every command is refused with a text that says what runs; a second
    // dial never starts.
    void commandsDuringTheCheckAndTheDial()
    {
        Harness h;
        h.ClickTab(7);
        h.connection.connected = false;
        h.connection.modem = true;
        h.connection.profileName = QStringLiteral("LTE");
        h.connection.holdAnswers = true;
        const QString checking = QStringLiteral("Bitte warten, die Internetverbindung wird geprüft...");
        const QString dialling = QStringLiteral("Bitte warten, die Internetverbindung wird hergestellt...");
        const QString diallingStatus = QStringLiteral("Internetverbindung über „LTE“ wird hergestellt ...");

        h.ClickTab(2);
        QVERIFY(h.connection.QueryPending());
        h.ClickTab(4);
        QCOMPARE(h.form->Status().StatusText(), checking);
        h.Click(PageCommand::UpdateCheck);
        QCOMPARE(h.form->Status().StatusText(), checking);

        h.connection.AnswerQuery();
        QCOMPARE(h.dialogs.messages.size(), 1);
        QVERIFY(h.connection.DialPending());
        QCOMPARE(h.form->Status().StatusText(), diallingStatus);
        h.Ticks(12);
        QCOMPARE(h.form->Status().StatusText(), diallingStatus);
        h.ClickTab(3);
        QCOMPARE(h.form->Status().StatusText(), dialling);
        h.ClickTab(9);
        QCOMPARE(h.form->Status().StatusText(), dialling);
        // The busy text stays its five ticks, then the dial's own text comes back instead of "Bereit".
        h.Ticks(4);
        QCOMPARE(h.form->Status().StatusText(), dialling);
        h.Ticks(1);
        QCOMPARE(h.form->Status().StatusText(), diallingStatus);
        h.ClickTab(10);
        QCOMPARE(h.dialogs.beeps, 5);
        QCOMPARE(h.quits, 0);
        QVERIFY(h.desktop.opened.isEmpty());
        QCOMPARE(h.connection.queries, 1);
        QCOMPARE(h.connection.dials, 1);
        QVERIFY(h.http.requests.isEmpty());

        h.connection.FinishDial(true);
        QVERIFY(h.DialedUp());
        QCOMPARE(h.http.requests.size(), 1);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Starte Anfrage ..."));
        h.Reply(StatusOk);
        QCOMPARE(TabNumber(h.form->SelectedTab()), 2);
        QCOMPARE(h.VisiblePanel(), 1);
        // A request runs: its own text.
        h.connection.holdAnswers = false;
        h.ClickTab(3);
        h.ClickTab(4);
        QCOMPARE(h.http.requests.size(), 2);
        QCOMPARE(h.form->Status().StatusText(), BusyText);
    }

    // The program ends while a dial runs: the dial is given up and its late answer changes nothing.
    void endingDuringTheDialGivesItUp()
    {
        Harness h;
        h.connection.connected = false;
        h.connection.modem = true;
        h.connection.holdAnswers = true;
        h.ClickTab(2);
        h.connection.AnswerQuery();
        QVERIFY(h.connection.DialPending());
        bool accept = false;
        h.dialogs.answers.enqueue(MsgAnswer::Yes);
        h.controller->OnCloseRequested(false, accept);
        QVERIFY(accept);
        QCOMPARE(h.quits, 1);
        QCOMPARE(h.connection.cancels, 1);
        QVERIFY(!h.connection.DialPending());
        QVERIFY(h.http.requests.isEmpty());
        QVERIFY(!h.DialedUp());
    }

    void statusTextAgesToBereit()
    {
        Harness h;
        h.Ticks(4);
        QVERIFY(h.form->Status().StatusText() != QStringLiteral("Bereit"));
        h.Ticks(1);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Bereit"));
        QVERIFY(!h.form->Status().StatusTextCounting());
        h.Ticks(10);
        QVERIFY(!h.form->Status().StatusTextCounting());

        h.form->Status().SetStatusText(QStringLiteral("Erste"));
        h.Ticks(3);
        h.form->Status().SetStatusText(QStringLiteral("Zweite")); // restarts the count
        h.Ticks(4);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Zweite"));
        h.Ticks(1);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Bereit"));
    }

    // The progress line grows a pixel a second; after 30 seconds the request is given up without cancelling
    // the transfer, which keeps refusing commands, and its late reply is still handled.
    void requestTimesOutAndLateReplyIsHandled()
    {
        Harness h;
        h.controller->ShowPage(Tab::Account); // where the button is
        h.Click(PageCommand::StatusQuery);
        h.Ticks(3);
        QCOMPARE(BluePixels(h.form->Status().ProgressImage()), 3);
        h.Ticks(26);
        QCOMPARE(BluePixels(h.form->Status().ProgressImage()), 29);
        h.Ticks(1);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Keine Verbindung ..."));
        QCOMPARE(BluePixels(h.form->Status().ProgressImage()), 0);
        QCOMPARE(h.http.cancels, 0);
        h.Ticks(5);
        QCOMPARE(BluePixels(h.form->Status().ProgressImage()), 0); // the line stays cleared: no more seconds are counted

        const int beeps = h.dialogs.beeps;
        h.Click(PageCommand::StatusQuery);
        QCOMPARE(h.dialogs.beeps, beeps + 1);
        QCOMPARE(h.form->Status().StatusText(), BusyText);
        QCOMPARE(h.http.requests.size(), 1);

        h.Reply(StatusOk);
        QVERIFY(h.Report().startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:")));
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("OK"));
        QVERIFY(h.dialogs.messages.isEmpty());
    }

    // The program puts the icon of a shown start into the notification area after the first frame; a start
    // into the notification area needs it at once, to know whether the window may hide.
    void trayIconAfterTheFirstFrame_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("showsAtStartup");
        QTest::newRow("shown start") << "" << 0;
        QTest::newRow("autostart") << "/AUTOSTART" << 1;
    }
    void trayIconAfterTheFirstFrame()
    {
        QFETCH(QString, commandLine);
        QFETCH(int, showsAtStartup);
        WindowDoubles<> d;
        FakeFileSystem files;
        FakeTrayHost host;
        MainWindow window(d.ctx);
        Controller controller(d.ctx, window, files);
        controller.Ticker().stop();
        controller.Tray().SetHost(&host);
        controller.Startup(commandLine, Controller::TrayIconTiming::AfterFirstFrame);
        QCOMPARE(host.shows, showsAtStartup);
        QCOMPARE(window.isVisible(), showsAtStartup == 0);
        controller.AddTrayIcon();
        controller.AddTrayIcon();
        QCOMPARE(host.shows, 1);
        QVERIFY(host.IsShown());
    }

    void commandLineSwitches_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<bool>("autostart");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<int>("panel");
        QTest::newRow("none") << "" << false << false << true << false << 0;
        QTest::newRow("autostart without tray icon minimises") << "/AUTOSTART" << false << true << true << true << 0;
        QTest::newRow("autostart any case, blanks") << "  /autostart " << false << true << true << true << 0;
        QTest::newRow("autostart with tray icon hides") << "/AutoStart" << true << true << false << false << 0;
        QTest::newRow("autostart with more") << "/AUTOSTART x" << false << false << true << false << 0;
        QTest::newRow("phoenix") << "/phoenix" << false << false << true << false << 5;
        QTest::newRow("phoenix is case-sensitive") << "/Phoenix" << false << false << true << false << 0;
        QTest::newRow("phoenix untrimmed") << " /phoenix" << false << false << true << false << 0;
    }
    void commandLineSwitches()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, trayShown);
        QFETCH(bool, autostart);
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        QFETCH(int, panel);
        Harness h(commandLine, trayShown);
        QCOMPARE(h.state.StartedByAutostart, autostart);
        QCOMPARE(h.form->isVisible(), visible);
        QCOMPARE(h.form->isMinimized(), minimized);
        QCOMPARE(h.VisiblePanel(), panel);
        QCOMPARE(TabNumber(h.form->SelectedTab()), panel + 1);
        // The page the window shows is the one the controller counts as shown (the options page after a restart).
        QCOMPARE(TabNumber(h.controller->ShownTab()), panel + 1);
        QVERIFY(h.state.WindowReady);
        QCOMPARE(h.controller->Tray().Tooltip(),
                 QStringLiteral(" Tarnpost: Klick links für Menü, rechts für Dialog ... "));
        QCOMPARE(h.form->windowTitle(),
                 QStringLiteral("Tarnpost ") + VersionText(VersionStyle::Plain | VersionStyle::LetterRevision));

        h.controller->ShowMainWindow();
        QVERIFY(!h.state.StartedByAutostart);
        QVERIFY(h.form->isVisible());
        QVERIFY(!h.form->isMinimized());
    }

    // The close box, "Ausblenden" and the system menu never end the program. They hide the window only while
    // the tray icon can bring it back, and minimise it otherwise.
    void closeBoxAndHideKeepTheProgram_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<bool>("viaTab");
        QTest::newRow("close box, no tray icon") << false << false;
        QTest::newRow("close box, tray icon") << true << false;
        QTest::newRow("Ausblenden, no tray icon") << false << true;
        QTest::newRow("Ausblenden, tray icon") << true << true;
    }
    void closeBoxAndHideKeepTheProgram()
    {
        QFETCH(bool, trayShown);
        QFETCH(bool, viaTab);
        Harness h(QString(), trayShown);
        h.ClickTab(6);
        bool accept = true;
        if (viaTab) {
            h.ClickTab(10);
        } else {
            emit h.form->CloseRequested(true, accept);
            QVERIFY(!accept);
        }
        QCOMPARE(h.form->isVisible(), !trayShown);
        QCOMPARE(h.form->isMinimized(), !trayShown);
        QCOMPARE(TabNumber(h.form->SelectedTab()), 6);
        QCOMPARE(h.quits, 0);
        QVERIFY(!h.controller->IsShutDown());
        QVERIFY(h.http.requests.isEmpty()); // no address page was visited: no menu refresh
        QVERIFY(!h.backend.values.contains(QStringLiteral("_Top")));

        h.controller->ShowMainWindow();
        QVERIFY(h.form->isVisible());
        QVERIFY(!h.form->isMinimized());
    }

    // The program can end while its window is hidden or minimised (a reply or the tray ends it).
    void closingTheHiddenWindowEndsTheProgram_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::newRow("hidden") << true;
        QTest::newRow("minimised") << false;
    }
    void closingTheHiddenWindowEndsTheProgram()
    {
        QFETCH(bool, trayShown);
        Harness h(QString(), trayShown);
        h.ClickTab(10);
        QCOMPARE(h.form->isVisible(), !trayShown);
        h.controller->CloseApplication();
        QCOMPARE(h.quits, 1);
        QVERIFY(h.controller->IsShutDown());
        QVERIFY(h.backend.values.contains(QStringLiteral("_Top")));
    }

    // After an address page was visited, hiding refreshes the menu list once and "Ende" ends the program after
    // the refresh; without a refresh due, "Ende" ends it at once.
    void endAndHideRefreshTheMenuCache()
    {
        Harness h;
        h.ClickTab(5);
        h.Reply(StatusOk);
        QVERIFY(h.state.MenuRefreshNeeded);

        h.ClickTab(10);
        QCOMPARE(h.http.requests.size(), 2);
        QCOMPARE(h.LastRequest(), (QStringList{"list", User, Password, User}));
        QVERIFY(!h.state.MenuRefreshNeeded);
        h.Reply(QStringLiteral("0:x:c@tarnpost.example;\nd@tarnpost.example;01.01.30"));
        QCOMPARE(h.settings.GetPlainSetting(SettingKey::MenuCache),
                 QStringLiteral("c@tarnpost.example d@tarnpost.example"));
        QCOMPARE(h.quits, 0);

        h.controller->ShowMainWindow();
        h.ClickTab(9); // nothing to refresh any more: ends at once
        QCOMPARE(h.http.requests.size(), 2);
        QCOMPARE(h.quits, 1);
        QVERIFY(h.controller->IsShutDown());
        QVERIFY(h.backend.values.contains(QStringLiteral("_Top")));
        QVERIFY(h.backend.values.contains(QStringLiteral("_Left")));
    }

    void endAfterRefreshFailureKeepsRunning()
    {
        Harness h;
        h.ClickTab(2);
        h.Reply(StatusOk);
        h.ClickTab(9);
        QCOMPARE(h.LastRequest().first(), QStringLiteral("list"));
        QCOMPARE(h.state.ExitAfterMenuRefresh, true);
        h.Reply(QStringLiteral("999:x"));
        QCOMPARE(h.quits, 0);
        QCOMPARE(h.dialogs.LastText(), QStringLiteral("Problem beim Auffrischen der Adressliste im Popup-Menü.\r\r"
                                                      "Bitte überprüfen Sie Ihre Eingaben ..."));
        h.ClickTab(9); // the refresh was used up: this time the program ends
        QCOMPARE(h.quits, 1);
    }

    // A close by the program while a transfer runs asks first; No keeps everything, Yes cancels and ends.
    void programCloseWhileBusyAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(MsgAnswer::No);
        QTest::newRow("Yes") << int(MsgAnswer::Yes);
    }
    void programCloseWhileBusyAsks()
    {
        QFETCH(int, answer);
        Harness h;
        h.Click(PageCommand::StatusQuery);
        h.dialogs.answers.enqueue(MsgAnswer(answer));
        h.controller->CloseApplication();
        QCOMPARE(h.dialogs.messages.size(), 1);
        const ShownMessage& question = h.dialogs.messages.first();
        QCOMPARE(question.text, QStringLiteral("Die Anwendung ist noch aktiv! Wollen Sie wirklich jetzt abbrechen?"));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultButton, MsgAnswer::No);
        const bool yes = MsgAnswer(answer) == MsgAnswer::Yes;
        QCOMPARE(h.controller->IsShutDown(), yes);
        QCOMPARE(h.quits, yes ? 1 : 0);
        QCOMPARE(h.http.executing, !yes);
        QCOMPARE(h.form->isVisible(), !yes);
        if (yes) {
            QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Anwendung wird beendet - bitte warten ..."));
            QVERIFY(h.backend.values.contains(QStringLiteral("_Top")));
            QVERIFY(h.controller->Tray().HookedWindow() == nullptr);
        }
    }

    // Shutdown offers to hang up only a connection the program dialled itself and that is still up.
    void shutdownOffersHangUp_data()
    {
        QTest::addColumn<bool>("dialled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("hangUps");
        QTest::newRow("dialled, Yes") << true << int(MsgAnswer::Yes) << 1;
        QTest::newRow("dialled, No") << true << int(MsgAnswer::No) << 0;
        QTest::newRow("dialled by the user") << false << int(MsgAnswer::Yes) << 0;
    }
    void shutdownOffersHangUp()
    {
        QFETCH(bool, dialled);
        QFETCH(int, answer);
        QFETCH(int, hangUps);
        Harness h;
        h.connection.modem = true;
        h.connection.connected = !dialled;
        h.ClickTab(2);
        h.Reply(StatusOk);
        h.dialogs.messages.clear();
        h.state.MenuRefreshNeeded = false;
        h.dialogs.answers.enqueue(MsgAnswer(answer));
        h.ClickTab(9);
        QCOMPARE(h.quits, 1);
        QCOMPARE(h.connection.hangUps, hangUps);
        if (dialled) {
            QCOMPARE(h.dialogs.messages.size(), 1);
            QCOMPARE(h.dialogs.LastText(),
                     QStringLiteral("Soll die Internetverbindung jetzt wieder unterbrochen werden?"));
            QCOMPARE(h.dialogs.messages.last().defaultButton, MsgAnswer::Yes);
            QCOMPARE(h.DialedUp(), hangUps == 0);
        } else {
            QVERIFY(h.dialogs.messages.isEmpty());
        }
    }

    // The proxy option restarts the program: a second process with the argument list "/phoenix", then this
    // one closes.
    void restartStartsSecondProcess()
    {
        Harness h;
        emit h.form->Options().ProxyOptionChanged();
        QCOMPARE(h.desktop.started.size(), 1);
        QCOMPARE(h.desktop.started.first().program, ExeFullPath());
        QCOMPARE(h.desktop.started.first().arguments, QStringList{"/phoenix"});
        QCOMPARE(h.quits, 1);
    }

    // While a request runs the restart asks first; a new process that does not start leaves this one running
    // with a message, so the user is never left without the program.
    void restartAsksAndChecksTheNewProcess_data()
    {
        QTest::addColumn<bool>("requestRunning");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("startSucceeds");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("quits");
        QTest::newRow("request running, No") << true << int(MsgAnswer::No) << true << 0 << 0;
        QTest::newRow("request running, Yes") << true << int(MsgAnswer::Yes) << true << 1 << 1;
        QTest::newRow("idle, start fails") << false << int(MsgAnswer::Ok) << false << 1 << 0;
    }
    void restartAsksAndChecksTheNewProcess()
    {
        QFETCH(bool, requestRunning);
        QFETCH(int, answer);
        QFETCH(bool, startSucceeds);
        QFETCH(int, starts);
        QFETCH(int, quits);
        Harness h;
        h.desktop.startSucceeds = startSucceeds;
        if (requestRunning) {
            h.Click(PageCommand::StatusQuery);
            h.dialogs.answers.enqueue(MsgAnswer(answer));
        }
        emit h.form->Options().ProxyOptionChanged();
        QCOMPARE(h.desktop.started.size(), starts);
        QCOMPARE(h.quits, quits);
        if (requestRunning) {
            QCOMPARE(h.dialogs.messages.first().text,
                     QStringLiteral("Die Anwendung ist noch aktiv! Wollen Sie wirklich jetzt abbrechen?"));
            QCOMPARE(h.http.cancels > 0, MsgAnswer(answer) == MsgAnswer::Yes);
        }
        if (!startSucceeds) {
            QCOMPARE(h.dialogs.messages.size(), 1);
            QCOMPARE(h.dialogs.messages.first().icon, MsgIcon::Error);
            QVERIFY(!h.controller->IsShutDown());
        }
    }

    // "Ende" after "Keine Verbindung ..." cancels the request that gave up waiting instead of being refused
    // for as long as the transfer hangs; while the request still counts as running, "Ende" is refused.
    void endCancelsARequestThatGaveUpWaiting()
    {
        Harness h;
        h.Click(PageCommand::StatusQuery);
        h.Ticks(10);
        h.ClickTab(9);
        QCOMPARE(h.quits, 0);
        QCOMPARE(h.form->Status().StatusText(), BusyText);
        h.Ticks(20);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Keine Verbindung ..."));
        h.ClickTab(9);
        QVERIFY(h.http.cancels > 0);
        QCOMPARE(h.quits, 1);
        QVERIFY(h.dialogs.messages.isEmpty());
    }

    // A box stores its text when it is left. Whichever way the program ends while the focus is still in the
    // box, the edit is stored all the same.
    void pendingEditIsStoredOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("tab Ende") << "end";
        QTest::newRow("communication error, Abbrechen") << "cancel";
        QTest::newRow("closed by the system") << "close";
    }
    void pendingEditIsStoredOnEveryWayOut()
    {
        QFETCH(QString, way);
        Harness h;
        h.ClickTab(6);
        h.form->show();
        QApplication::setActiveWindow(h.form.get());
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        h.form->Options().DefaultPrefixBox().setFocus();
        QVERIFY(h.form->Options().DefaultPrefixBox().hasFocus());
        h.form->Options().DefaultPrefixBox().setText(QStringLiteral("shop"));
        QVERIFY(h.settings.GetSettingValue(SettingKey::DefaultPrefix) != QStringLiteral("shop"));

        if (way == QStringLiteral("end")) {
            h.ClickTab(9);
            QCOMPARE(h.quits, 1);
        } else if (way == QStringLiteral("cancel")) {
            h.dialogs.answers.enqueue(MsgAnswer::Cancel);
            h.Click(PageCommand::StatusQuery);
            h.http.Fail(404, QStringLiteral("Not Found"));
            QCOMPARE(h.processEnds, 1);
        } else {
            h.controller->CloseApplication();
            QCOMPARE(h.quits, 1);
        }
        QCOMPARE(h.settings.GetSettingValue(SettingKey::DefaultPrefix), QStringLiteral("shop"));
    }

    // While the window is hidden the one-second tick rests once nothing counts; whatever counts seconds
    // (a status text, a request's progress) wakes it, and it never rests while the window is shown.
    void tickRestsWhileHiddenAndIdle()
    {
        Harness h;
        h.form->hide(); // as in the notification area
        QTimer& ticker = h.controller->Ticker();
        ticker.start();
        h.form->Status().SetStatusText(QStringLiteral("Nachricht"));
        h.Ticks(4);
        QVERIFY(ticker.isActive()); // the text is still on its way back to "Bereit"
        h.Ticks(1);
        QCOMPARE(h.form->Status().StatusText(), QStringLiteral("Bereit"));
        QVERIFY(!ticker.isActive());

        h.ClickTab(5); // a status query: "Starte Anfrage ..." and its progress line
        QVERIFY(ticker.isActive());
        h.Ticks(10);
        QVERIFY(ticker.isActive()); // the request still runs
        h.Reply(StatusOk);
        h.Ticks(5);
        QVERIFY(!ticker.isActive());

        h.form->show();
        QVERIFY(ticker.isActive());
        h.Ticks(10);
        QVERIFY(ticker.isActive());
        h.form->hide();
        h.Ticks(1);
        QVERIFY(!ticker.isActive());
    }
};

QTEST_MAIN(TestController)
#include "test_controller.moc"
