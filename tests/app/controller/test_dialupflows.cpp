// The window's dial-up flows with the real NetworkManager connection state: python3-dbusmock's
// NetworkManager on a private bus, the main window and controller over the desktop doubles, scripted
// answers in the message boxes.

#include "controllerharness.h"
#include "nmmock.h"
#include "platform/nmconnectionstate.h"
#include "privatebus.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString NoInternet = QStringLiteral("Abbruch, da keine Verbindung ins Internet!");
const QString HangUpQuestion = QStringLiteral("Soll die Internetverbindung jetzt wieder unterbrochen werden?");
const QString BusyDialling = QStringLiteral("Bitte warten, die Internetverbindung wird hergestellt...");
const QString BusyChecking = QStringLiteral("Bitte warten, die Internetverbindung wird geprüft...");

QString DialQuestion(const QString& profile)
{
    return QStringLiteral("Es besteht keine Internetverbindung. Jetzt über „%1“ verbinden?").arg(profile);
}

QString DiallingStatus(const QString& profile)
{
    return QStringLiteral("Internetverbindung über „%1“ wird hergestellt ...").arg(profile);
}

// The program on the Info page, its connection state asking the mock NetworkManager (not yet started).
struct Flow
{
    PrivateBus bus;
    NetworkManagerMock nm{bus};
    NmConnectionState connection;
    Harness h;
    explicit Flow(std::chrono::milliseconds dialTimeout = 10s, std::chrono::milliseconds answerTimeout = 5s)
        : connection(bus.Connection(), dialTimeout, answerTimeout)
    {
        h.connection.forwardTo = &connection;
        h.ClickTab(7);
    }
    QStringList Calls(const QString& method) const { return nm.Calls(method); }
    bool Checking() { return h.controller->Service().Connection().IsBusy(); }
    // Waits until the connection check (and a dial) has ended.
    bool Settled()
    {
        return QTest::qWaitFor([this] { return !Checking(); }, 15000);
    }
};

enum class DialFailure
{
    Refused,
    ActivationFails,
    NetworkManagerStops
};

enum class Scenario
{
    UpBeforeStart,
    NetworkManagerStoppedSince,
    DroppedSince,
    NoNetworkManager
};

} // namespace

