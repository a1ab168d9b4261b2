// Requests and their outcomes without a window: a ServiceClient over the scripted transfer, each request built
// as a value and its one outcome recorded. What goes over the wire for each kind, what each reply makes of the
// outcome, and what a reply leaves stored (menu cache, expiry dates, purpose notes). What the window shows of
// an outcome, and the requests that follow one, are the app's part (tests/app/controller).

#include "addresses/menucache.h"
#include "contextdoubles.h"
#include "service/serviceclient.h"
#include "service/servicemessages.h"
#include "serviceenvguard.h"
#include "servicerecorder.h"
#include "servicereplies.h"
#include "settings/settingsstore.h"

#include <QtTest>

// Tests how ServiceClient handles replies, with no window, over the scripted transfer and the
// settings doubles that ContextDoubles provides. Fixture builds the client, fills the menu cache
// and the expiry dates with older values, and attaches a recorder. Its Answer sends the request
// that RequestFor builds for an action, finishes the scripted transfer with a reply, and returns
// the one outcome recorded. The data-driven slots then check the decoded wire values, every
// outcome field, the account report texts, what list replies store, purpose notes under a full
// disk, and failed or unusable replies. The metatype declaration lets ServiceRequest serve as a
// QTest data column.
Q_DECLARE_METATYPE(ServiceRequest)

namespace {

// The address that the date and deletion requests name; on the wire it is split at "@" into "a"
// and "tarnpost.example".
const QString A = QStringLiteral("a@tarnpost.example");
const QString NewMain = QStringLiteral("neu@mail.example");
// Expected problem texts: IncompleteData for a reply that has the wrong marker, no colon or too
// few fields, and NoData for an empty body.
const QString IncompleteData = QStringLiteral("Unvollständige Daten auf Anfrage an den Tarnpost-Server erhalten.");
const QString NoData = QStringLiteral("Keine Daten auf Anfrage an den Tarnpost-Server erhalten.");
// Older cache and dates stored before every row, so a test can tell whether a reply rewrote them
// or left them alone.
const QString OldCache = QStringLiteral("alt@tarnpost.example");
const QString OldDates = QStringLiteral("alt@tarnpost.example;01.01.30");

// Any kind's request with the doubles' User and Password as login and an empty third argument;
// RequestFor adds the kind's own fields to it.
ServiceRequest Build(RequestKind kind)
{
    return MakeRequest(kind, {User, Password}, {});
}

// The request of an action as the pages would build it.
ServiceRequest RequestFor(const QString& action)
{
    if (action == "add") {
        ServiceRequest r = Build(RequestKind::NewAddress);
        // Local part, domain, purpose "Forum" and no expiry. The wire test shows that only "neu"
        // and "tarnpost.example" are sent, so the purpose stays local and becomes the note that
        // purposeNotes checks.
        r.newAddress = {QStringLiteral("neu"), QStringLiteral("tarnpost.example"), QStringLiteral("Forum"), {}};
        return r;
    }
    if (action == "date") {
        ServiceRequest r = Build(RequestKind::ExpiryChange);
        r.address = A;
        // This day becomes the last wire value of the "date" row, after the repeated user.
        r.dateText = QStringLiteral("24.12.30");
        return r;
    }
    if (action == "del") {
        ServiceRequest r = Build(RequestKind::Deletion);
        r.address = A;
        return r;
    }
    if (action == "hearen") {
        ServiceRequest r = Build(RequestKind::MainAddressChange);
        r.newMainAddress = NewMain;
        return r;
    }
    // These actions need nothing beyond the login.
    const QHash<QString, RequestKind> plain{{"reqpw", RequestKind::NewPassword},
                                            {"list300", RequestKind::ChangeList},
                                            {"list400", RequestKind::DeleteList},
                                            {"menu", RequestKind::MenuList},
                                            {"auth", RequestKind::AccountStatus}};
    // An unknown action aborts the whole test run instead of failing one row, so a typo in a data
    // table cannot pass silently.
    if (!plain.contains(action))
        qFatal("unknown action %s", qPrintable(action));
    return Build(plain.value(action));
}

// A service client over the doubles, with a menu cache and expiry dates from an earlier list.
struct Fixture : ContextDoubles<>
{
    // Declared before client because members are initialized in declaration order and the client
    // is built from menuCache.
    MenuCache menuCache{settings};
    ServiceClient client{http, settings, menuCache};
    // Attached in the constructor, so every outcome the client reports ends up in seen.outcomes,
    // starting with the first request.
    ServiceRecorder seen;

