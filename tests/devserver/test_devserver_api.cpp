// The stand-in's commands, result codes, mails, web pages and stored data, seen from an HTTP client.

#include "devserverprocess.h"
#include "service/serviceconstants.h"

#include <QDate>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Both fixture accounts get their passwords through Admin before each server starts. The tests
// expect Demo to have six addresses and 17 free ones. They expect Probe to answer as a fresh trial
// account.
const QString Demo = QStringLiteral("demo@beispiel.example");
// "+" and "&" must survive the client's encoding and the stand-in's decoding.
const QString DemoPass = QStringLiteral("Demo+Pass&1");
const QString Probe = QStringLiteral("probe@kunde.example");
const QString ProbePass = QStringLiteral("ProbePass7");

// Two-digit dates as the API takes them: 5 March 2004 becomes "05.03.04".
QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yy"));
}

// The first field of every reply record; ReplyCode checks for it.
QByteArray Marker()
{
    return QByteArray(ServiceConstants::ReplyMarker.data(), ServiceConstants::ReplyMarker.size());
}

} // namespace

class TestDevServerApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void resultCodes_data();
    void resultCodes();
    void queryDecoding_data();
    void queryDecoding();
    void statusReplyCarriesTierCountsVersionAndNews();
    void trialAccountLifecycle();
    void expiryDateSetAndRemoved();
    void moveAccountTakesAddressesAlong();
    void dataSurvivesRestart();
    void deleteGuardReminderAndExpiry();
    void webPages_data();
    void webPages();
    void passwordsNeverReachTheLog();

private:
    // Body turns any status other than 200 into "HTTP <status>", which ReplyCode then reads as -1.
    int Code(const QString& command, const QStringList& values);
    QByteArray Body(const QString& command, const QStringList& values);
    bool Restart(const QStringList& args = {}, const QStringList& env = {});
    // A server with the fixture's accounts on a data folder of its own; false when it did not start.
    bool StartServer(std::unique_ptr<QTemporaryDir>& dir, std::unique_ptr<DevServerProcess>& server);
    // Scenarios that change data run on a fresh server; the tables share one that they leave as it was.
    bool UseFreshServer();

    std::unique_ptr<QTemporaryDir> m_sharedDir;
    std::unique_ptr<DevServerProcess> m_shared;
    std::unique_ptr<QTemporaryDir> m_freshDir;
    std::unique_ptr<DevServerProcess> m_fresh;
    // Point to whichever server the current test uses: the shared one, or the fresh one that
    // UseFreshServer started. cleanup moves them back to the shared one after each test.
    DevServerProcess* m_server = nullptr;
    QTemporaryDir* m_dir = nullptr;
    QNetworkAccessManager m_net;
};

// m_dir and m_server are pointed at the new pair before any check, so later calls talk to this
// server even when its start failed. The demo data and both passwords are written while the server
// is not yet running. "--no-mailer kaputt.example" marks that domain as having no mail server,
// which the 714 rows expect.
bool TestDevServerApi::StartServer(std::unique_ptr<QTemporaryDir>& dir, std::unique_ptr<DevServerProcess>& server)
{
    dir = std::make_unique<QTemporaryDir>();
    server = std::make_unique<DevServerProcess>(dir->path());
    m_dir = dir.get();
    m_server = server.get();
    return dir->isValid() &&
           server->Admin({"--seed-demo", "--set-password", Demo, DemoPass, "--set-password", Probe, ProbePass}) == 0 &&
           server->Start({"--no-mailer", "kaputt.example"});
}

bool TestDevServerApi::UseFreshServer()
{
    return StartServer(m_freshDir, m_fresh);
}

void TestDevServerApi::initTestCase()
{
    QVERIFY(StartServer(m_sharedDir, m_shared));
}

// The process goes before its folder: destroying the DevServerProcess kills a server that is still
// running, and only then does removing the temporary directory delete the data.
void TestDevServerApi::cleanup()
{
    m_fresh.reset();
    m_freshDir.reset();
    m_server = m_shared.get();
    m_dir = m_sharedDir.get();
}

int TestDevServerApi::Code(const QString& command, const QStringList& values)
{
    return ReplyCode(Body(command, values));
}

