// The connection state from NetworkManager: which profiles count as dial-up and which one a dial brings up,
// and the questions, the dial and the hang-up against python3-dbusmock's NetworkManager on a private bus.

#include "nmmock.h"
#include "platform/dialupprofile.h"
#include "platform/nmconnectionstate.h"
#include "privatebus.h"

#include <QDBusConnection>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

DialUpProfile Profile(const QString& path, bool autoconnect, int priority, quint64 timestamp,
                      const QString& type = QStringLiteral("gsm"))
{
    DialUpProfile p;
    p.path = path;
    p.type = type;
    p.autoconnect = autoconnect;
    p.priority = priority;
    p.timestamp = timestamp;
    return p;
}

// Asks and waits for the answer, which never comes before the question has returned.
ConnectionReport Ask(NmConnectionState& state)
{
    std::optional<ConnectionReport> report;
    bool returned = false;
    state.QueryConnection([&](const ConnectionReport& r) {
        if (!returned)
            qWarning("answered before the question returned");
        report = r;
    });
    returned = true;
    if (!QTest::qWaitFor([&] { return report.has_value(); }, 10000))
        QTest::qFail("no answer to the question", __FILE__, __LINE__);
    return report.value_or(ConnectionReport{});
}

// Dials and waits for the answer.
bool DialAndWait(NmConnectionState& state, const QString& handle)
{
    std::optional<bool> up;
    state.Dial(handle, [&](bool result) { up = result; });
    if (!QTest::qWaitFor([&] { return up.has_value(); }, 15000))
        QTest::qFail("no answer to the dial", __FILE__, __LINE__);
    return up.value_or(false);
}

// A private bus with the NetworkManager mock (not yet started) and the connection state on that bus.
struct Fixture
{
    PrivateBus bus;
    NetworkManagerMock nm{bus};
    NmConnectionState state;
    explicit Fixture(std::chrono::milliseconds dialTimeout = 10s, std::chrono::milliseconds answerTimeout = 5s)
        : state(bus.Connection(), dialTimeout, answerTimeout)
    {
    }
    // Asks for the report and dials the profile it names.
    bool Dial() { return DialAndWait(state, Ask(state).dialUpHandle); }
};

// What happens to the pending activation while the dial waits.
enum class Move
{
    Nothing,
    Activate,
    Fail,
    StopNetworkManager
};

// What happens between the dial and the hang-up.
enum class Meanwhile
{
    Nothing,
    ConnectionDropped,
    NetworkManagerRestarted
};

} // namespace

Q_DECLARE_METATYPE(DialUpProfile)

