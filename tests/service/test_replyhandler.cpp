// Reply handling without a window: a ServiceClient wired to the desktop doubles and a recorder of its inputs
// and outcomes. The transfer is scripted, so every reply goes the program's own way (read, complete, handle)
// and may start the next request of a chain. Which page follows an outcome and when the program ends is the
// controller's part, tested with the window.

#include "addresses/menucache.h"
#include "contextdoubles.h"
#include "service/serviceclient.h"
#include "service/serviceconstants.h"
#include "service/servicemessages.h"
#include "serviceenvguard.h"
#include "servicerecorder.h"
#include "servicereplies.h"
#include "settings/settingsstore.h"

#include <QtTest>

namespace {

const QString CheckInput = QStringLiteral("\r\rBitte überprüfen Sie Ihre Eingaben ...");
const QString A = QStringLiteral("a@tarnpost.example");
const QString IncompleteData = QStringLiteral("Unvollständige Daten auf Anfrage an den Tarnpost-Server erhalten.");

struct Fixture : ContextDoubles<>
{
    ServiceRecorder view;
    MenuCache menuCache{settings};
    ServiceClient client{view, http, connection, dialogs, clipboard, desktop, settings, menuCache};

    Fixture()
    {
        view.user = User;
        view.password = Password;
        view.Attach(client.Outcomes());
    }

    RequestSession& Session() { return client.Session(); }
    ServiceRequests& Requests() { return client.Requests(); }
    // The service's answer to the request in flight: the marker, ":" and the fields.
    void Reply(const QString& fields) { http.Finish(Marker + u':' + fields); }
    QString Status() const { return view.statusTexts.isEmpty() ? QString() : view.statusTexts.last(); }

    // The command word and values of request i, decoded.
    QStringList Request(qsizetype i) const { return DecodedRequest(http.requests.at(i)); }
    QStringList LastRequest() const { return Request(http.requests.size() - 1); }
};

// Starts the request of a kind as the program does, with the inputs the view would hold.
void Start(Fixture& f, const QString& action)
{
    ServiceRequests& requests = f.Requests();
    if (action == "add") {
        f.view.newAddress = {QStringLiteral("neu"), QStringLiteral("tarnpost.example"), QStringLiteral("Forum"), {}};
        requests.RequestNewAddress();
    } else if (action == "date") {
        f.view.selectedChangeAddress = A;
        requests.RequestExpiryChange(false);
    } else if (action == "del") {
        f.view.tickedAddresses = {A};
        requests.DeleteNextMarked();
    } else if (action == "hearen") {
        f.dialogs.inputs.enqueue(QStringLiteral("neu@mail.example"));
        requests.ChangeMainAddress();
    } else if (action == "reqpw") {
        requests.RequestNewPassword();
    } else if (action == "list300") {
        requests.RequestChangeList();
    } else if (action == "list400") {
        requests.RequestDeleteList();
    } else if (action == "menu") {
        requests.RequestMenuList();
    } else if (action == "auth") {
        requests.QueryAccountStatus();
    } else {
        qFatal("unknown action %s", qPrintable(action));
    }
}

} // namespace

class TestReplyHandler : public QObject
{
    Q_OBJECT
private slots:
    // Every request kind with success and error codes: the status text, the one error box and the request that
    // follows from the reply.
    void replyKinds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<RequestKind>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");