QByteArray TestDevServerApi::Body(const QString& command, const QStringList& values)
{
    const HttpResult result = HttpGet(m_net, ApiUrl(m_server->BaseUrl(), command, values));
    return result.status == 200 ? result.body : QByteArray("HTTP ") + QByteArray::number(result.status);
}

bool TestDevServerApi::Restart(const QStringList& args, const QStringList& env)
{
    if (m_server->Stop() != 0)
        return false;
    // The restart uses the same data folder and the same base options, plus the new ones. Start
    // reads a new port, so BaseUrl may change, and Body follows it.
    return m_server->Start(QStringList{"--no-mailer", "kaputt.example"} + args, env);
}

void TestDevServerApi::resultCodes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("expected");

    // Twenty days ahead is a valid future date. The row "address of nobody" must therefore fail on
    // the address and not on the date.
    const QString future = DateText(QDate::currentDate().addDays(20));
    const QString target = Demo;

    QTest::newRow("auth: unknown account") << "auth" << QStringList{"niemand@kunde.example", "x"} << 190;
    QTest::newRow("auth: wrong password") << "auth" << QStringList{Demo, "falsch"} << 191;
    QTest::newRow("auth: password left out") << "auth" << QStringList{Demo} << 191;
    // With no values at all, the reply is "unknown account" (190), not "wrong password".
    QTest::newRow("auth: no values") << "auth" << QStringList{} << 190;
    QTest::newRow("auth: main address in other case") << "auth" << QStringList{"DEMO@Beispiel.Example", DemoPass} << 0;
    QTest::newRow("unknown command") << "frobnicate" << QStringList{Demo, DemoPass} << 998;
    QTest::newRow("list: wrong password") << "list" << QStringList{Demo, "x", Demo} << 191;

    QTest::newRow("add: target not the main address")
        << "add" << QStringList{Demo, DemoPass, "neu", "tarnpost.example", "andere@kunde.example"} << 106;
    QTest::newRow("add: domain not among the six")
        << "add" << QStringList{Demo, DemoPass, "neu", "example.org", target} << 103;
    QTest::newRow("add: local part of 65 characters")
        << "add" << QStringList{Demo, DemoPass, QString(65, 'a'), "tarnpost.example", target} << 104;
    QTest::newRow("add: local part with blank")
        << "add" << QStringList{Demo, DemoPass, "mein name", "tarnpost.example", target} << 104;
    QTest::newRow("add: local part with plus")
        << "add" << QStringList{Demo, DemoPass, "a+b", "tarnpost.example", target} << 104;
    QTest::newRow("add: local part with umlaut")
        << "add" << QStringList{Demo, DemoPass, QString::fromUtf8("müller"), "tarnpost.example", target} << 104;
    // ApiUrl drops the empty local part, so the domain moves into its place and the main address
    // into the domain's place. The sixth value is then missing, and the server answers 106. The
    // raw-query row in queryDecoding keeps the empty part and gets 104 instead.
    QTest::newRow("add: empty local part moves the values left")
        << "add" << QStringList{Demo, DemoPass, "", "tarnpost.example", target} << 106;
    QTest::newRow("add: address exists") << "add" << QStringList{Demo, DemoPass, "einkauf", "tarnpost.example", target}
                                         << 105;
    QTest::newRow("add: address exists, other case")
        << "add" << QStringList{Demo, DemoPass, "EinKauf", "TARNPOST.example", target} << 105;
    QTest::newRow("add: date that does not exist")
        << "add" << QStringList{Demo, DemoPass, "neu", "tarnpost.example", target, "31.02.30"} << 199;
    QTest::newRow("add: date in the past")
        << "add" << QStringList{Demo, DemoPass, "neu", "tarnpost.example", target, "01.01.20"} << 199;
    // The date must lie after today: today itself fails with 199, like a past or impossible date.
    // So does "1.1.30", which lacks the two-digit day and month.
    QTest::newRow("add: date today") << "add" << QStringList{Demo,   DemoPass,
                                                             "neu",  "tarnpost.example",
                                                             target, DateText(QDate::currentDate())}
                                     << 199;
    QTest::newRow("add: date without leading zeros")
        << "add" << QStringList{Demo, DemoPass, "neu", "tarnpost.example", target, "1.1.30"} << 199;

    QTest::newRow("date: address of nobody")
        << "date" << QStringList{Demo, DemoPass, "fremd", "tarnpost.example", target, future} << 199;
    QTest::newRow("date: bad date on own address")
        << "date" << QStringList{Demo, DemoPass, "einkauf", "tarnpost.example", target, "32.01.30"} << 199;
    QTest::newRow("del: address of nobody")
        << "del" << QStringList{Demo, DemoPass, "fremd", "tarnpost.example", target} << 199;

    QTest::newRow("hearen: trial account")
        << "hearen" << QStringList{Probe, ProbePass, Probe, "neu@kunde.example"} << 700;
    QTest::newRow("hearen: bad syntax") << "hearen" << QStringList{Demo, DemoPass, Demo, "kein-at-zeichen"} << 702;
    QTest::newRow("hearen: two at signs") << "hearen" << QStringList{Demo, DemoPass, Demo, "a@b@kunde.example"} << 702;
    // The service domain is recognised regardless of letter case, and in the 714 rows below, a
    // subdomain of a domain without a mail server counts as that domain.
    QTest::newRow("hearen: service domain")
        << "hearen" << QStringList{Demo, DemoPass, Demo, "x@TarnMail.example"} << 713;
    QTest::newRow("hearen: domain under .invalid")
        << "hearen" << QStringList{Demo, DemoPass, Demo, "x@mail.firma.invalid"} << 714;
    QTest::newRow("hearen: domain without mailer")
        << "hearen" << QStringList{Demo, DemoPass, Demo, "x@kaputt.example"} << 714;
    QTest::newRow("hearen: subdomain of one without mailer")
        << "hearen" << QStringList{Demo, DemoPass, Demo, "x@mx.kaputt.example"} << 714;
    QTest::newRow("hearen: address has an account") << "hearen" << QStringList{Demo, DemoPass, Demo, Probe} << 777;
    QTest::newRow("hearen: current address differs")
        << "hearen" << QStringList{Demo, DemoPass, "anders@kunde.example", "neu@kunde.example"} << 106;

    QTest::newRow("reqpw: no at sign") << "reqpw" << QStringList{"kunde.example"} << 102;
    QTest::newRow("reqpw: one-label domain") << "reqpw" << QStringList{"a@localhost"} << 102;
    QTest::newRow("reqpw: blank inside") << "reqpw" << QStringList{"a b@kunde.example"} << 102;
    QTest::newRow("reqpw: service domain") << "reqpw" << QStringList{"x@tarnpost.example"} << 113;
    QTest::newRow("reqpw: domain without mailer") << "reqpw" << QStringList{"x@kunde.invalid"} << 114;
}