    Fixture()
    {
        seen.Attach(client);
        // The older values are saved through the store itself, so the refused and failed rows can
        // compare against OldCache and OldDates exactly.
        settings.SavePlainSetting(SettingKey::MenuCache, OldCache);
        settings.SavePlainSetting(SettingKey::ExpiryDates, OldDates);
    }

    // Sends the request of the action and answers it: "" an empty reply, "!fail" a failed transfer, otherwise
    // the reply marker, ":" and the fields. Returns the one outcome.
    ServiceOutcome Answer(const QString& action, const QString& reply)
    {
        // A refused submit aborts the run, because no outcome would follow it.
        if (!client.Submit(RequestFor(action)))
            qFatal("request refused");
        // A failed transfer with status 404 and reason "Not Found"; communicationFailures expects
        // the problem text "404: Not Found" from it.
        if (reply == "!fail")
            http.Fail(404, QStringLiteral("Not Found"));
        else if (reply.isEmpty())
            http.Finish(QString());
        else
            http.Finish(Marker + u':' + reply);
        // Each request must give exactly one outcome; none or two abort the run.
        if (seen.outcomes.size() != 1)
            qFatal("%d outcomes", int(seen.outcomes.size()));
        return seen.outcomes.first();
    }
    // Answers with a reply as it stands (no marker added).
    ServiceOutcome AnswerRaw(const QString& action, const QString& body)
    {
        // The submit result and the outcome count go unchecked here. If nothing was recorded,
        // value(0) returns a default outcome, so the test's own comparisons fail the row.
        client.Submit(RequestFor(action));
        http.Finish(body);
        return seen.outcomes.value(0);
    }
};

// The outcome answers the request that was sent, with everything the window needs of it.
bool SameRequest(const ServiceRequest& a, const ServiceRequest& b)
{
    // Compares field by field, and the new address only through Address() and purpose, because
    // these are what the outcome has to carry back to the window.
    return a.kind == b.kind && a.login.user == b.login.user && a.login.password == b.login.password &&
           a.newAddress.Address() == b.newAddress.Address() && a.newAddress.purpose == b.newAddress.purpose &&
           a.byKey == b.byKey && a.address == b.address && a.dateText == b.dateText &&
           a.newMainAddress == b.newMainAddress;
}

QString G(qint32 code)
{
    // The plain error text of a code inside » «, the way the error boxes quote it. The rows for
    // codes 700 and 777 use this instead of spelling the text out.
    return u'»' + ServiceErrorText(code, ErrorTextFraming::Plain) + u'«';
}

} // namespace

// Slots run by QTest: each data function fills a table and the slot with the same name runs once
// per row with a fresh Fixture. m_env lives as long as the test object.
class TestReplyHandler : public QObject
{
    Q_OBJECT
    ServiceEnvGuard m_env;

private slots:
    // Runs before every row, so no row's URL depends on an override left in the environment.
    void init() { qunsetenv(ServiceConstants::ServiceOverrideEnv); }

