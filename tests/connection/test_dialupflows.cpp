// The window's dial-up flows with the real NetworkManager connection state: python3-dbusmock's
// NetworkManager on a private bus, the main window and controller over the desktop doubles, scripted
// answers in the message boxes.

#include "controllerharness.h"
#include "nmmock.h"
#include "platform/nmconnectionstate.h"
#include "privatebus.h"

#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The message box texts are compared verbatim, so they must match the window's wording character
// for character.
const QString NoInternet = QStringLiteral("Abbruch, da keine Verbindung ins Internet!");
const QString HangUpQuestion = QStringLiteral("Soll die Internetverbindung jetzt wieder unterbrochen werden?");
const QString Busy = QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet...");

// The program on the Info page, its connection state asking the mock NetworkManager (not yet started).
struct Flow
{
    // Declaration order is construction order: the bus must exist before the mock and the
    // connection state that take it. The harness is destroyed first, so the bus outlives
    // everything that talks to it.
    PrivateBus bus;
    NetworkManagerMock nm{bus};
    NmConnectionState connection{bus.connection(), 10s};
    Harness h;
    Flow()
    {
        // Routes the harness's connection double to the real NetworkManager-backed state, so the
        // window's dial decisions come from the mock over D-Bus.
        h.connection.forwardTo = &connection;
        h.clickTab(7);
    }
    QStringList calls(const QString& method) const { return nm.calls(method); }
};

// The three ways a dial can fail, each set up in dialFailureKeepsThePage: refused at once,
// activation dropping to Deactivated, or NetworkManager leaving the bus while the dial waits.
enum class DialFailure
{
    Refused,
    ActivationFails,
    NetworkManagerStops
};