void TestDevServerApi::resultCodes()
{
    QFETCH(QString, command);
    QFETCH(QStringList, values);
    QFETCH(int, expected);
    // Every row runs on the shared server. The auth afterwards checks that the row changed
    // nothing: the fields "250", "17" and "6" must still be there.
    QCOMPARE(Code(command, values), expected);
    // None of these changes anything: the demo account keeps its six addresses and 17 free ones.
    QCOMPARE(ReplyFields(Body("auth", {Demo, DemoPass})).mid(1, 3), (QList<QByteArray>{"250", "17", "6"}));
}

void TestDevServerApi::queryDecoding_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("expected");

    // Queries are written out byte by byte, escapes included, to test how the server decodes them.
    // '+' stays a plus: %20 gives a blank and a wrong password. Escapes in lower case are
    // accepted. A raw '&' splits a value. Broken escapes stay literal. NUL bytes and invalid UTF-8
    // in the address give 190. The token must match exactly and must not be escaped, or the reply
    // is 999. A token with no command counts as an unknown command, 998.
    const QByteArray token(ServiceConstants::ClientToken.data(), ServiceConstants::ClientToken.size());
    QTest::newRow("plus raw, ampersand as %26") << token + "&auth&demo%40beispiel.example&Demo+Pass%261" << 0;
    QTest::newRow("lower-case escapes") << token + "&auth&demo%40beispiel.example&Demo%2bPass%261" << 0;
    QTest::newRow("plain at sign") << token + "&auth&demo@beispiel.example&Demo%2BPass%261" << 0;
    QTest::newRow("plus is not a blank") << token + "&auth&demo@beispiel.example&Demo%20Pass%261" << 191;
    QTest::newRow("raw ampersand splits the password") << token + "&auth&demo@beispiel.example&Demo+Pass&1" << 191;
    QTest::newRow("broken escape stays literal") << token + "&auth&demo@beispiel.example&Demo+Pass%zz" << 191;
    QTest::newRow("escape cut off at the end") << token + "&auth&demo@beispiel.example&%4" << 191;
    QTest::newRow("NUL bytes") << token + "&auth&%00&%00" << 190;
    QTest::newRow("invalid UTF-8") << token + "&auth&%FF%FE@x.example&%C3" << 190;
    QTest::newRow("empty local part kept by a raw query")
        << token + "&add&demo@beispiel.example&Demo%2BPass%261&&tarnpost.example&demo@beispiel.example" << 104;
    QTest::newRow("extra values ignored") << token + "&auth&demo@beispiel.example&Demo%2BPass%261&x&y&z" << 0;
    QTest::newRow("token in other case") << QByteArray("TPC-7K2M9X4Q&auth&demo@beispiel.example&Demo%2BPass%261")
                                         << 999;
    QTest::newRow("other token") << QByteArray("tpc-00000000&auth&demo@beispiel.example&Demo%2BPass%261") << 999;
    QTest::newRow("no token") << QByteArray("auth&demo@beispiel.example&Demo%2BPass%261") << 999;
    QTest::newRow("token encoded") << QByteArray("tpc%2D7k2m9x4q&auth&demo@beispiel.example&Demo%2BPass%261") << 999;
    QTest::newRow("token only") << token << 998;
}