    // The command word and values of each kind, as the service decodes them: empty values left out, the
    // account password never sent with the password request, and a value holding "&", "#" or a blank stays
    // one value.
    void wireFormat_data()
    {
        QTest::addColumn<ServiceRequest>("request");
        QTest::addColumn<QStringList>("values");
        // All three list kinds send the same values: command, user, password, and the user again.
        const QStringList list{"list", User, Password, User};
        QTest::newRow("auth") << Build(RequestKind::AccountStatus) << QStringList{"auth", User, Password};
        // The password request sends the user alone.
        QTest::newRow("reqpw: no password") << Build(RequestKind::NewPassword) << QStringList{"reqpw", User};
        QTest::newRow("change list") << Build(RequestKind::ChangeList) << list;
        QTest::newRow("delete list") << Build(RequestKind::DeleteList) << list;
        QTest::newRow("menu list") << Build(RequestKind::MenuList) << list;
        QTest::newRow("add without expiry, purpose not sent")
            << RequestFor("add") << QStringList{"add", User, Password, "neu", "tarnpost.example", User};
        ServiceRequest add = RequestFor("add");
        // A leading blank in the local part must reach the wire unchanged, and the expiry comes
        // last.
        add.newAddress = {QStringLiteral(" mein shop"), QStringLiteral("spamfrei.example"), {}, "05.03.31"};
        QTest::newRow("add with expiry, blank in the local part")
            << add << QStringList{"add", User, Password, " mein shop", "spamfrei.example", User, "05.03.31"};
        QTest::newRow("date with a day")
            << RequestFor("date") << QStringList{"date", User, Password, "a", "tarnpost.example", User, "24.12.30"};
        ServiceRequest removeDate = RequestFor("date");
        // With the day cleared, the date request ends at the repeated user and sends no empty
        // value.
        removeDate.dateText.clear();
        QTest::newRow("date removed")
            << removeDate << QStringList{"date", User, Password, "a", "tarnpost.example", User};
        QTest::newRow("del") << RequestFor("del") << QStringList{"del", User, Password, "a", "tarnpost.example", User};
        QTest::newRow("hearen: the new address last")
            << RequestFor("hearen") << QStringList{"hearen", User, Password, User, NewMain};
        // "&", "#", "=", "%", a blank and "ü" have to survive the URL encoding, each still inside
        // a single value.
        const QString user = QStringLiteral("a&b c@mail.example");
        const QString password = QStringLiteral("p#w&x=ü%");
        QTest::newRow("values stay whole")
            << MakeRequest(RequestKind::AccountStatus, {user, password}, {}) << QStringList{"auth", user, password};
    }
    void wireFormat()
    {
        QFETCH(ServiceRequest, request);
        QFETCH(QStringList, values);
        Fixture f;
        QVERIFY(f.client.Submit(request));
        QCOMPARE(f.http.requests.size(), 1);
        // DecodedRequest turns the sent URL back into the command word and its values, in order.
        QCOMPARE(DecodedRequest(f.http.LastUrl()), values);
        QCOMPARE(f.http.LastUrl().scheme(), QStringLiteral("https"));
    }

    // Every kind with success and error codes: the result code, the status text, the message of the error box
    // (the window adds the request to check the input), the question, and whether it counts as done.
    void replyOutcomes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("question");
        const QString appError = QStringLiteral("Anwendungsfehler");
        const QString renewed = QStringLiteral("Liste erneuert.");