        QTest::newRow("add ok") << "add" << RequestKind::NewAddress << "0"
                                << "Neue Adresse angelegt."
                                << ""
                                << "";
        QTest::newRow("add 101") << "add" << RequestKind::NewAddress << "101:x"
                                 << "Anwendungsfehler"
                                 << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\r\r»Ihr Vorrat an freien "
                                    "E-Mail-Adressen ist aufgebraucht.«" +
                                        CheckInput
                                 << "";
        QTest::newRow("add 700 shown as error") << "add" << RequestKind::NewAddress << "700"
                                                << "Anwendungsfehler"
                                                << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\r\r»" +
                                                       ServiceErrorText(700, ErrorTextFraming::Plain) + "«" + CheckInput
                                                << "";
        QTest::newRow("list 300 ok") << "list300" << RequestKind::ChangeList << "0:x:a@tarnpost.example;"
                                     << "Liste erneuert."
                                     << ""
                                     << "";
        QTest::newRow("list 300 error: nothing at all") << "list300" << RequestKind::ChangeList << "190:x"
                                                        << "OK"
                                                        << ""
                                                        << "";
        QTest::newRow("list 400 ok") << "list400" << RequestKind::DeleteList << "0:x:"
                                     << "Liste erneuert."
                                     << ""
                                     << "";
        QTest::newRow("list 400 error: nothing at all") << "list400" << RequestKind::DeleteList << "999"
                                                        << "OK"
                                                        << ""
                                                        << "";
        QTest::newRow("date ok") << "date" << RequestKind::ExpiryChange << "0"
                                 << "Liste erneuert."
                                 << ""
                                 << "list";
        QTest::newRow("date ok: code read as a number") << "date" << RequestKind::ExpiryChange << " 0 OK"
                                                        << "Liste erneuert."
                                                        << ""
                                                        << "list";
        QTest::newRow("date 199") << "date" << RequestKind::ExpiryChange << "199"
                                  << "Anwendungsfehler"
                                  << "Fehler beim Ändern des Verfallsdatums:\r\r»Dieser Eintrag existiert nicht.«" +
                                         CheckInput
                                  << "list";
        QTest::newRow("del ok") << "del" << RequestKind::Deletion << "0"
                                << "Adresse gelöscht."
                                << ""
                                << "list";
        QTest::newRow("del refused: no message yet") << "del" << RequestKind::Deletion << "199"
                                                     << "Adresse gelöscht."
                                                     << ""
                                                     << "list";
        QTest::newRow("menu list ok") << "menu" << RequestKind::MenuList << "0:x:a@tarnpost.example;"
                                      << "OK"
                                      << ""
                                      << "";
        QTest::newRow("menu list error") << "menu" << RequestKind::MenuList << "999:x"
                                         << "Anwendungsfehler"
                                         << "Problem beim Auffrischen der Adressliste im Popup-Menü." + CheckInput
                                         << "";
        QTest::newRow("main address 702") << "hearen" << RequestKind::MainAddressChange << "702"
                                          << "Anwendungsfehler"
                                          << "Fehler beim Umbenennen der Haupt-Email-Adresse:\r\r»Die neue "
                                             "Haupt-Email-Adresse ist offenbar nicht korrekt.«" +
                                                 CheckInput
                                          << "";
        QTest::newRow("main address 777") << "hearen" << RequestKind::MainAddressChange << "777"
                                          << "Anwendungsfehler"
                                          << "Fehler beim Umbenennen der Haupt-Email-Adresse:\r\r»" +
                                                 ServiceErrorText(777, ErrorTextFraming::Plain) + "«" + CheckInput
                                          << "";
        QTest::newRow("new password ok") << "reqpw" << RequestKind::NewPassword << "0"
                                         << "Passwort wurde angefordert."
                                         << ""
                                         << "";
        QTest::newRow("new password 102") << "reqpw" << RequestKind::NewPassword << "102"
                                          << "Anwendungsfehler"
                                          << "Fehler beim Anlegen Ihres Kontos:\r\n\r\n»Die Haupt-Email-Adresse ist "
                                             "offenbar nicht korrekt.«" +
                                                 CheckInput
                                          << "";
    }
    void replyKinds()
    {
        QFETCH(QString, action);
        QFETCH(RequestKind, kind);
        QFETCH(QString, reply);
        QFETCH(QString, status);
        QFETCH(QString, box);
        QFETCH(QString, next);
        Fixture f;
        Start(f, action);
        QCOMPARE(f.Session().Kind, kind);
        const qsizetype sent = f.http.requests.size();
        QCOMPARE(sent, 1);

        f.Reply(reply);
        QCOMPARE(f.Status(), status);
        if (box.isEmpty()) {
            QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.LastText()));
        } else {
            QCOMPARE(f.dialogs.messages.size(), 1);
            QCOMPARE(f.dialogs.LastText(), box);
            QCOMPARE(f.dialogs.messages.last().icon, MsgIcon::Error);
            QCOMPARE(f.dialogs.messages.last().buttons, MsgButtons::Ok);
        }
        if (next.isEmpty()) {
            QCOMPARE(f.http.requests.size(), sent);
        } else {
            QCOMPARE(f.http.requests.size(), sent + 1);
            QCOMPARE(f.LastRequest().first(), next);
        }
        QVERIFY(f.view.communicationAnswers.isEmpty());
    }

    // What each reply reports upward, in order and with nothing else: the outcomes the controller turns into
    // pages, window contents and the end of the program. Status texts are left out here (see replyKinds).
    void outcomesOfEachReply_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply"); // "" for an empty reply
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QList<bool>>("logins");
        QTest::newRow("new address") << "add"
                                     << "0" << QStringList{"startInfo"} << QList<bool>{};
        QTest::newRow("new address refused") << "add"
                                             << "105" << QStringList{} << QList<bool>{};
        QTest::newRow("change list") << "list300"
                                     << "0:x:a@tarnpost.example;" << QStringList{"list"} << QList<bool>{};
        QTest::newRow("delete list refused") << "list400"
                                             << "999" << QStringList{} << QList<bool>{};
        QTest::newRow("menu list") << "menu"
                                   << "0:x:a@tarnpost.example;" << QStringList{"menuStored"} << QList<bool>{};
        QTest::newRow("menu list refused") << "menu"
                                           << "999:x" << QStringList{} << QList<bool>{};
        QTest::newRow("status") << "auth" << StatusOk << QStringList{"login"} << QList<bool>{true};
        QTest::newRow("status, wrong password") << "auth"
                                                << "191:x" << QStringList{"login"} << QList<bool>{false};
        QTest::newRow("new password") << "reqpw"
                                      << "0" << QStringList{"report"} << QList<bool>{};
        QTest::newRow("new password refused") << "reqpw"
                                              << "102" << QStringList{"report"} << QList<bool>{};
        QTest::newRow("main address") << "hearen"
                                      << "0" << QStringList{"mainAddress"} << QList<bool>{};
        QTest::newRow("deletion: the list follows") << "del"
                                                    << "0" << QStringList{} << QList<bool>{};
        QTest::newRow("empty reply") << "auth"
                                     << "" << QStringList{"communicationAnswer"} << QList<bool>{};
    }
    void outcomesOfEachReply()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(QStringList, outcomes);
        QFETCH(QList<bool>, logins);
        Fixture f;
        Start(f, action);
        f.view.calls.clear();
        if (reply.isEmpty())
            f.http.Finish(QString());
        else
            f.Reply(reply);
        QStringList reported = f.view.calls;
        reported.removeAll(QStringLiteral("status"));
        reported.removeAll(QStringLiteral("take"));
        QCOMPARE(reported, outcomes);
        QCOMPARE(f.view.logins, logins);
    }

    // A list reply fills the page of its kind with the payload as sent and rewrites the menu cache; the menu
    // list fills no page. A refused list leaves the page and the cache alone.
    void listReplies_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("page"); // AddressListPage, -1 for none
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("cache");
        const QString twoRows = QStringLiteral("b@tarnpost.example;01.02.05\na@tarnpost.example;\n");
        const QString twoAddresses = QStringLiteral("b@tarnpost.example a@tarnpost.example");
        QTest::newRow("change list") << "list300"
                                     << "0:x:" + twoRows << int(AddressListPage::ChangeExpiry) << twoRows
                                     << twoAddresses;
        QTest::newRow("delete list") << "list400"
                                     << "0:x:" + twoRows << int(AddressListPage::Delete) << twoRows << twoAddresses;
        QTest::newRow("empty delete list") << "list400"
                                           << "0:x:" << int(AddressListPage::Delete) << ""
                                           << "";
        QTest::newRow("menu list") << "menu"
                                   << "0:x:c@tarnpost.example;\nd@tarnpost.example;01.01.30" << -1 << ""
                                   << "c@tarnpost.example d@tarnpost.example";
        QTest::newRow("change list refused") << "list300"
                                             << "190:x" << -1 << ""
                                             << "alt@tarnpost.example";
        QTest::newRow("delete list refused") << "list400"
                                             << "999" << -1 << ""
                                             << "alt@tarnpost.example";
        QTest::newRow("menu list refused") << "menu"
                                           << "999:x" << -1 << ""
                                           << "alt@tarnpost.example";
    }
    void listReplies()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(int, page);
        QFETCH(QString, payload);
        QFETCH(QString, cache);
        Fixture f;
        f.settings.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("alt@tarnpost.example"));
        Start(f, action);
        f.Reply(reply);

        if (page < 0) {
            QVERIFY(f.view.shownLists.isEmpty());
        } else {
            QCOMPARE(f.view.shownLists.size(), 1);
            QCOMPARE(f.view.shownLists.first().first, AddressListPage(page));
            QCOMPARE(f.view.shownLists.first().second, payload);
        }
        QCOMPARE(f.settings.GetPlainSetting(SettingKey::MenuCache), cache);
        QVERIFY(f.view.communicationAnswers.isEmpty());
    }

    // The menu list asked for before the end: the cache is written and reported stored (the controller then
    // ends the program); a refused list is not reported stored and shows the error box.
    void menuListBeforeTheEnd_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("boxes");
        QTest::newRow("ok") << "0:x:c@tarnpost.example;" << 1 << 0;
        QTest::newRow("refused") << "999:x" << 0 << 1;
    }
    void menuListBeforeTheEnd()
    {
        QFETCH(QString, reply);
        QFETCH(int, stored);
        QFETCH(int, boxes);
        Fixture f;
        Start(f, "menu");
        f.Reply(reply);
        QCOMPARE(f.view.menuListsStored, stored);
        QVERIFY(f.view.communicationAnswers.isEmpty());
        QCOMPARE(f.dialogs.messages.size(), boxes);
        QCOMPARE(f.settings.GetPlainSetting(SettingKey::MenuCache),
                 stored ? QStringLiteral("c@tarnpost.example") : QString());
    }

    // A run of deletions: one request per ticked row, top to bottom, each after the previous reply, then the
    // list; refused addresses are reported together once the list is in, and only once.
    void deletionRun()
    {
        Fixture f;
        f.view.tickedAddresses = QStringList{"b@tarnpost.example", "d@tarnpost.example"};
        f.Requests().DeleteNextMarked();
        QCOMPARE(f.LastRequest(), (QStringList{"del", User, Password, "b", "tarnpost.example", User}));
        QCOMPARE(f.view.tickedAddresses, QStringList{"d@tarnpost.example"});
        f.Reply(QStringLiteral("199"));
        QCOMPARE(f.LastRequest(), (QStringList{"del", User, Password, "d", "tarnpost.example", User}));
        QCOMPARE(f.Session().DeletingAddress, QStringLiteral("d@tarnpost.example"));
        QCOMPARE(f.Status(), QStringLiteral("Adresse gelöscht."));
        f.Reply(QStringLiteral("199"));
        QCOMPARE(f.LastRequest(), (QStringList{"list", User, Password, User}));
        QCOMPARE(f.Session().Kind, RequestKind::DeleteList);
        QCOMPARE(f.view.calls.count(QStringLiteral("take")), 3);
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.view.shownLists.isEmpty());
        QCOMPARE(f.Session().UndeletableAddresses, QStringLiteral("b@tarnpost.example\rd@tarnpost.example\r"));

        const QString payload = QStringLiteral("b@tarnpost.example;\nd@tarnpost.example;\n");
        f.Reply("0:x:" + payload);
        QCOMPARE(f.http.requests.size(), 3);
        QCOMPARE(f.view.shownLists, (QList<QPair<AddressListPage, QString>>{{AddressListPage::Delete, payload}}));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.LastText(),
                 QStringLiteral("Die folgenden Adressen konnten noch nicht gelöscht werden,\rda sie gerade eben erst "
                                "angelegt wurden. Bitte warten Sie\rein paar Sekunden und versuchen Sie es dann "
                                "erneut.\r\rb@tarnpost.example\rd@tarnpost.example\r"));
        QCOMPARE(f.dialogs.messages.last().icon, MsgIcon::Information);
        QCOMPARE(f.dialogs.messages.last().buttons, MsgButtons::Ok);
        QVERIFY(f.Session().UndeletableAddresses.isEmpty());
        QCOMPARE(f.Status(), QStringLiteral("Liste erneuert."));

        // The next fill has nothing to report.
        f.Requests().RequestDeleteList();
        f.Reply("0:x:" + payload);
        QCOMPARE(f.view.shownLists.size(), 2);
        QCOMPARE(f.dialogs.messages.size(), 1);
    }

    // Deletions that all go through end with the list and no message; no ticked row at all only fetches it.
    void deletionRunWithoutRefusals_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("two deleted") << QStringList{"a@tarnpost.example", "b@tarnpost.example"};
        QTest::newRow("none ticked") << QStringList{};
    }
    void deletionRunWithoutRefusals()
    {
        QFETCH(QStringList, ticked);
        Fixture f;
        f.view.tickedAddresses = ticked;
        f.Requests().DeleteNextMarked();
        for (qsizetype i = 0; i < ticked.size(); ++i) {
            QCOMPARE(f.Request(i).first(), QStringLiteral("del"));
            f.Reply(QStringLiteral("0"));
        }
        QCOMPARE(f.http.requests.size(), ticked.size() + 1);
        QCOMPARE(f.LastRequest().first(), QStringLiteral("list"));
        f.Reply(QStringLiteral("0:x:"));
        QCOMPARE(f.view.shownLists.size(), 1);
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.Session().UndeletableAddresses.isEmpty());
    }

    // A list reply that fails keeps the refused addresses for the next list that comes in.
    void refusedAddressesWaitForAFilledList()
    {
        Fixture f;
        Start(f, "del");
        f.Reply(QStringLiteral("199"));
        f.Reply(QStringLiteral("999"));
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.Session().UndeletableAddresses, A + u'\r');

        f.Requests().RequestDeleteList();
        f.Reply(QStringLiteral("0:x:") + A + u';');
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.LastText().endsWith(QStringLiteral("\r\r") + A + u'\r'));
        QVERIFY(f.Session().UndeletableAddresses.isEmpty());
    }

    // Every reply to a change of an expiry date fetches the change list again; an error box comes after that
    // request has started. The list that follows fills the change page.
    void expiryChangeFetchesTheList_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("box");
        QTest::newRow("ok") << "0" << false;
        QTest::newRow("199") << "199" << true;
    }
    void expiryChangeFetchesTheList()
    {
        QFETCH(QString, reply);
        QFETCH(bool, box);
        Fixture f;
        f.view.selectedChangeAddress = A;
        f.view.changeDateText = QStringLiteral("24.12.30");
        f.Requests().RequestExpiryChange(true);
        QCOMPARE(f.LastRequest(), (QStringList{"date", User, Password, "a", "tarnpost.example", User, "24.12.30"}));
        qsizetype requestsAtBox = -1;
        f.dialogs.onMessage = [&](const ShownMessage&) { requestsAtBox = f.http.requests.size(); };

        f.Reply(reply);
        QCOMPARE(f.http.requests.size(), 2);
        QCOMPARE(f.LastRequest(), (QStringList{"list", User, Password, User}));
        QCOMPARE(f.Session().Kind, RequestKind::ChangeList);
        QCOMPARE(requestsAtBox, box ? 2 : -1);

        f.Reply(QStringLiteral("0:x:a@tarnpost.example;24.12.30"));
        QCOMPARE(f.view.shownLists,
                 (QList<QPair<AddressListPage, QString>>{
                     {AddressListPage::ChangeExpiry, QStringLiteral("a@tarnpost.example;24.12.30")}}));
        QCOMPARE(f.http.requests.size(), 2);
        QCOMPARE(f.Status(), QStringLiteral("Liste erneuert."));
    }

    // A successful change of the main address takes the new one, tells so, and then queries the status under it;
    // the status reply reports the login.
    void MainAddressChanged()
    {
        Fixture f;
        Start(f, "hearen");
        QCOMPARE(f.LastRequest(), (QStringList{"hearen", User, Password, User, "neu@mail.example"}));
        QString userAtBox;
        qsizetype requestsAtBox = -1;
        f.dialogs.onMessage = [&](const ShownMessage&) {
            userAtBox = f.view.user;
            requestsAtBox = f.http.requests.size();
        };

        f.Reply(QStringLiteral("0"));
        const QString taken = QStringLiteral("Ihre neue Haupt-Email-Adresse neu@mail.example wurde übernommen.");
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.LastText(), taken);
        QCOMPARE(f.dialogs.messages.last().icon, MsgIcon::Information);
        QCOMPARE(f.dialogs.messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(userAtBox, QStringLiteral("neu@mail.example"));
        QCOMPARE(requestsAtBox, 1); // the status query follows the box
        QCOMPARE(f.view.user, QStringLiteral("neu@mail.example"));
        QCOMPARE(f.LastRequest(), (QStringList{"auth", "neu@mail.example", Password}));
        QCOMPARE(f.Session().Kind, RequestKind::AccountStatus);
        QCOMPARE(f.Status(), taken);

        f.Reply(StatusOk);
        QCOMPARE(f.view.logins, QList<bool>{true});
        QVERIFY(f.Session().AccountStatusValid);
        QCOMPARE(f.http.requests.size(), 2);
    }

    // Code 700 to the change of the main address asks whether to learn more; Yes opens the top-up page.
    void trialAccountQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(MsgAnswer::Yes);
        QTest::newRow("No") << int(MsgAnswer::No);
    }
    void trialAccountQuestion()
    {
        QFETCH(int, answer);
        ServiceEnvGuard guard;
        qunsetenv(ServiceConstants::ServiceOverrideEnv);
        Fixture f;
        Start(f, "hearen");
        f.dialogs.answers.enqueue(MsgAnswer(answer));
        f.Reply(QStringLiteral("700:x"));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.LastText(), ServiceErrorText(700, ErrorTextFraming::Plain));
        QCOMPARE(f.dialogs.messages.last().icon, MsgIcon::Question);
        QCOMPARE(f.dialogs.messages.last().buttons, MsgButtons::YesNo);
        QCOMPARE(f.dialogs.messages.last().defaultButton, MsgAnswer::Yes);
        QCOMPARE(f.Status(), QStringLiteral("OK")); // no status text of its own
        QCOMPARE(f.http.requests.size(), 1);
        QCOMPARE(f.view.user, User);
        if (MsgAnswer(answer) == MsgAnswer::Yes) {
            QCOMPARE(f.desktop.opened.size(), 1);
            QCOMPARE(f.desktop.opened.first(), QStringLiteral("https://www.tarnpost.example/?upgrade=") + User);
        } else {
            QVERIFY(f.desktop.opened.isEmpty());
        }
    }

    // The status reply: kept for the account report and reported as a login that succeeded or failed. The
    // page that follows, and the error box of a failed login for another page, are the controller's.
    void statusReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reportStart");
        const QString report =
            QStringLiteral("Ihr aktueller Tarnpost-Status:\r\nPlus-Account mit 3 aktiven und 17 freien Adressen\r\n\r\n"
                           "Versionsprüfung:\r\nSie benutzen die aktuellste Version von Tarnpost\r\n\r\nNeuigkeiten");
        QTest::newRow("ok") << StatusOk << 0 << report;
        QTest::newRow("ok, code read as a number") << " 0 OK:x:250:17:3:3.3.500\nNeuigkeiten" << 0 << report;
        QTest::newRow("wrong password") << "191:x" << 191 << "Problem bei der Anmeldung:\r\n  Ihr Mail-Konto";
        QTest::newRow("no account") << "190:x" << 190 << "Problem bei der Anmeldung:\r\n  Für die genannte";
        QTest::newRow("other code")
            << "999" << 999
            << "Fehler 999 bei der Anmeldung. Bitte setzen Sie sich per E-Mail mit SUPPORT@TARNPOST.EXAMPLE in "
               "Verbindung.";
    }
    void statusReply()
    {
        QFETCH(QString, reply);
        QFETCH(int, code);
        QFETCH(QString, reportStart);
        Fixture f;
        // What an earlier query left behind.
        f.Session().AccountStatusValid = code != 0;
        f.Session().LastAuthCode = code == 0 ? 191 : 0;
        Start(f, "auth");
        QCOMPARE(f.LastRequest(), (QStringList{"auth", User, Password}));

        f.Reply(reply);
        QCOMPARE(f.view.logins, QList<bool>{code == 0});
        QCOMPARE(f.Status(), QStringLiteral("OK"));
        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.LastText()));
        QCOMPARE(f.Session().AccountStatusValid, code == 0);
        QCOMPARE(f.Session().LastAuthCode, code);
        QCOMPARE(f.http.requests.size(), 1);

        // The account page asks for the report when it is shown.
        f.view.reports.clear();
        f.client.Replies().ShowAccountReport();
        QCOMPARE(f.view.reports.size(), 2);
        QCOMPARE(f.view.reports.first(), QStringLiteral("..."));
        QVERIFY2(f.view.reports.last().startsWith(reportStart), qPrintable(f.view.reports.last()));
        QVERIFY2(!f.view.reports.last().contains(u'\\'), qPrintable(f.view.reports.last())); // escapes decoded
    }

    // The report is built from the last successful status reply and goes through the text escapes; a later
    // transfer failure keeps it, a later failed login replaces it.
    void accountReportFollowsTheLastStatus()
    {
        Fixture f;
        Start(f, "auth");
        f.Reply(QStringLiteral("0:x:1000:0:12:3.3.501\r\nA: 1\r\nB %1 \\h"));
        QVERIFY(f.Session().AccountStatusValid);
        QCOMPARE(f.Session().LastAuthCode, 0);
        const QString report =
            QStringLiteral("Ihr aktueller Tarnpost-Status:\r\nPremium-Account mit 12 aktiven und 0 freien Adressen"
                           "\r\n\r\nVersionsprüfung:\r\nEs liegt bereits eine neuere Version von Tarnpost vor.\r\n"
                           "Weitere Infos siehe ''Info''-Seite oder direkt unter WWW.TARNPOST.EXAMPLE\r\n\r\n"
                           "A: 1\r\nB  \"");
        f.client.Replies().ShowAccountReport();
        QCOMPARE(f.view.reports.last(), report);

        Start(f, "auth");
        f.http.Fail(404, QStringLiteral("Not Found"));
        f.client.Replies().ShowAccountReport();
        QCOMPARE(f.view.reports.last(), report);

        Start(f, "auth");
        f.Reply(QStringLiteral("191:x"));
        f.client.Replies().ShowAccountReport();
        QVERIFY(f.view.reports.last().startsWith(QStringLiteral("Problem bei der Anmeldung:\r\n  Ihr Mail-Konto")));
    }

    // The new password: the password field is emptied before the request; the reply's text goes to the account
    // report as well as to the status bar or the error box.
    void newPasswordReport_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("report");
        QTest::newRow("ok") << "0"
                            << "Das neue Passwort wurde angefordert: Bitte prüfen Sie Ihren Posteingang und tragen Sie "
                               "das Passwort an der betreffenden Stelle auf dieser Seite ein.";
        QTest::newRow("error") << "113"
                               << "Fehler beim Anlegen Ihres Kontos:\r\n\r\n»Ihre Haupt-Email-Adresse darf keine "
                                  "Tarnpost-Adresse sein.«";
    }
    void newPasswordReport()
    {
        QFETCH(QString, reply);
        QFETCH(QString, report);
        Fixture f;
        Start(f, "reqpw");
        QCOMPARE(f.LastRequest(), (QStringList{"reqpw", User}));
        QVERIFY(f.view.password.isEmpty());
        f.Reply(reply);
        QCOMPARE(f.view.reports, QStringList{report});
    }

    // A new address: on the clipboard, its purpose note stored and the notice shown, all before the status text;
    // an error reply does none of it.
    void newAddressSideEffects_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("created");
        QTest::newRow("ok") << "0" << true;
        QTest::newRow("105") << "105" << false;
    }
    void newAddressSideEffects()
    {
        QFETCH(QString, reply);
        QFETCH(bool, created);
        Fixture f;
        f.clipboard.content = QStringLiteral("alt");
        Start(f, "add");
        QCOMPARE(f.LastRequest(), (QStringList{"add", User, Password, "neu", "tarnpost.example", User}));
        f.Reply(reply);
        if (created) {
            QCOMPARE(f.view.startInfos,
                     QStringList{"Die Adresse neu@tarnpost.example wurde erfolgreich beantragt.\r\rIn etwa 60 Sekunden "
                                 "können Sie über die neue Adresse verfügen."});
            QCOMPARE(f.clipboard.content, QStringLiteral("neu@tarnpost.example"));
            QCOMPARE(f.clipboard.clears, 1);
            QCOMPARE(f.settings.GetPlainSetting(SettingKey::PurposeNotes),
                     QStringLiteral("neu@tarnpost.example\tForum"));
            QCOMPARE(f.view.calls.mid(f.view.calls.size() - 2), (QStringList{"startInfo", "status"}));
            QCOMPARE(f.Status(), QStringLiteral("Neue Adresse angelegt."));
        } else {
            QVERIFY(f.view.startInfos.isEmpty());
            QCOMPARE(f.clipboard.content, QStringLiteral("alt"));
            QCOMPARE(f.clipboard.clears, 0);
            QVERIFY(f.settings.GetPlainSetting(SettingKey::PurposeNotes).isEmpty());
        }
    }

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
        QTest::newRow("marker in other case") << false << Marker.toUpper() + ":0" << false << IncompleteData;
        QTest::newRow("status with too few fields") << false << Marker + ":0:x:250" << false << IncompleteData;
        QTest::newRow("list without payload") << true << Marker + ":0:x" << false << IncompleteData;
        QTest::newRow("nothing after the marker") << true << Marker + ":" << false << IncompleteData;
    }
    void communicationErrorDialog()
    {
        QFETCH(bool, listRequest);
        QFETCH(QString, body);
        QFETCH(bool, transferFails);
        QFETCH(QString, problem);
        Fixture f;
        f.Session().AccountStatusValid = true;
        f.Session().AccountStatusText = QStringLiteral("alt");
        f.Session().LastAuthCode = 0;
        f.settings.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("alt@tarnpost.example"));
        Start(f, listRequest ? "list300" : "auth");
        QString statusAtBox;
        f.dialogs.onMessage = [&](const ShownMessage&) { statusAtBox = f.Status(); };
        if (transferFails)
            f.http.Fail(404, QStringLiteral("Not Found"));
        else
            f.http.Finish(body);

        QCOMPARE(f.dialogs.beeps, transferFails ? 1 : 0);
        QCOMPARE(f.dialogs.messages.size(), 1);
        const ShownMessage& box = f.dialogs.messages.first();
        QCOMPARE(box.text, QStringLiteral("Beim Zugriff auf den Server gab es folgendes Problem:\r\r") + problem +
                               QStringLiteral("\r\rBitte überprüfen Sie Ihre Verbindung und deren Einstellungen."));
        QCOMPARE(box.icon, MsgIcon::Error);
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.defaultButton, MsgAnswer::Ok);
        QCOMPARE(statusAtBox, QStringLiteral("Kommunikationsfehler"));
        QCOMPARE(f.Status(), QStringLiteral("Kommunikationsfehler"));
        QCOMPARE(f.view.communicationAnswers, QList<CommunicationErrorAnswer>{CommunicationErrorAnswer::CheckSettings});
        QVERIFY(f.view.shownLists.isEmpty());
        QCOMPARE(f.http.requests.size(), 1);
        QVERIFY(f.Session().AccountStatusValid);
        QCOMPARE(f.Session().AccountStatusText, QStringLiteral("alt"));
        QCOMPARE(f.Session().LastAuthCode, 0);
        QCOMPARE(f.settings.GetPlainSetting(SettingKey::MenuCache), QStringLiteral("alt@tarnpost.example"));
        QVERIFY(f.view.logins.isEmpty());
        QCOMPARE(f.view.menuListsStored, 0);
    }

    // Cancel in the communication error dialog is reported as the answer that ends the program at once, and
    // nothing else follows.
    void communicationErrorCancelEndsTheProgram_data()
    {
        QTest::addColumn<bool>("transferFails");
        QTest::newRow("transfer error") << true;
        QTest::newRow("unusable reply") << false;
    }
    void communicationErrorCancelEndsTheProgram()
    {
        QFETCH(bool, transferFails);
        Fixture f;
        Start(f, "auth");
        f.dialogs.answers.enqueue(MsgAnswer::Cancel);
        if (transferFails)
            f.http.Fail(12029, QStringLiteral("Verbindung abgelehnt"));
        else
            f.http.Finish(QString());
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.view.communicationAnswers, QList<CommunicationErrorAnswer>{CommunicationErrorAnswer::EndProgram});
        QVERIFY(f.view.logins.isEmpty());
        QCOMPARE(f.view.calls.last(), QStringLiteral("communicationAnswer"));
    }

    // Once the program is ending, replies are dropped: no dialog, no page, no list, no next request, no state.
    void repliesDroppedAfterStop_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply"); // "fail" for a transfer error
        QTest::newRow("list reply") << "list400"
                                    << "0:x:a@tarnpost.example;";
        QTest::newRow("deletion reply") << "del"
                                        << "199";
        QTest::newRow("date reply") << "date"
                                    << "0";
        QTest::newRow("status reply") << "auth" << StatusOk;
        QTest::newRow("new address reply") << "add"
                                           << "0";
        QTest::newRow("unusable reply") << "auth"
                                        << "";
        QTest::newRow("transfer error") << "auth"
                                        << "fail";
    }
    void repliesDroppedAfterStop()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        Fixture f;
        Start(f, action);
        const QStringList callsBefore = f.view.calls;
        f.client.StopHandlingReplies();
        if (reply == "fail")
            f.http.Fail(404, QStringLiteral("Not Found"));
        else if (reply.isEmpty())
            f.http.Finish(QString());
        else
            f.Reply(reply);

        QVERIFY2(f.dialogs.messages.isEmpty(), qPrintable(f.dialogs.LastText()));
        QCOMPARE(f.http.requests.size(), 1);
        QVERIFY(f.view.logins.isEmpty());
        QVERIFY(f.view.shownLists.isEmpty());
        QVERIFY(f.view.startInfos.isEmpty());
        QCOMPARE(f.view.calls.count(QStringLiteral("take")), callsBefore.count(QStringLiteral("take")));
        QVERIFY(f.Session().UndeletableAddresses.isEmpty());
        QVERIFY(!f.Session().AccountStatusValid);
        QVERIFY(f.clipboard.content.isEmpty());
        QVERIFY(!f.settings.HasSetting(SettingKey::MenuCache));
        QVERIFY(!f.settings.HasSetting(SettingKey::PurposeNotes));
        QVERIFY(f.view.communicationAnswers.isEmpty());
        QCOMPARE(f.view.menuListsStored, 0);
        QVERIFY(!f.client.RequestTransfer().IsExecuting());
    }
};

QTEST_MAIN(TestReplyHandler)
#include "test_replyhandler.moc"