void TestDevServerApi::queryDecoding()
{
    QFETCH(QByteArray, query);
    QFETCH(int, expected);
    // On a socket of its own: an HTTP client library would tidy up the escapes first.
    const QByteArray response = ExchangeRaw(m_server->Port(), {GetRequest("/?" + query)}, 15000).value(0);
    // Every case is answered with HTTP 200; the outcome is only in the reply record's code.
    QVERIFY2(response.startsWith("HTTP/1.1 200"), response.constData());
    QCOMPARE(ReplyCode(ResponseBody(response)), expected);
}

void TestDevServerApi::statusReplyCarriesTierCountsVersionAndNews()
{
    QVERIFY(UseFreshServer());
    QFile news(m_dir->filePath("news.txt"));
    QVERIFY(news.open(QIODevice::WriteOnly));
    // The news file mixes CRLF and LF line ends and contains UTF-8 umlauts. The expected body
    // shows each line ending in a plain '\n'.
    news.write("Neu: Adressen mit Verfallsdatum\r\nZweite Zeile \xc3\xa4\xc3\xb6\xc3\xbc\n");
    news.close();
    // The version line and news file are start options, so the server is restarted on the same
    // data to take them.
    QVERIFY(Restart({"--version-line", "3.4.1", "--news", news.fileName()}));

    const HttpResult result = HttpGet(m_net, ApiUrl(m_server->BaseUrl(), "auth", {Demo, DemoPass}));
    QCOMPARE(result.status, 200);
    QCOMPARE(result.contentType, "text/plain; charset=utf-8");
    // An auth reply reads "OK", the three account numbers, then the version line. The news follows
    // on the next lines.
    QCOMPARE(result.body, Marker() + ":0:OK:250:17:6:3.4.1\nNeu: Adressen mit Verfallsdatum\nZweite Zeile "
                                     "\xc3\xa4\xc3\xb6\xc3\xbc\n");

    // A trial account straight after its creation.
    const QList<QByteArray> trial = ReplyFields(Body("auth", {Probe, ProbePass}));
    QCOMPARE(trial.mid(1, 3), (QList<QByteArray>{"0", "5", "0"}));
}