class TestNmConnectionState : public QObject
{
    Q_OBJECT

private slots:
    void dialUpKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bluetoothType");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("dialUp");
        const QString plain;
        const QStringList everyone;
        QTest::newRow("mobile broadband GSM") << "gsm" << plain << everyone << true;
        QTest::newRow("mobile broadband CDMA") << "cdma" << plain << everyone << true;
        QTest::newRow("PPPoE") << "pppoe" << plain << everyone << true;
        QTest::newRow("Bluetooth DUN") << "bluetooth" << QStringLiteral("dun") << everyone << true;
        QTest::newRow("Bluetooth PAN") << "bluetooth" << QStringLiteral("panu") << everyone << false;
        QTest::newRow("wired") << "802-3-ethernet" << plain << everyone << false;
        QTest::newRow("wireless") << "802-11-wireless" << plain << everyone << false;
        QTest::newRow("VPN") << "vpn" << plain << everyone << false;
        QTest::newRow("for this user") << "gsm" << plain << QStringList{"user:erika:"} << true;
        QTest::newRow("for this user, short form") << "gsm" << plain << QStringList{"user:erika"} << true;
        QTest::newRow("for another user") << "gsm" << plain << QStringList{"user:bert:"} << false;
        QTest::newRow("for several users") << "gsm" << plain << QStringList{"user:bert:", "user:erika:"} << true;
        QTest::newRow("a name that only starts alike") << "gsm" << plain << QStringList{"user:erikas:"} << false;
    }
    void dialUpKinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, bluetoothType);
        QFETCH(QStringList, permissions);
        QFETCH(bool, dialUp);
        DialUpProfile p = Profile(QStringLiteral("/p"), true, 0, 0, type);
        p.bluetoothType = bluetoothType;
        p.permissions = permissions;
        QCOMPARE(IsDialUpProfile(p, QStringLiteral("erika")), dialUp);
    }

    void choice_data()
    {
        QTest::addColumn<QList<DialUpProfile>>("profiles");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("none") << QList<DialUpProfile>{} << "";
        QTest::newRow("automatic before a more recent manual one")
            << QList<DialUpProfile>{Profile("/manual", false, 0, 500), Profile("/auto", true, 0, 100)} << "/auto";
        QTest::newRow("the higher priority among automatic ones")
            << QList<DialUpProfile>{Profile("/recent", true, 0, 500), Profile("/high", true, 5, 100)} << "/high";
        QTest::newRow("equal priority: the most recently used")
            << QList<DialUpProfile>{Profile("/old", true, 1, 100), Profile("/recent", true, 1, 300)} << "/recent";
        QTest::newRow("only manual ones: the most recently used, priority aside")
            << QList<DialUpProfile>{Profile("/high", false, 9, 100), Profile("/recent", false, 0, 300)} << "/recent";
        QTest::newRow("never one that is not dial-up")
            << QList<DialUpProfile>{Profile("/wifi", true, 99, 999, "802-11-wireless"), Profile("/gsm", false, 0, 0)}
            << "/gsm";
        QTest::newRow("no dial-up profile")
            << QList<DialUpProfile>{Profile("/wired", true, 0, 1, "802-3-ethernet")} << "";
    }
    void choice()
    {
        QFETCH(QList<DialUpProfile>, profiles);
        QFETCH(QString, chosen);
        const std::optional<DialUpProfile> best = ChooseDialUpProfile(profiles, QStringLiteral("erika"));
        QCOMPARE(best ? best->path : QString(), chosen);
    }

    // NetworkManager's defaults are left out of the settings it hands out.
    void absentKeysAreNetworkManagersDefaults()
    {
        const DialUpProfile p = DialUpProfileFromSettings(QStringLiteral("/p"), MakeProfileSettings("pppoe", "DSL"));
        QCOMPARE(p.type, QStringLiteral("pppoe"));
        QVERIFY(p.autoconnect);
        QCOMPARE(p.priority, 0);
        QCOMPARE(p.timestamp, quint64(0));
        QVERIFY(p.permissions.isEmpty());
    }

    void connectedFollowsTheOverallState_data()
    {
        QTest::addColumn<uint>("nmState");
        QTest::addColumn<bool>("connected");
        QTest::newRow("global") << Nm::ConnectedGlobal << true;
        // A captive portal, or a network that reaches the internet only through the program's proxy.
        QTest::newRow("site") << Nm::ConnectedSite << true;
        QTest::newRow("local only") << Nm::ConnectedLocal << false;
        QTest::newRow("disconnected") << Nm::Disconnected << false;
        QTest::newRow("asleep") << Nm::Asleep << false;
        QTest::newRow("unknown to NetworkManager") << Nm::Unknown << true;
    }
    void connectedFollowsTheOverallState()
    {
        QFETCH(uint, nmState);
        QFETCH(bool, connected);
        Fixture f;
        START_NM(f, nmState);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        const ConnectionReport report = Ask(f.state);
        QCOMPARE(report.connected, connected);
        // Profiles are looked at only when the machine is offline.
        QCOMPARE(report.IsModemConnection(), !connected);
    }

    void modemConnectionNeedsADialUpProfile_data()
    {
        QTest::addColumn<QList<ProfileSettings>>("profiles");
        QTest::addColumn<QString>("name");
        QTest::newRow("no profiles") << QList<ProfileSettings>{} << "";
        QTest::newRow("wired and wireless") << QList<ProfileSettings>{MakeProfileSettings("802-3-ethernet", "Kabel"),
                                                                      MakeProfileSettings("802-11-wireless", "WLAN")}
                                            << "";
        QTest::newRow("Bluetooth DUN") << QList<ProfileSettings>{MakeProfileSettings("802-3-ethernet", "Kabel"),
                                                                 MakeProfileSettings("bluetooth", "Telefon")}
                                       << "Telefon";
        QTest::newRow("mobile broadband of another user")
            << QList<ProfileSettings>{MakeProfileSettings("gsm", "LTE",
                                                          {{"permissions", QStringList{"user:nobody-here:"}}})}
            << "";
    }
    void modemConnectionNeedsADialUpProfile()
    {
        QFETCH(QList<ProfileSettings>, profiles);
        QFETCH(QString, name);
        Fixture f;
        START_NM(f, Nm::Disconnected);
        for (const ProfileSettings& p : profiles)
            f.nm.AddProfile(p);
        const ConnectionReport report = Ask(f.state);
        QVERIFY(!report.connected);
        QCOMPARE(report.IsModemConnection(), !name.isEmpty());
        QCOMPARE(report.dialUpName, name);
    }

    // The fields of every profile come over the bus as NetworkManager sends them (a boolean, a signed and an
    // unsigned 64-bit number, a string list inside a variant) and decide the dial.
    void dialActivatesTheChosenProfile()
    {
        Fixture f;
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("802-11-wireless", "WLAN", {{"autoconnect-priority", 50}}));
        f.nm.AddProfile(
            MakeProfileSettings("gsm", "LTE", {{"autoconnect", false}, {"timestamp", quint64(1700000000)}}));
        const QString dsl = f.nm.AddProfile(MakeProfileSettings("pppoe", "DSL", {{"autoconnect-priority", 2}}));
        f.nm.AddProfile(MakeProfileSettings(
            "bluetooth", "Telefon", {{"autoconnect-priority", 5}, {"permissions", QStringList{"user:nobody-here:"}}}));
        const ConnectionReport report = Ask(f.state);
        QCOMPARE(report.dialUpHandle, dsl);
        QCOMPARE(report.dialUpName, QStringLiteral("DSL"));
        QVERIFY(DialAndWait(f.state, report.dialUpHandle));
        QCOMPARE(f.nm.Calls(QStringLiteral("ActivateConnection")), QStringList{dsl});
    }

    void dial_data()
    {
        QTest::addColumn<int>("activation");
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("dialled");
        QTest::addColumn<QStringList>("withdrawn");
        const QStringList none;
        QTest::newRow("activated at once") << int(Activation::Immediate) << int(Move::Nothing) << 10000 << true << none;
        QTest::newRow("activating, then activated")
            << int(Activation::Pending) << int(Move::Activate) << 10000 << true << none;
        QTest::newRow("activating, then failed")
            << int(Activation::Pending) << int(Move::Fail) << 10000 << false << none;
        QTest::newRow("refused") << int(Activation::Refused) << int(Move::Nothing) << 10000 << false << none;
        QTest::newRow("NetworkManager stops while activating")
            << int(Activation::Pending) << int(Move::StopNetworkManager) << 10000 << false << none;
        // A connection that comes up after the dial was given up would stay up unasked: it is withdrawn.
        QTest::newRow("time-out while activating")
            << int(Activation::Pending) << int(Move::Nothing) << 300 << false << QStringList{Nm::PendingActivePath};
        QTest::newRow("answer after the time-out")
            << int(Activation::Late) << int(Move::Nothing) << 300 << false
            << QStringList{QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/0")};
    }
    void dial()
    {
        QFETCH(int, activation);
        QFETCH(int, move);
        QFETCH(int, timeoutMs);
        QFETCH(bool, dialled);
        QFETCH(QStringList, withdrawn);
        Fixture f(std::chrono::milliseconds{timeoutMs});
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        f.nm.SetActivation(Activation(activation));

        // The dial returns at once and answers later; the test acts meanwhile.
        std::optional<bool> up;
        f.state.Dial(Ask(f.state).dialUpHandle, [&](bool result) { up = result; });
        QVERIFY(!up.has_value());
        QVERIFY(f.state.IsDialling());
        if (Move(move) != Move::Nothing) {
            // Once NetworkManager has the activation in hand.
            QTRY_COMPARE(f.nm.Calls(QStringLiteral("ActivateConnection")).size(), 1);
            QTest::qWait(100);
        }
        if (Move(move) == Move::Activate)
            f.nm.SetActiveState(Nm::PendingActivePath, Nm::Activated);
        else if (Move(move) == Move::Fail)
            f.nm.SetActiveState(Nm::PendingActivePath, Nm::Deactivated);
        else if (Move(move) == Move::StopNetworkManager)
            f.nm.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(up.has_value(), 15000);
        QCOMPARE(*up, dialled);
        QVERIFY(!f.state.IsDialling());
        QCOMPARE(f.state.IsDialledConnectionUp(), dialled);
        QCOMPARE(f.state.DialledConnection().isEmpty(), !dialled);
        if (Move(move) != Move::StopNetworkManager)
            QTRY_COMPARE(f.nm.Calls(QStringLiteral("DeactivateConnection")), withdrawn);
    }

    // Hang-up takes down the connection the dial brought up and nothing else, and only while it is up.
    void hangUp_data()
    {
        QTest::addColumn<bool>("dial");
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<bool>("takenDown");
        QTest::newRow("dialled and up") << true << int(Meanwhile::Nothing) << true;
        QTest::newRow("dialled, dropped since") << true << int(Meanwhile::ConnectionDropped) << false;
        QTest::newRow("dialled, NetworkManager restarted since")
            << true << int(Meanwhile::NetworkManagerRestarted) << false;
        QTest::newRow("never dialled") << false << int(Meanwhile::Nothing) << false;
    }
    void hangUp()
    {
        QFETCH(bool, dial);
        QFETCH(int, meanwhile);
        QFETCH(bool, takenDown);
        Fixture f;
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        // The user's own connection, up beside the dialled one.
        const QString wired = f.nm.AddProfile(MakeProfileSettings("802-3-ethernet", "Kabel"));
        f.nm.AddActiveConnection(wired, QStringLiteral("wired"), Nm::Activated);
        if (dial)
            QVERIFY(f.Dial());
        const QString dialled = f.state.DialledConnection();

        if (Meanwhile(meanwhile) == Meanwhile::ConnectionDropped) {
            f.nm.SetActiveState(dialled, Nm::Deactivated);
        } else if (Meanwhile(meanwhile) == Meanwhile::NetworkManagerRestarted) {
            f.nm.Stop();
            START_NM(f, Nm::ConnectedGlobal);
            // The same path now names another activation of the same profile.
            f.nm.AddActiveConnection(f.nm.AddProfile(MakeProfileSettings("gsm", "LTE")), dialled.section(u'/', -1),
                                     Nm::Activated);
        }
        QCOMPARE(f.state.IsDialledConnectionUp(), takenDown);
        f.state.HangUp();
        QCOMPARE(f.nm.Calls(QStringLiteral("DeactivateConnection")), takenDown ? QStringList{dialled} : QStringList{});
        QVERIFY(!f.state.IsDialledConnectionUp());
    }

    // A NetworkManager that hangs (it keeps its name on the bus and answers nothing): the question is
    // answered within the answer time-out, as not connected and without a dial-up profile, and the thread
    // goes on meanwhile.
    void hungNetworkManagerIsAnsweredInTime()
    {
        Fixture f(10s, 300ms);
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        f.nm.Pause();
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start();
        std::optional<ConnectionReport> report;
        f.state.QueryConnection([&](const ConnectionReport& r) { report = r; });
        QVERIFY(!report.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 5000);
        QVERIFY2(ticks > 3, "events were not processed while NetworkManager was asked");
        QVERIFY(!report->connected);
        QVERIFY(!report->IsModemConnection());
        // Its answers after the time-out change nothing.
        f.nm.Resume();
        QTest::qWait(200);
        QVERIFY(!report->IsModemConnection());
    }

    // A NetworkManager that hangs when the dial begins: the dial fails after the dial time-out; when
    // NetworkManager wakes up and activates after all, the connection is taken down again.
    void hungNetworkManagerFailsTheDial()
    {
        Fixture f(300ms);
        START_NM(f, Nm::Disconnected);
        f.nm.AddProfile(MakeProfileSettings("gsm", "LTE"));
        const ConnectionReport report = Ask(f.state);
        QVERIFY(report.IsModemConnection());
        f.nm.Pause();
        std::optional<bool> up;
        f.state.Dial(report.dialUpHandle, [&](bool result) { up = result; });
        QVERIFY(!up.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(up.has_value(), 5000);
        QVERIFY(!*up);
        QVERIFY(f.state.DialledConnection().isEmpty());
        f.nm.Resume();
        QTRY_COMPARE(f.nm.Calls(QStringLiteral("DeactivateConnection")),
                     QStringList{QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/0")});
    }

    // Without NetworkManager (another network manager, a container, no system bus at all): connected, no
    // modem, nothing dialled, nothing to hang up, and no error.
    void withoutNetworkManager_data()
    {
        QTest::addColumn<bool>("bus");
        QTest::newRow("bus without NetworkManager") << true;
        QTest::newRow("no bus at all") << false;
    }
    void withoutNetworkManager()
    {
        QFETCH(bool, bus);
        PrivateBus privateBus;
        QVERIFY2(privateBus.Error().isEmpty(), qPrintable(privateBus.Error()));
        const QDBusConnection connection =
            bus ? privateBus.Connection()
                : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        NmConnectionState state(connection);
        std::optional<ConnectionReport> report;
        state.QueryConnection([&](const ConnectionReport& r) { report = r; });
        QTRY_VERIFY(report.has_value());
        QVERIFY(report->connected);
        QVERIFY(!report->IsModemConnection());
        QVERIFY(!DialAndWait(state, QStringLiteral("/org/freedesktop/NetworkManager/Settings/1")));
        QVERIFY(!state.IsDialling());
        QVERIFY(!state.IsDialledConnectionUp());
        state.HangUp();
        if (!bus)
            QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestNmConnectionState)
#include "test_nmconnectionstate.moc"