class TestDialUpFlows : public QObject
{
    Q_OBJECT

private slots:
    // Offline with a dial-up profile: the dial brings the page; at the end the question, and Yes takes down
    // exactly the dialled connection.
    void dialledConnectionIsOfferedForHangUp_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<uint>("nmState");
        QTest::newRow("Yes") << int(MsgAnswer::Yes) << Nm::ConnectedGlobal;
        QTest::newRow("No") << int(MsgAnswer::No) << Nm::ConnectedGlobal;
        // A dialled link whose connectivity check fails is still up, and still costs.
        QTest::newRow("Yes, overall state short of internet") << int(MsgAnswer::Yes) << Nm::ConnectedSite;
    }
    void dialledConnectionIsOfferedForHangUp()
    {
        QFETCH(int, answer);
        QFETCH(uint, nmState);
        Flow f;
        START_NM(f, Nm::Disconnected);
        const QString lte = f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        // The user's own connection stays whatever the answer.
        f.nm.AddActiveConnection(f.nm.AddProfile(MakeProfileSettings("802-3-ethernet", "Kabel")),
                                 QStringLiteral("wired"), Nm::Activated);

        f.h.ClickTab(2);
        QVERIFY(f.Settled());
        QCOMPARE(f.Calls(QStringLiteral("ActivateConnection")), QStringList{lte});
        QVERIFY(f.h.DialedUp());
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        QCOMPARE(f.h.http.requests.size(), 1);
        f.h.dialogs.messages.clear();
        f.nm.SetState(nmState);
        f.h.Reply(StatusOk);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 2);
        QCOMPARE(f.h.VisiblePanel(), 1);

        const QString dialled = f.connection.DialledConnection();
        f.h.state.MenuRefreshNeeded = false;
        f.h.dialogs.answers.enqueue(MsgAnswer(answer));
        f.h.ClickTab(9);
        QCOMPARE(f.h.quits, 1);
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        const ShownMessage& box = f.h.dialogs.messages.last();
        QCOMPARE(box.text, HangUpQuestion);
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.defaultButton, MsgAnswer::Yes);
        const bool yes = MsgAnswer(answer) == MsgAnswer::Yes;
        QCOMPARE(f.Calls(QStringLiteral("DeactivateConnection")), yes ? QStringList{dialled} : QStringList{});
        QCOMPARE(f.h.DialedUp(), !yes);
    }

    void dialFailureKeepsThePage_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("refused") << int(DialFailure::Refused);
        QTest::newRow("activation fails") << int(DialFailure::ActivationFails);
        QTest::newRow("NetworkManager stops while dialling") << int(DialFailure::NetworkManagerStops);
    }
    void dialFailureKeepsThePage()
    {
        QFETCH(int, failure);
        Flow f;
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("pppoe", "DSL"));
        f.nm.SetActivation(DialFailure(failure) == DialFailure::Refused ? Activation::Refused : Activation::Pending);

        f.h.ClickTab(2);
        if (DialFailure(failure) != DialFailure::Refused) {
            QTRY_COMPARE(f.Calls(QStringLiteral("ActivateConnection")).size(), 1);
            QTest::qWait(100);
        }
        if (DialFailure(failure) == DialFailure::ActivationFails)
            f.nm.SetActiveState(Nm::PendingActivePath, Nm::Deactivated);
        else if (DialFailure(failure) == DialFailure::NetworkManagerStops)
            f.nm.Stop();
        QVERIFY(f.Settled());
        QCOMPARE(f.h.dialogs.messages.size(), 2);
        QCOMPARE(f.h.dialogs.messages.first().text, DialQuestion(QStringLiteral("DSL")));
        QCOMPARE(f.h.dialogs.LastText(), NoInternet);
        QCOMPARE(f.h.dialogs.messages.last().icon, MsgIcon::Error);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 7);
        QCOMPARE(f.h.controller->ShownTab(), Tab::Info);
        QCOMPARE(f.h.VisiblePanel(), 6);
        QVERIFY(!f.h.DialedUp());
        QVERIFY(f.h.http.requests.isEmpty());
    }

    // The dial is asked for first and runs while the window goes on: the status bar says so for as long as
    // it runs, and commands are refused with a text that says a connection is being made.
    void commandsWaitForTheDial()
    {
        Flow f;
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        f.nm.SetActivation(Activation::Pending);

        f.h.ClickTab(2);
        QTRY_VERIFY(f.connection.IsDialling());
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        const ShownMessage& question = f.h.dialogs.messages.first();
        QCOMPARE(question.text, DialQuestion(QStringLiteral("LTE")));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultButton, MsgAnswer::Yes);
        QCOMPARE(f.h.form->Status().StatusText(), DiallingStatus(QStringLiteral("LTE")));
        // The status text stays while the dial runs, longer than any other.
        f.h.Ticks(7);
        QCOMPARE(f.h.form->Status().StatusText(), DiallingStatus(QStringLiteral("LTE")));

        f.h.ClickTab(3);
        QCOMPARE(f.h.form->Status().StatusText(), BusyDialling);
        f.h.ClickTab(9);
        QCOMPARE(f.h.form->Status().StatusText(), BusyDialling);
        QCOMPARE(f.h.dialogs.beeps, 2);
        QCOMPARE(f.h.quits, 0);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 7);
        QCOMPARE(f.Calls(QStringLiteral("ActivateConnection")).size(), 1);
        QVERIFY(f.h.http.requests.isEmpty());

        QTest::qWait(100);
        f.nm.SetActiveState(Nm::PendingActivePath, Nm::Activated);
        QVERIFY(f.Settled());
        QVERIFY(f.h.DialedUp());
        QCOMPARE(f.h.http.requests.size(), 1);
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        f.h.Reply(StatusOk);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 2);
        QCOMPARE(f.h.VisiblePanel(), 1);
    }

    // "Connected" is a site at least (a captive portal, or a network that reaches the internet only through
    // the proxy): no question, no dial. Offline, the dial comes only after Yes; No refuses the page as a
    // failed dial does.
    void dialOnlyWhenOfflineAndAgreed_data()
    {
        QTest::addColumn<uint>("nmState");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("entered");
        QTest::newRow("connected (site)") << Nm::ConnectedSite << int(MsgAnswer::Yes) << false << true;
        QTest::newRow("connected (global)") << Nm::ConnectedGlobal << int(MsgAnswer::Yes) << false << true;
        QTest::newRow("local only, No") << Nm::ConnectedLocal << int(MsgAnswer::No) << true << false;
        QTest::newRow("disconnected, No") << Nm::Disconnected << int(MsgAnswer::No) << true << false;
        QTest::newRow("disconnected, Yes") << Nm::Disconnected << int(MsgAnswer::Yes) << true << true;
    }
    void dialOnlyWhenOfflineAndAgreed()
    {
        QFETCH(uint, nmState);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, entered);
        Flow f;
        START_NM(f, nmState);
        const QString lte = f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        f.h.dialogs.answers.enqueue(MsgAnswer(answer));

        f.h.ClickTab(2);
        QVERIFY(f.Settled());
        const bool dialled = asked && entered;
        QCOMPARE(f.Calls(QStringLiteral("ActivateConnection")), dialled ? QStringList{lte} : QStringList{});
        QCOMPARE(f.h.DialedUp(), dialled);
        QStringList texts;
        for (const ShownMessage& m : std::as_const(f.h.dialogs.messages))
            texts.append(m.text);
        QStringList expected;
        if (asked)
            expected.append(DialQuestion(QStringLiteral("LTE")));
        if (!entered)
            expected.append(NoInternet);
        QCOMPARE(texts, expected);
        QCOMPARE(f.h.http.requests.size(), entered ? 1 : 0);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), entered ? 2 : 7);
        QCOMPARE(f.h.VisiblePanel(), 6); // until the status reply
        QCOMPARE(f.h.controller->PendingTab(), entered ? std::optional<Tab>(Tab::NewAddress) : std::nullopt);
    }

    // A NetworkManager that hangs: the window goes on while it is asked, a click meanwhile is refused with a
    // true text, and after the bounded wait it counts as not connected (the page is tried as without a
    // modem) or, when it hangs at the dial, as a failed dial.
    void hungNetworkManager_data()
    {
        QTest::addColumn<bool>("atTheDial");
        QTest::newRow("hangs from the start") << false;
        QTest::newRow("hangs when the dial begins") << true;
    }
    void hungNetworkManager()
    {
        QFETCH(bool, atTheDial);
        Flow f(500ms, 500ms);
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        if (atTheDial)
            f.h.dialogs.onMessage = [&f](const ShownMessage&) { f.nm.Pause(); };
        else
            f.nm.Pause();

        f.h.ClickTab(2);
        QVERIFY(f.Checking());
        if (atTheDial)
            QTRY_VERIFY(f.connection.IsDialling());
        QVERIFY(f.h.http.requests.isEmpty());
        f.h.ClickTab(5);
        QCOMPARE(f.h.form->Status().StatusText(), atTheDial ? BusyDialling : BusyChecking);
        QCOMPARE(f.h.dialogs.beeps, 1);

        f.h.dialogs.onMessage = nullptr;
        QVERIFY(f.Settled());
        QCOMPARE(f.h.http.requests.size(), atTheDial ? 0 : 1);
        QCOMPARE(f.h.dialogs.messages.size(), atTheDial ? 2 : 0);
        if (atTheDial)
            QCOMPARE(f.h.dialogs.LastText(), NoInternet);
        QCOMPARE(f.h.controller->PendingTab(), atTheDial ? std::nullopt : std::optional<Tab>(Tab::NewAddress));
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), atTheDial ? 7 : 2);
        QVERIFY(!f.h.DialedUp());
        f.nm.Resume();
    }

    // Offline without a dial-up profile the page is tried without a message; the request then fails as a
    // transfer error.
    void offlineWithoutDialUpProfile()
    {
        Flow f;
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("802-11-wireless", "WLAN"));
        f.h.ClickTab(2);
        QVERIFY(f.Settled());
        QVERIFY(f.h.dialogs.messages.isEmpty());
        QVERIFY(f.Calls(QStringLiteral("ActivateConnection")).isEmpty());
        QCOMPARE(f.h.http.requests.size(), 1);
        f.h.http.Fail(12029, QStringLiteral("Verbindung abgelehnt"));
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        QVERIFY(
            f.h.dialogs.LastText().startsWith(QStringLiteral("Beim Zugriff auf den Server gab es folgendes Problem:")));
        QCOMPARE(f.h.dialogs.messages.last().buttons, MsgButtons::OkCancel);
        QVERIFY(!f.h.DialedUp());
    }

    // No question at the end unless the program's own dial is still up.
    void noQuestionAtTheEnd_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("connection the user brought up before the start") << int(Scenario::UpBeforeStart);
        QTest::newRow("NetworkManager stopped after the dial") << int(Scenario::NetworkManagerStoppedSince);
        QTest::newRow("dialled connection dropped since") << int(Scenario::DroppedSince);
        QTest::newRow("no NetworkManager") << int(Scenario::NoNetworkManager);
    }
    void noQuestionAtTheEnd()
    {
        QFETCH(int, scenario);
        Flow f;
        if (Scenario(scenario) != Scenario::NoNetworkManager) {
            const bool upBefore = Scenario(scenario) == Scenario::UpBeforeStart;
            START_NM(f, upBefore ? Nm::ConnectedGlobal : Nm::Disconnected);
            const QString lte = f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
            if (upBefore)
                f.nm.AddActiveConnection(lte, QStringLiteral("user"), Nm::Activated);
        }
        f.h.ClickTab(2);
        QVERIFY(f.Settled());
        const bool dialled =
            Scenario(scenario) == Scenario::NetworkManagerStoppedSince || Scenario(scenario) == Scenario::DroppedSince;
        QCOMPARE(f.h.DialedUp(), dialled);
        QCOMPARE(f.h.dialogs.messages.size(), dialled ? 1 : 0);
        f.h.dialogs.messages.clear();
        f.h.Reply(StatusOk);
        if (Scenario(scenario) == Scenario::NetworkManagerStoppedSince)
            f.nm.Stop();
        if (Scenario(scenario) == Scenario::DroppedSince)
            f.nm.SetActiveState(f.connection.DialledConnection(), Nm::Deactivated);

        f.h.state.MenuRefreshNeeded = false;
        f.h.ClickTab(9);
        QCOMPARE(f.h.quits, 1);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        if (Scenario(scenario) == Scenario::UpBeforeStart || Scenario(scenario) == Scenario::DroppedSince)
            QVERIFY(f.Calls(QStringLiteral("DeactivateConnection")).isEmpty());
    }

    // The menu list before hiding goes out when connected or without a dial-up profile, and never dials.
    void menuRefreshNeverDials_data()
    {
        QTest::addColumn<bool>("networkManager");
        QTest::addColumn<uint>("nmState");
        QTest::addColumn<QString>("profileType");
        QTest::addColumn<bool>("sent");
        QTest::newRow("connected") << true << Nm::ConnectedGlobal << "gsm" << true;
        QTest::newRow("connected (site)") << true << Nm::ConnectedSite << "gsm" << true;
        QTest::newRow("offline with a dial-up profile") << true << Nm::Disconnected << "gsm" << false;
        QTest::newRow("offline without one") << true << Nm::Disconnected << "802-3-ethernet" << true;
        QTest::newRow("no NetworkManager") << false << Nm::Disconnected << "" << true;
    }
    void menuRefreshNeverDials()
    {
        QFETCH(bool, networkManager);
        QFETCH(uint, nmState);
        QFETCH(QString, profileType);
        QFETCH(bool, sent);
        Flow f;
        if (networkManager) {
            START_NM(f, nmState);
            f.nm.AddProfile(MakeProfileSettings(profileType, QStringLiteral("Verbindung")));
        }
        f.h.state.MenuRefreshNeeded = true;
        f.h.ClickTab(10);
        QVERIFY(f.Settled());
        QCOMPARE(f.h.http.requests.size(), sent ? 1 : 0);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        QVERIFY(!f.h.DialedUp());
        if (networkManager)
            QVERIFY(f.Calls(QStringLiteral("ActivateConnection")).isEmpty());
    }
};

QTEST_MAIN(TestDialUpFlows)
#include "test_dialupflows.moc"