void TestDevServerApi::trialAccountLifecycle()
{
    QVERIFY(UseFreshServer());
    const QString user = QStringLiteral("Neu.Kunde@kunde.example");
    // Asking for a password creates the account and mails the password. The To header keeps the
    // address's letter case as given.
    QCOMPARE(Code("reqpw", {user}), 0);

    // The mail in the outbox, in mbox form.
    const QByteArray outbox = m_server->Outbox();
    QVERIFY2(outbox.startsWith("From "), outbox.constData());
    QVERIFY(outbox.contains("\nFrom: Tarnpost <support@tarnpost.example>\n"));
    QVERIFY(outbox.contains("\nTo: <Neu.Kunde@kunde.example>\n"));
    QVERIFY(outbox.contains("\nSubject: "));
    const auto date = QRegularExpression(QStringLiteral("\nDate: ([^\n]+)\n")).match(QString::fromUtf8(outbox));
    QVERIFY(date.hasMatch());
    QVERIFY(QDateTime::fromString(date.captured(1), Qt::RFC2822Date).isValid());
    QVERIFY(outbox.contains("\n\n")); // headers end before the body
    QStringList passwords = MailedPasswords(outbox, user);
    QCOMPARE(passwords.size(), 1);
    const QString first = passwords.at(0);
    // A lower bound only; the content of the password is random.
    QVERIFY(first.size() >= 10);

    QCOMPARE(ReplyFields(Body("auth", {user, first})).mid(1, 3), (QList<QByteArray>{"0", "5", "0"}));

    // A second request replaces the password; the account stays (letter case of the address ignored).
    QCOMPARE(Code("reqpw", {"neu.kunde@KUNDE.example"}), 0);
    passwords = MailedPasswords(m_server->Outbox(), user);
    QCOMPARE(passwords.size(), 2);
    const QString password = passwords.at(1);
    QVERIFY(password != first);
    QCOMPARE(Code("auth", {user, first}), 191);
    QCOMPARE(Code("auth", {user, password}), 0);

    // Five free addresses, then 107.
    const QString in20 = DateText(QDate::currentDate().addDays(20));
    const QString in40 = DateText(QDate::currentDate().addDays(40));
    // Five adds spread over five domains, some with dates and some without. An empty date value is
    // dropped by ApiUrl, so those adds carry no date. A sixth add on a trial account gives 107.
    const QList<QStringList> adds = {
        {"eins", "tarnpost.example", ""},      {"Zwei", "tarnmail.example", in20},
        {"drei.3", "spamfrei.example", ""},    {"vier_4", "decknamen.example", in40},
        {"fuenf-5", "postschutz.example", ""},
    };
    for (const QStringList& add : adds)
        QCOMPARE(Code("add", {user, password, add[0], add[1], user, add[2]}), 0);
    QCOMPARE(Code("add", {user, password, "sechs", "wegwerfpost.example", user}), 107);

    // The list keeps the order the addresses were added in and stores "Zwei" as "zwei". Addresses
    // without a date end in ';'.
    const QByteArray expectedList = "eins@tarnpost.example;\n"
                                    "zwei@tarnmail.example;" +
                                    in20.toLatin1() +
                                    "\n"
                                    "drei.3@spamfrei.example;\n"
                                    "vier_4@decknamen.example;" +
                                    in40.toLatin1() +
                                    "\n"
                                    "fuenf-5@postschutz.example;\n";
    QCOMPARE(Body("list", {user, password, user}), Marker() + ":0:OK:" + expectedList);
    // After the five adds, the fields read tier 0, no free addresses and five active ones.
    QCOMPARE(ReplyFields(Body("auth", {user, password})).mid(1, 3), (QList<QByteArray>{"0", "0", "5"}));
    // Taken by this account or by another one: 105.
    QCOMPARE(Code("add", {Demo, DemoPass, "eins", "tarnpost.example", Demo}), 105);

    // The top-up page's button: tier "Einstieg" and ten more addresses, once per button.
    const HttpResult page = HttpGet(m_net, RawUrl(m_server->BaseUrl(), "upgrade=" + user.toUtf8()));
    QCOMPARE(page.status, 200);
    const auto token =
        QRegularExpression(QStringLiteral("name=\"token\" value=\"([0-9a-f]+)\"")).match(QString::fromUtf8(page.body));
    QVERIFY(token.hasMatch());
    const QUrl topUp = m_server->BaseUrl().resolved(QUrl(QStringLiteral("/aufladen")));
    const HttpResult done = HttpPostForm(m_net, topUp, "token=" + token.captured(1).toLatin1());
    QCOMPARE(done.status, 200);
    QVERIFY(done.body.contains("Einstieg-Account mit 5 aktiven und 10 freien Adressen"));
    QCOMPARE(HttpPostForm(m_net, topUp, "token=" + token.captured(1).toLatin1()).status, 400);
    QCOMPARE(HttpPostForm(m_net, topUp, "token=").status, 400);
    // Upgrading sets the tier to "100" and adds ten free addresses; the five active ones stay.
    QCOMPARE(ReplyFields(Body("auth", {user, password})).mid(1, 3), (QList<QByteArray>{"100", "10", "5"}));

    // No longer a trial account: 101 once the ten are used.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(Code("add", {user, password, QStringLiteral("mehr%1").arg(i), "spamfrei.example", user}), 0);
    // Once the account is no longer a trial account, running out of free addresses gives 101
    // instead of 107.
    QCOMPARE(Code("add", {user, password, "zuviel", "spamfrei.example", user}), 101);
}