        QTest::newRow("add ok") << "add" << "0" << 0 << "Neue Adresse angelegt." << "" << "";
        // Only the code is read from "101:x"; the box message is the code's own text, quoted after
        // the kind's heading.
        QTest::newRow("add 101") << "add" << "101:x" << 101 << appError
                                 << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\r\r»Ihr Vorrat an freien "
                                    "E-Mail-Adressen ist aufgebraucht.«"
                                 << "";
        // On an add, code 700 is a plain error; the "hearen" row at 549 shows the same code as a
        // question instead.
        QTest::newRow("add 700: an error, no question")
            << "add" << "700" << 700 << appError << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\r\r" + G(700)
            << "";
        QTest::newRow("list 300 ok") << "list300" << "0:x:a@tarnpost.example;" << 0 << renewed << "" << "";
        // A refused change list shows nothing: status "OK", no error box, no question.
        QTest::newRow("list 300 refused: nothing at all") << "list300" << "190:x" << 190 << "OK" << "" << "";
        QTest::newRow("list 400 ok, empty") << "list400" << "0:x:" << 0 << renewed << "" << "";
        QTest::newRow("list 400 refused: nothing at all") << "list400" << "999" << 999 << "OK" << "" << "";
        QTest::newRow("menu list ok") << "menu" << "0:x:a@tarnpost.example;" << 0 << "OK" << "" << "";
        QTest::newRow("menu list refused") << "menu" << "999:x" << 999 << appError
                                           << "Problem beim Auffrischen der Adressliste im Popup-Menü." << "";
        QTest::newRow("date ok") << "date" << "0" << 0 << renewed << "" << "";
        // The code field is read as a number, so " 0 OK" counts as code 0.
        QTest::newRow("date ok: code read as a number") << "date" << " 0 OK" << 0 << renewed << "" << "";
        QTest::newRow("date 199") << "date" << "199" << 199 << appError
                                  << "Fehler beim Ändern des Verfallsdatums:\r\r»Dieser Eintrag existiert nicht.«"
                                  << "";
        QTest::newRow("del ok") << "del" << "0" << 0 << "Adresse gelöscht." << "" << "";
        // A refused deletion still gets the success status and no error box here; the row name
        // says the refusal is told after the run.
        QTest::newRow("del refused: told after the run") << "del" << "199" << 199 << "Adresse gelöscht." << "" << "";
        QTest::newRow("hearen ok") << "hearen" << "0" << 0
                                   << "Ihre neue Haupt-Email-Adresse neu@mail.example wurde übernommen." << "" << "";
        QTest::newRow("hearen 702") << "hearen" << "702" << 702 << appError
                                    << "Fehler beim Umbenennen der Haupt-Email-Adresse:\r\r»Die neue "
                                       "Haupt-Email-Adresse ist offenbar nicht korrekt.«"
                                    << "";
        QTest::newRow("hearen 777") << "hearen" << "777" << 777 << appError
                                    << "Fehler beim Umbenennen der Haupt-Email-Adresse:\r\r" + G(777) << "";
        // The only row that yields a question: its text is code 700's plain text, and what follows
        // it is opening the top-up page.
        QTest::newRow("hearen 700: the trial-account question")
            << "hearen" << "700:x" << 700 << "OK" << "" << ServiceErrorText(700, ErrorTextFraming::Plain);
        QTest::newRow("reqpw ok") << "reqpw" << "0" << 0 << "Passwort wurde angefordert." << "" << "";
        // This heading is followed by CR LF pairs, not the bare CRs the other kinds use.
        QTest::newRow("reqpw 102") << "reqpw" << "102" << 102 << appError
                                   << "Fehler beim Anlegen Ihres Kontos:\r\n\r\n»Die Haupt-Email-Adresse ist "
                                      "offenbar nicht korrekt.«"
                                   << "";
        QTest::newRow("auth ok") << "auth" << StatusOk << 0 << "OK" << "" << "";
        // A wrong password brings no error box from the reply; the row name leaves telling it to
        // the controller.
        QTest::newRow("auth 191: the controller tells") << "auth" << "191:x" << 191 << "OK" << "" << "";
    }
    void replyOutcomes()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(int, code);
        QFETCH(QString, error);
        QFETCH(QString, question);
        Fixture f;
        const ServiceOutcome outcome = f.Answer(action, reply);

        QVERIFY(SameRequest(outcome.request, RequestFor(action)));
        QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
        QVERIFY(!outcome.transferFailed);
        QCOMPARE(outcome.code, code);
        // QTEST takes the expected value from the "status" column, which is never fetched.
        QTEST(outcome.statusText, "status");
        QCOMPARE(outcome.errorText, error);
        QCOMPARE(outcome.question.has_value(), !question.isEmpty());
        if (outcome.question) {
            QCOMPARE(outcome.question->text, question);
            QCOMPARE(outcome.question->then, ServiceQuestion::Then::OpenTopUpPage);
        }
        QCOMPARE(outcome.Succeeded(), code == 0);
        // Only status and password replies carry an account report, whatever their code.
        QCOMPARE(outcome.accountReport.has_value(), action == "auth" || action == "reqpw");
        const bool list = action.startsWith("list") || action == "menu";
        // A payload exists only for list kinds, and only on success.
        QCOMPARE(outcome.listPayload.has_value(), list && code == 0);
        QVERIFY(!outcome.purposeNotStored);
        // Not busy once the outcome is out, so the client is free for the next request.
        QVERIFY(!f.client.IsBusy());
    }

    // The account page's report of a status reply or a password request, its text escapes decoded.
    void accountReports_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        // A report ending in "*" is compared by its start only, so long texts need not be written
        // out.
        QTest::addColumn<QString>("report"); // exact, or its start when it ends in "*"
        const QString plus =
            QStringLiteral("Ihr aktueller Tarnpost-Status:\r\nPlus-Account mit 3 aktiven und 17 freien Adressen\r\n\r\n"
                           "Versionsprüfung:\r\nSie benutzen die aktuellste Version von Tarnpost\r\n\r\nNeuigkeiten");
        QTest::newRow("status") << "auth" << StatusOk << plus;
        // Same report as StatusOk: the code field is read as a number. Fields 250, 17, 3 give a
        // Plus account with 3 active and 17 free addresses.
        QTest::newRow("status, code read as a number") << "auth" << " 0 OK:x:250:17:3:3.3.500\nNeuigkeiten" << plus;
        // Fields 1000, 0, 12 give a Premium account with 12 active and 0 free addresses; version
        // 3.3.501 brings the newer-version notice. In the news text, "%1" drops out and "\h"
        // becomes a double quote.
        QTest::newRow("status, newer version, escapes")
            << "auth" << "0:x:1000:0:12:3.3.501\r\nA: 1\r\nB %1 \\h"
            << "Ihr aktueller Tarnpost-Status:\r\nPremium-Account mit 12 aktiven und 0 freien Adressen\r\n\r\n"
               "Versionsprüfung:\r\nEs liegt bereits eine neuere Version von Tarnpost vor.\r\nWeitere Infos siehe "
               "''Info''-Seite oder direkt unter WWW.TARNPOST.EXAMPLE\r\n\r\nA: 1\r\nB  \"";
        QTest::newRow("wrong password") << "auth" << "191:x" << "Problem bei der Anmeldung:\r\n  Ihr Mail-Konto*";
        QTest::newRow("no account") << "auth" << "190:x" << "Problem bei der Anmeldung:\r\n  Für die genannte*";
        QTest::newRow("other code") << "auth" << "999"
                                    << "Fehler 999 bei der Anmeldung. Bitte setzen Sie sich per E-Mail mit "
                                       "SUPPORT@TARNPOST.EXAMPLE in Verbindung.*";
        QTest::newRow("password requested")
            << "reqpw" << "0"
            << "Das neue Passwort wurde angefordert: Bitte prüfen Sie Ihren Posteingang und tragen Sie das Passwort "
               "an der betreffenden Stelle auf dieser Seite ein.";
        // A refused password request reports the same heading and quoted text as its error box at
        // 552.
        QTest::newRow("password refused") << "reqpw" << "113"
                                          << "Fehler beim Anlegen Ihres Kontos:\r\n\r\n»Ihre Haupt-Email-Adresse darf "
                                             "keine Tarnpost-Adresse sein.«";
    }
    void accountReports()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(QString, report);
        Fixture f;
        const QString got = f.Answer(action, reply).accountReport.value_or(QStringLiteral("(none)"));
        if (report.endsWith(u'*'))
            QVERIFY2(got.startsWith(report.chopped(1)), qPrintable(got));
        else
            QCOMPARE(got, report);
        // No escape's backslash may remain in any report.
        QVERIFY2(!got.contains(u'\\'), qPrintable(got));
    }

    // A list reply brings its payload as sent and rewrites the menu cache and the expiry dates beside it (all
    // three kinds); a refused list leaves both alone.
    void listReplies_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("dates");
        // Two payload rows. The cache keeps the addresses joined by blanks in reply order, and the
        // dates keep only the rows that have a date.
        const QString twoRows = QStringLiteral("b@tarnpost.example;01.02.05\na@tarnpost.example;\n");
        const QString twoAddresses = QStringLiteral("b@tarnpost.example a@tarnpost.example");
        const QString oneDate = QStringLiteral("b@tarnpost.example;01.02.05");
        QTest::newRow("change list") << "list300" << "0:x:" + twoRows << twoAddresses << oneDate;
        QTest::newRow("delete list") << "list400" << "0:x:" + twoRows << twoAddresses << oneDate;
        QTest::newRow("menu list") << "menu" << "0:x:c@tarnpost.example;\nd@tarnpost.example;01.01.30"
                                   << "c@tarnpost.example d@tarnpost.example" << "d@tarnpost.example;01.01.30";
        // An empty successful list empties both the cache and the dates.
        QTest::newRow("empty delete list") << "list400" << "0:x:" << "" << "";
        // Refused lists, with or without text after the code, leave the older values as they were.
        QTest::newRow("change list refused") << "list300" << "190:x" << OldCache << OldDates;
        QTest::newRow("delete list refused") << "list400" << "999" << OldCache << OldDates;
        QTest::newRow("menu list refused") << "menu" << "999:x" << OldCache << OldDates;
    }
    void listReplies()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        Fixture f;
        const ServiceOutcome outcome = f.Answer(action, reply);
        // Success is read from the first character of the reply. mid(4) skips the four characters
        // "0:x:", so the payload is compared as the server sent it.
        const bool ok = reply.startsWith(u'0');
        QCOMPARE(outcome.listPayload, ok ? std::optional<QString>(reply.mid(4)) : std::nullopt);
        QTEST(f.settings.GetPlainSetting(SettingKey::MenuCache), "cache");
        QTEST(f.settings.GetPlainSetting(SettingKey::ExpiryDates), "dates");
        // The program's one copy of the cache (menu and picker) follows the files.
        QCOMPARE(f.menuCache.Current()->list->text, f.settings.GetPlainSetting(SettingKey::MenuCache));
    }

    // A new address keeps its purpose note; a refused one keeps nothing. A note that cannot be written does
    // not undo the address: the outcome says so for the window to tell.
    void purposeNotes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("notStored");
        // The note is stored as the full address, a tab, and the purpose.
        QTest::newRow("created") << "0" << false << "neu@tarnpost.example\tForum" << false;
        QTest::newRow("refused") << "105" << false << "" << false;
        // "-" tells the slot to check that the key never reached the backend, rather than compare
        // a text.
        QTest::newRow("created, disk full") << "0" << true << "-" << true;
    }
    void purposeNotes()
    {
        QFETCH(QString, reply);
        QFETCH(bool, diskFull);
        QFETCH(QString, notes);
        Fixture f;
        // Set before the request, so the write of the note after a successful add fails.
        f.backend.failWrites = diskFull;
        const ServiceOutcome outcome = f.Answer("add", reply);
        QTEST(outcome.purposeNotStored, "notStored");
        QCOMPARE(outcome.Succeeded(), reply == "0");
        if (notes != "-")
            QCOMPARE(f.settings.GetPlainSetting(SettingKey::PurposeNotes), notes);
        else
            QVERIFY(!f.backend.values.contains(SettingKeyName(SettingKey::PurposeNotes)));
    }

    // Transfer failures and unusable replies: the problem for the communication error dialog, and nothing of
    // the reply kept or reported; a reply that lacks a field the kind reads is unusable as a whole.
    void communicationFailures_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("body"); // as it stands; "!fail" a failed transfer
        QTest::addColumn<QString>("problem");
        // The problem is the failed transfer's status and reason.
        QTest::newRow("transfer error") << "auth" << "!fail" << "404: Not Found";
        QTest::newRow("empty reply") << "auth" << "" << NoData;
        QTest::newRow("empty reply to a new address") << "add" << "" << NoData;
        // The marker must match in case; an upper-case one makes the reply unusable.
        QTest::newRow("marker in other case") << "auth" << Marker.toUpper() + ":0" << IncompleteData;
        QTest::newRow("no colon") << "auth" << Marker << IncompleteData;
        // A status needs more fields than code, text and one number, so the reply is rejected as a
        // whole.
        QTest::newRow("status with too few fields") << "auth" << Marker + ":0:x:250" << IncompleteData;
        QTest::newRow("change list without payload") << "list300" << Marker + ":0:x" << IncompleteData;
        QTest::newRow("menu list without payload") << "menu" << Marker + ":0:x" << IncompleteData;
        QTest::newRow("nothing after the marker") << "list400" << Marker + ":" << IncompleteData;
    }
    void communicationFailures()
    {
        QFETCH(QString, action);
        QFETCH(QString, body);
        QFETCH(QString, problem);
        Fixture f;
        // "!fail" goes through Answer, which turns it into http.Fail; any other body is sent raw
        // without the marker.
        const ServiceOutcome outcome = body == "!fail" ? f.Answer(action, body) : f.AnswerRaw(action, body);

        QVERIFY(SameRequest(outcome.request, RequestFor(action)));
        QCOMPARE(outcome.problem, problem);
        QVERIFY(outcome.CommunicationFailed());
        QVERIFY(!outcome.Succeeded());
        QCOMPARE(outcome.transferFailed, body == "!fail");
        QCOMPARE(outcome.statusText, QStringLiteral("Kommunikationsfehler"));
        // Code 0 together with a failed Succeeded: a communication failure never counts as done,
        // even with the default code.
        QCOMPARE(outcome.code, 0);
        QCOMPARE(outcome.errorText, QString());
        QVERIFY(!outcome.accountReport);
        QVERIFY(!outcome.listPayload);
        QVERIFY(!outcome.question);
        QVERIFY(!outcome.purposeNotStored);
        // Nothing of an unusable reply is stored: the older cache and dates stay, and no note is
        // written.
        QCOMPARE(f.settings.GetPlainSetting(SettingKey::MenuCache), OldCache);
        QCOMPARE(f.settings.GetPlainSetting(SettingKey::ExpiryDates), OldDates);
        QVERIFY(!f.settings.HasSetting(SettingKey::PurposeNotes));
    }
};

// Creates the application object and runs every slot of TestReplyHandler in order.
QTEST_MAIN(TestReplyHandler)
#include "test_replyhandler.moc"