// Cases where the end must ask nothing. Only NetworkManagerStoppedSince and DroppedSince actually
// dial first.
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
        // The gsm profile counts as dial-up. The ethernet profile added next does not, so the dial
        // must pick LTE alone.
        const QString lte = f.nm.addProfile(profileSettings("gsm", "LTE"));
        // The user's own connection stays whatever the answer.
        f.nm.addActiveConnection(f.nm.addProfile(profileSettings("802-3-ethernet", "Kabel")), QStringLiteral("wired"),
                                 Nm::Activated);

        // Tab 2 while Disconnected triggers the dial before the page request. Only one request is
        // queued until the reply comes.
        f.h.clickTab(2);
        QCOMPARE(f.calls(QStringLiteral("ActivateConnection")), QStringList{lte});
        QVERIFY(f.h.session().DialedUp);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        QCOMPARE(f.h.http.requests.size(), 1);
        // The overall state is set after the dial and before the reply. The ConnectedSite row
        // shows that a link short of internet still leads to the question.
        f.nm.setState(nmState);
        f.h.reply(StatusOk);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 2);
        QCOMPARE(f.h.visiblePanel(), 1);

        // Read before the end, so the deactivation check compares against the path the dial itself
        // produced.
        const QString dialled = f.connection.dialledConnection();
        // Cleared so the end at tab 9 goes straight to the hang-up question and not through a menu
        // refresh.
        f.h.session().MenuRefreshNeeded = false;
        // The answer is queued before the click, because the dialog double answers the box from
        // this queue when it is shown.
        f.h.dialogs.answers.enqueue(MsgAnswer(answer));
        f.h.clickTab(9);
        QCOMPARE(f.h.quits, 1);
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        const ShownMessage& box = f.h.dialogs.messages.last();
        QCOMPARE(box.text, HangUpQuestion);
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.defaultButton, MsgAnswer::Yes);
        const bool yes = MsgAnswer(answer) == MsgAnswer::Yes;
        // Yes deactivates exactly the dialled path and leaves the user's wired connection up. No
        // deactivates nothing and keeps DialedUp set.
        QCOMPARE(f.calls(QStringLiteral("DeactivateConnection")), yes ? QStringList{dialled} : QStringList{});
        QCOMPARE(f.h.session().DialedUp, !yes);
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
        f.nm.addProfile(profileSettings("pppoe", "DSL"));
        // Refused fails the activation call at once. The other two leave it pending so that the
        // timer can end it.
        f.nm.setActivation(DialFailure(failure) == DialFailure::Refused ? Activation::Refused : Activation::Pending);
        QTimer act;
        act.setSingleShot(true);
        // Fires 100 ms after start, while clickTab(2) is still waiting on the pending activation.
        // In the Refused case it does nothing, because the dial has already failed. It captures by
        // reference; act is declared after f, so it is destroyed first.
        QObject::connect(&act, &QTimer::timeout, [&] {
            if (DialFailure(failure) == DialFailure::ActivationFails)
                f.nm.setActiveState(Nm::PendingActivePath, Nm::Deactivated);
            else if (DialFailure(failure) == DialFailure::NetworkManagerStops)
                f.nm.stop();
        });
        act.start(100);

        f.h.clickTab(2);
        // Each failure ends the same way: one error box, back on tab 7 with panel 6, no dial
        // recorded and no HTTP request sent.
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        QCOMPARE(f.h.dialogs.lastText(), NoInternet);
        QCOMPARE(f.h.dialogs.messages.last().icon, MsgIcon::Error);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 7);
        QCOMPARE(TabNumber(f.h.state.CurrentTab), 7);
        QCOMPARE(f.h.visiblePanel(), 6);
        QVERIFY(!f.h.session().DialedUp);
        QVERIFY(f.h.http.requests.isEmpty());
    }

    // While the dial waits the window goes on, and every command is refused as while a request runs.
    void commandsWaitForTheDial()
    {
        Flow f;
        START_NM(f, Nm::Disconnected);
        f.nm.addProfile(profileSettings("gsm", "LTE"));
        f.nm.setActivation(Activation::Pending);
        QString statusWhileDialling;
        QTimer act;
        act.setSingleShot(true);
        // Runs inside the wait of clickTab(2). Tabs 3 and 9 are each refused with a beep, so there
        // are 2 beeps and tab 9 does not quit. Activating afterwards lets the dial finish and the
        // page request go out.
        QObject::connect(&act, &QTimer::timeout, [&] {
            f.h.clickTab(3);
            f.h.clickTab(9);
            statusWhileDialling = f.h.form->StatusText();
            f.nm.setActiveState(Nm::PendingActivePath, Nm::Activated);
        });
        act.start(100);

        f.h.clickTab(2);
        // The status line shows the same busy text as while a request runs.
        QCOMPARE(statusWhileDialling, Busy);
        QCOMPARE(f.h.dialogs.beeps, 2);
        QCOMPARE(f.h.quits, 0);
        QVERIFY(f.h.session().DialedUp);
        QCOMPARE(f.h.http.requests.size(), 1);
        f.h.reply(StatusOk);
        QCOMPARE(TabNumber(f.h.form->SelectedTab()), 2);
        QCOMPARE(f.h.visiblePanel(), 1);
    }

    // Offline without a dial-up profile the page is tried without a message; the request then fails as a
    // transfer error.
    void offlineWithoutDialUpProfile()
    {
        Flow f;
        START_NM(f, Nm::Disconnected);
        // A wireless profile is not a dial-up profile, so nothing is activated and the request
        // goes out offline.
        f.nm.addProfile(profileSettings("802-11-wireless", "WLAN"));
        f.h.clickTab(2);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        QVERIFY(f.calls(QStringLiteral("ActivateConnection")).isEmpty());
        QCOMPARE(f.h.http.requests.size(), 1);
        // The failing transfer produces the server-problem box with OK and Cancel, and no dial is
        // recorded.
        f.h.http.fail(12029, QStringLiteral("Verbindung abgelehnt"));
        QCOMPARE(f.h.dialogs.messages.size(), 1);
        QVERIFY(
            f.h.dialogs.lastText().startsWith(QStringLiteral("Beim Zugriff auf den Server gab es folgendes Problem:")));
        QCOMPARE(f.h.dialogs.messages.last().buttons, MsgButtons::OkCancel);
        QVERIFY(!f.h.session().DialedUp);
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
        // In NoNetworkManager the mock is never started, so the connection state finds no
        // NetworkManager on the bus.
        if (Scenario(scenario) != Scenario::NoNetworkManager) {
            const bool upBefore = Scenario(scenario) == Scenario::UpBeforeStart;
            // UpBeforeStart is already ConnectedGlobal with LTE active under the user's name, so
            // no dial happens. The other two start Disconnected and dial LTE.
            START_NM(f, upBefore ? Nm::ConnectedGlobal : Nm::Disconnected);
            const QString lte = f.nm.addProfile(profileSettings("gsm", "LTE"));
            if (upBefore)
                f.nm.addActiveConnection(lte, QStringLiteral("user"), Nm::Activated);
        }
        f.h.clickTab(2);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        QCOMPARE(f.h.session().DialedUp, Scenario(scenario) == Scenario::NetworkManagerStoppedSince ||
                                         Scenario(scenario) == Scenario::DroppedSince);
        f.h.reply(StatusOk);
        // These changes come after the reply, so the page has completed before the dialled
        // connection disappears.
        if (Scenario(scenario) == Scenario::NetworkManagerStoppedSince)
            f.nm.stop();
        if (Scenario(scenario) == Scenario::DroppedSince)
            f.nm.setActiveState(f.connection.dialledConnection(), Nm::Deactivated);

        f.h.session().MenuRefreshNeeded = false;
        f.h.clickTab(9);
        QCOMPARE(f.h.quits, 1);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        // Only these two rows check deactivation. The other two have no running NetworkManager to
        // record a call.
        if (Scenario(scenario) == Scenario::UpBeforeStart || Scenario(scenario) == Scenario::DroppedSince)
            QVERIFY(f.calls(QStringLiteral("DeactivateConnection")).isEmpty());
    }

    // The menu list before hiding goes out when connected or without a dial-up profile, and never dials.
    void menuRefreshNeverDials_data()
    {
        QTest::addColumn<bool>("networkManager");
        QTest::addColumn<uint>("nmState");
        QTest::addColumn<QString>("profileType");
        QTest::addColumn<bool>("sent");
        QTest::newRow("connected") << true << Nm::ConnectedGlobal << "gsm" << true;
        QTest::newRow("offline with a dial-up profile") << true << Nm::Disconnected << "gsm" << false;
        QTest::newRow("offline without one") << true << Nm::Disconnected << "802-3-ethernet" << true;
        // Without NetworkManager no profile is added; the empty profile type is never used.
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
            f.nm.addProfile(profileSettings(profileType, QStringLiteral("Verbindung")));
        }
        // Set so that tab 10 sends the menu list before hiding. Row by row, the list goes out
        // unless the machine is offline with a dial-up profile, and in every row nothing is
        // activated.
        f.h.session().MenuRefreshNeeded = true;
        f.h.clickTab(10);
        QCOMPARE(f.h.http.requests.size(), sent ? 1 : 0);
        QVERIFY(f.h.dialogs.messages.isEmpty());
        QVERIFY(!f.h.session().DialedUp);
        if (networkManager)
            QVERIFY(f.calls(QStringLiteral("ActivateConnection")).isEmpty());
    }
};

QTEST_MAIN(TestDialUpFlows)
#include "test_dialupflows.moc"