void TestDevServerApi::expiryDateSetAndRemoved()
{
    QVERIFY(UseFreshServer());
    const QString in30 = DateText(QDate::currentDate().addDays(30));
    const QByteArray before = Body("list", {Demo, DemoPass, Demo});
    // The address may be first in the list, right after "OK:", or follow another line; both forms
    // mean it has no date.
    QVERIFY(before.contains("\neinkauf@tarnpost.example;\n") || before.contains(":einkauf@tarnpost.example;\n"));

    // The local part is given in capitals and still matches the stored "einkauf".
    QCOMPARE(Code("date", {Demo, DemoPass, "EINKAUF", "tarnpost.example", Demo, in30}), 0);
    QVERIFY(Body("list", {Demo, DemoPass, Demo}).contains("einkauf@tarnpost.example;" + in30.toLatin1() + "\n"));

    // Five values: the date goes.
    QCOMPARE(Code("date", {Demo, DemoPass, "einkauf", "tarnpost.example", Demo}), 0);
    QCOMPARE(Body("list", {Demo, DemoPass, Demo}), before);
}

void TestDevServerApi::moveAccountTakesAddressesAlong()
{
    QVERIFY(UseFreshServer());
    const QString moved = QStringLiteral("demo.neu@kunde.example");
    const QByteArray list = Body("list", {Demo, DemoPass, Demo});
    QCOMPARE(Code("hearen", {Demo, DemoPass, Demo, moved}), 0);

    // After the move, the old main address is unknown (190). The account keeps its numbers, its
    // list and its password under the new address.
    QCOMPARE(Code("auth", {Demo, DemoPass}), 190);
    QCOMPARE(ReplyFields(Body("auth", {moved, DemoPass})).mid(1, 3), (QList<QByteArray>{"250", "17", "6"}));
    QCOMPARE(Body("list", {moved, DemoPass, moved}), list);
    // New addresses now forward to the new main address only.
    QCOMPARE(Code("add", {moved, DemoPass, "danach", "tarnpost.example", Demo}), 106);
    QCOMPARE(Code("add", {moved, DemoPass, "danach", "tarnpost.example", moved}), 0);
    // The old address is free for a new account.
    QCOMPARE(Code("reqpw", {Demo}), 0);
    // The old address is free again: a password request creates a new account there, and its tier
    // field reads "0".
    QCOMPARE(ReplyFields(Body("auth", {Demo, MailedPasswords(m_server->Outbox(), Demo).value(0)})).value(1), "0");
}

void TestDevServerApi::dataSurvivesRestart()
{
    QVERIFY(UseFreshServer());
    QCOMPARE(Code("add", {Demo, DemoPass, "bleibt", "spamfrei.example", Demo}), 0);
    QCOMPARE(Code("reqpw", {Probe}), 0);
    const QString mailed = MailedPasswords(m_server->Outbox(), Probe).value(0);
    const QByteArray list = Body("list", {Demo, DemoPass, Demo});
    QVERIFY(list.contains("bleibt@spamfrei.example;\n"));

    QVERIFY(Restart());
    QCOMPARE(Body("list", {Demo, DemoPass, Demo}), list);
    // The one add made before the restart is still counted: 16 free and 7 active.
    QCOMPARE(ReplyFields(Body("auth", {Demo, DemoPass})).mid(1, 3), (QList<QByteArray>{"250", "16", "7"}));
    // The password from the mail replaced ProbePass, and that change also survives the restart.
    QCOMPARE(Code("auth", {Probe, ProbePass}), 191);
    QCOMPARE(Code("auth", {Probe, mailed}), 0);
    // The outbox is appended to, never rewritten.
    QCOMPARE(Code("reqpw", {Probe}), 0);
    QCOMPARE(MailedPasswords(m_server->Outbox(), Probe).size(), 2);
}

void TestDevServerApi::deleteGuardReminderAndExpiry()
{
    QVERIFY(UseFreshServer());
    const QDate today = QDate::currentDate();
    const QString expiry = DateText(today.addDays(5));
    QCOMPARE(Code("add", {Demo, DemoPass, "kurz", "tarnpost.example", Demo, expiry}), 0);
    QCOMPARE(Code("add", {Demo, DemoPass, "sofort", "tarnmail.example", Demo}), 0);
    // An address added moments ago cannot be deleted yet. The check only requires a nonzero code.
    QVERIFY(Code("del", {Demo, DemoPass, "sofort", "tarnmail.example", Demo}) != 0);
    QVERIFY(!m_server->Outbox().contains("kurz@tarnpost.example"));

    // A minute later the new address may go; addresses of the seed are older anyway.
    QVERIFY(Restart({"--clock-offset", "61"}));
    QCOMPARE(Code("del", {Demo, DemoPass, "sofort", "tarnmail.example", Demo}), 0);
    QCOMPARE(Code("del", {Demo, DemoPass, "einkauf", "tarnpost.example", Demo}), 0);
    QCOMPARE(Code("del", {Demo, DemoPass, "sofort", "tarnmail.example", Demo}), 199);

    // Three days before the expiry date one reminder goes out, and only one.
    const int days = 86400;
    QVERIFY(Restart({"--clock-offset", QString::number(2 * days)}));
    QCOMPARE(Code("auth", {Demo, DemoPass}), 0);
    QVERIFY(Restart({}, {QStringLiteral("TARNPOST_DEVSERVER_CLOCK_OFFSET=%1").arg(2 * days + 3600)}));
    QCOMPARE(Code("auth", {Demo, DemoPass}), 0);
    const QByteArray outbox = m_server->Outbox();
    QCOMPARE(outbox.count("\nTo: <demo@beispiel.example>\n"), 1);
    // The reminder's text gives the date with a four-digit year. The subject header is encoded as
    // base64 UTF-8.
    QVERIFY(outbox.contains("kurz@tarnpost.example wird am " +
                            today.addDays(5).toString(QStringLiteral("dd.MM.yyyy")).toLatin1()));
    QVERIFY(outbox.contains("\nSubject: =?UTF-8?B?"));
    QVERIFY(Body("list", {Demo, DemoPass, Demo}).contains("kurz@tarnpost.example;" + expiry.toLatin1()));

    // On the expiry date the address is gone; one expiring later is still there.
    QVERIFY(Restart({"--clock-offset", QString::number(5 * days)}));
    const QByteArray list = Body("list", {Demo, DemoPass, Demo});
    QVERIFY(list.startsWith(Marker() + ":0:"));
    QVERIFY(!list.contains("kurz@tarnpost.example"));
    QVERIFY(list.contains("gewinnspiel@wegwerfpost.example;"));
    QCOMPARE(m_server->Outbox().count("\nTo: <demo@beispiel.example>\n"), 1);
}

void TestDevServerApi::webPages_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contains");
    QTest::addColumn<QByteArray>("absent");

    // Every page must be HTML in UTF-8 without "<script". The upgrade address is decoded and
    // matched without regard to letter case. An unknown account gives 404, with the address shown
    // escaped. Update checks compare versions by number, so "3.10" counts as newer than "3.3.500"
    // and gets the "newest version" text.
    QTest::newRow("start page") << QByteArray() << 200 << QByteArray("Tarnpost") << QByteArray("<script");
    QTest::newRow("top-up page of an account")
        << QByteArray("upgrade=demo@beispiel.example") << 200
        << QByteArray("Plus-Account mit 6 aktiven und 17 freien Adressen") << QByteArray("<script");
    QTest::newRow("top-up page, address encoded")
        << QByteArray("upgrade=DEMO%40beispiel.example") << 200
        << QByteArray("<form method=\"post\" action=\"/aufladen\">") << QByteArray("<script");
    QTest::newRow("top-up page, no account, markup escaped")
        << QByteArray("upgrade=%3Cscript%3Ealert(1)%3C/script%3E@x.example") << 404
        << QByteArray("&lt;script&gt;alert(1)&lt;/script&gt;@x.example") << QByteArray("<script");
    QTest::newRow("update: older version")
        << QByteArray("find_update&app=Tarnpost&ver=3.2.900&win=6.1") << 200
        << QByteArray("Es gibt eine neuere Version: <b>3.3.500</b>") << QByteArray("aktuellste");
    QTest::newRow("update: same version") << QByteArray("find_update&app=Tarnpost&ver=3.3.500&win=10.0") << 200
                                          << QByteArray("aktuellste Version") << QByteArray("neuere");
    QTest::newRow("update: numbers, not text") << QByteArray("find_update&app=Tarnpost&ver=3.10&win=10.0") << 200
                                               << QByteArray("aktuellste Version") << QByteArray("neuere");
    QTest::newRow("update: markup escaped") << QByteArray("find_update&app=%3Ci%3E&ver=%3Cb%3E&win=1") << 200
                                            << QByteArray("&lt;i&gt;") << QByteArray("<i>");
}

void TestDevServerApi::webPages()
{
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QFETCH(QByteArray, contains);
    QFETCH(QByteArray, absent);
    // An empty query means the start page "/". Any other query is sent raw.
    const QUrl url =
        query.isEmpty() ? m_server->BaseUrl().resolved(QUrl(QStringLiteral("/"))) : RawUrl(m_server->BaseUrl(), query);
    const HttpResult page = HttpGet(m_net, url);
    QCOMPARE(page.status, status);
    QCOMPARE(page.contentType, "text/html; charset=utf-8");
    QVERIFY2(page.body.contains(contains), page.body.constData());
    QVERIFY2(!page.body.contains(absent), page.body.constData());
}

void TestDevServerApi::passwordsNeverReachTheLog()
{
    QVERIFY(UseFreshServer());
    const QString secret = QStringLiteral("Geheim4711x");
    // The password "-" makes Admin read the new password from standard input, so the secret never
    // appears on a command line.
    QCOMPARE(m_server->Admin({"--set-password", Demo, "-"}, secret.toUtf8() + "\n"), 0);
    // Every command that carries the password, also with the main address left out (which moves the password
    // to the first place), with a wrong token and with an unknown command.
    const QList<QPair<QString, QStringList>> requests = {
        {"auth", {Demo, secret}},
        {"auth", {"", secret}},
        {"list", {Demo, secret, Demo}},
        {"list", {"", secret, ""}},
        {"add", {Demo, secret, "geheimtest", "tarnpost.example", Demo}},
        {"add", {"", secret, "x", "tarnpost.example", ""}},
        {"date", {Demo, secret, "einkauf", "tarnpost.example", Demo}},
        {"del", {"", secret, "einkauf", "tarnpost.example", ""}},
        {"hearen", {Demo, secret, Demo, "x@kaputt.example"}},
        {"hearen", {"", secret, "", "x@kaputt.example"}},
        {"unbekannt", {Demo, secret}},
    };
    for (const auto& request : requests)
        QVERIFY(Code(request.first, request.second) >= 0);
    // A wrong token with the secret in the raw query still gets HTTP 200. The log check below then
    // covers requests rejected on the token as well.
    QCOMPARE(HttpGet(m_net, RawUrl(m_server->BaseUrl(), "tpc-00000000&auth&x&" + secret.toUtf8())).status, 200);
    QCOMPARE(Code("reqpw", {Probe}), 0);
    const QString mailed = MailedPasswords(m_server->Outbox(), Probe).value(0);
    QCOMPARE(Code("auth", {Probe, mailed}), 0);

    // The server is stopped first so that all of its standard error is in the log. "&***" shows
    // that the log masks values; neither the set password nor the mailed one may appear.
    QCOMPARE(m_server->Stop(), 0);
    const QByteArray log = m_server->Log();
    QVERIFY2(log.contains("&***"), log.constData());
    QVERIFY2(!log.contains(secret.toUtf8()), log.constData());
    QVERIFY2(!log.contains(mailed.toUtf8()), log.constData());
}

QTEST_MAIN(TestDevServerApi)
#include "test_devserver_api.moc"
