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

DialUpProfile profile(const QString& path, bool autoconnect, int priority, quint64 timestamp,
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
ConnectionReport ask(NmConnectionState& state)
{
    std::optional<ConnectionReport> report;
    bool returned = false;
    state.queryConnection([&](const ConnectionReport& r) {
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
bool dialAndWait(NmConnectionState& state, const QString& handle)
{
    std::optional<bool> up;
    state.dial(handle, [&](bool result) { up = result; });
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
        : state(bus.connection(), dialTimeout, answerTimeout)
    {
    }
    // Asks for the report and dials the profile it names.
    bool dial() { return dialAndWait(state, ask(state).dialUpHandle); }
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
        DialUpProfile p = profile(QStringLiteral("/p"), true, 0, 0, type);
        p.bluetoothType = bluetoothType;
        p.permissions = permissions;
        QCOMPARE(isDialUpProfile(p, QStringLiteral("erika")), dialUp);
    }

    void choice_data()
    {
        QTest::addColumn<QList<DialUpProfile>>("profiles");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("none") << QList<DialUpProfile>{} << "";
        QTest::newRow("automatic before a more recent manual one")
            << QList<DialUpProfile>{profile("/manual", false, 0, 500), profile("/auto", true, 0, 100)} << "/auto";
        QTest::newRow("the higher priority among automatic ones")
            << QList<DialUpProfile>{profile("/recent", true, 0, 500), profile("/high", true, 5, 100)} << "/high";
        QTest::newRow("equal priority: the most recently used")
            << QList<DialUpProfile>{profile("/old", true, 1, 100), profile("/recent", true, 1, 300)} << "/recent";
        QTest::newRow("only manual ones: the most recently used, priority aside")
            << QList<DialUpProfile>{profile("/high", false, 9, 100), profile("/recent", false, 0, 300)} << "/recent";
        QTest::newRow("never one that is not dial-up")
            << QList<DialUpProfile>{profile("/wifi", true, 99, 999, "802-11-wireless"), profile("/gsm", false, 0, 0)}
            << "/gsm";
        QTest::newRow("no dial-up profile")
            << QList<DialUpProfile>{profile("/wired", true, 0, 1, "802-3-ethernet")} << "";
    }
    void choice()
    {
        QFETCH(QList<DialUpProfile>, profiles);
        QFETCH(QString, chosen);
        const std::optional<DialUpProfile> best = chooseDialUpProfile(profiles, QStringLiteral("erika"));
        QCOMPARE(best ? best->path : QString(), chosen);
    }

    // NetworkManager's defaults are left out of the settings it hands out.
    void absentKeysAreNetworkManagersDefaults()
    {
        const DialUpProfile p = dialUpProfileFromSettings(QStringLiteral("/p"), profileSettings("pppoe", "DSL"));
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
        f.nm.addProfile(profileSettings("gsm", "LTE"));
        const ConnectionReport report = ask(f.state);
        QCOMPARE(report.connected, connected);
        // Profiles are looked at only when the machine is offline.
        QCOMPARE(report.isModemConnection(), !connected);
    }

    void modemConnectionNeedsADialUpProfile_data()
    {
        QTest::addColumn<QList<ProfileSettings>>("profiles");
        QTest::addColumn<QString>("name");
        QTest::newRow("no profiles") << QList<ProfileSettings>{} << "";
        QTest::newRow("wired and wireless") << QList<ProfileSettings>{profileSettings("802-3-ethernet", "Kabel"),
                                                                      profileSettings("802-11-wireless", "WLAN")}
                                            << "";
        QTest::newRow("Bluetooth DUN") << QList<ProfileSettings>{profileSettings("802-3-ethernet", "Kabel"),
                                                                 profileSettings("bluetooth", "Telefon")}
                                       << "Telefon";
        QTest::newRow("mobile broadband of another user")
            << QList<ProfileSettings>{profileSettings("gsm", "LTE",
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
            f.nm.addProfile(p);
        const ConnectionReport report = ask(f.state);
        QVERIFY(!report.connected);
        QCOMPARE(report.isModemConnection(), !name.isEmpty());
        QCOMPARE(report.dialUpName, name);
    }

    // The fields of every profile come over the bus as NetworkManager sends them (a boolean, a signed and an
    // unsigned 64-bit number, a string list inside a variant) and decide the dial.
    void dialActivatesTheChosenProfile()
    {
        Fixture f;
        START_NM(f, Nm::Disconnected);
        f.nm.addProfile(profileSettings("802-11-wireless", "WLAN", {{"autoconnect-priority", 50}}));
        f.nm.addProfile(profileSettings("gsm", "LTE", {{"autoconnect", false}, {"timestamp", quint64(1700000000)}}));
        const QString dsl = f.nm.addProfile(profileSettings("pppoe", "DSL", {{"autoconnect-priority", 2}}));
        f.nm.addProfile(profileSettings(
            "bluetooth", "Telefon", {{"autoconnect-priority", 5}, {"permissions", QStringList{"user:nobody-here:"}}}));
        const ConnectionReport report = ask(f.state);
        QCOMPARE(report.dialUpHandle, dsl);
        QCOMPARE(report.dialUpName, QStringLiteral("DSL"));
        QVERIFY(dialAndWait(f.state, report.dialUpHandle));
        QCOMPARE(f.nm.calls(QStringLiteral("ActivateConnection")), QStringList{dsl});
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
        f.nm.addProfile(profileSettings("gsm", "LTE"));
        f.nm.setActivation(Activation(activation));

        // The dial returns at once and answers later; the test acts meanwhile.
        std::optional<bool> up;
        f.state.dial(ask(f.state).dialUpHandle, [&](bool result) { up = result; });
        QVERIFY(!up.has_value());
        QVERIFY(f.state.isDialling());
        if (Move(move) != Move::Nothing) {
            // Once NetworkManager has the activation in hand.
            QTRY_COMPARE(f.nm.calls(QStringLiteral("ActivateConnection")).size(), 1);
            QTest::qWait(100);
        }
        if (Move(move) == Move::Activate)
            f.nm.setActiveState(Nm::PendingActivePath, Nm::Activated);
        else if (Move(move) == Move::Fail)
            f.nm.setActiveState(Nm::PendingActivePath, Nm::Deactivated);
        else if (Move(move) == Move::StopNetworkManager)
            f.nm.stop();
        QTRY_VERIFY_WITH_TIMEOUT(up.has_value(), 15000);
        QCOMPARE(*up, dialled);
        QVERIFY(!f.state.isDialling());
        QCOMPARE(f.state.isDialledConnectionUp(), dialled);
        QCOMPARE(f.state.dialledConnection().isEmpty(), !dialled);
        if (Move(move) != Move::StopNetworkManager)
            QTRY_COMPARE(f.nm.calls(QStringLiteral("DeactivateConnection")), withdrawn);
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
        f.nm.addProfile(profileSettings("gsm", "LTE"));
        // The user's own connection, up beside the dialled one.
        const QString wired = f.nm.addProfile(profileSettings("802-3-ethernet", "Kabel"));
        f.nm.addActiveConnection(wired, QStringLiteral("wired"), Nm::Activated);
        if (dial)
            QVERIFY(f.dial());
        const QString dialled = f.state.dialledConnection();

        if (Meanwhile(meanwhile) == Meanwhile::ConnectionDropped) {
            f.nm.setActiveState(dialled, Nm::Deactivated);
        } else if (Meanwhile(meanwhile) == Meanwhile::NetworkManagerRestarted) {
            f.nm.stop();
            START_NM(f, Nm::ConnectedGlobal);
            // The same path now names another activation of the same profile.
            f.nm.addActiveConnection(f.nm.addProfile(profileSettings("gsm", "LTE")), dialled.section(u'/', -1),
                                     Nm::Activated);
        }
        QCOMPARE(f.state.isDialledConnectionUp(), takenDown);
        f.state.hangUp();
        QCOMPARE(f.nm.calls(QStringLiteral("DeactivateConnection")), takenDown ? QStringList{dialled} : QStringList{});
        QVERIFY(!f.state.isDialledConnectionUp());
    }

    // A NetworkManager that hangs (it keeps its name on the bus and answers nothing): the question is
    // answered within the answer time-out, as not connected and without a dial-up profile, and the thread
    // goes on meanwhile.
    void hungNetworkManagerIsAnsweredInTime()
    {
        Fixture f(10s, 300ms);
        START_NM(f, Nm::Disconnected);
        f.nm.addProfile(profileSettings("gsm", "LTE"));
        f.nm.pause();
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start();
        std::optional<ConnectionReport> report;
        f.state.queryConnection([&](const ConnectionReport& r) { report = r; });
        QVERIFY(!report.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 5000);
        QVERIFY2(ticks > 3, "events were not processed while NetworkManager was asked");
        QVERIFY(!report->connected);
        QVERIFY(!report->isModemConnection());
        // Its answers after the time-out change nothing.
        f.nm.resume();
        QTest::qWait(200);
        QVERIFY(!report->isModemConnection());
    }

    // A NetworkManager that hangs when the dial begins: the dial fails after the dial time-out; when
    // NetworkManager wakes up and activates after all, the connection is taken down again.
    void hungNetworkManagerFailsTheDial()
    {
        Fixture f(300ms);
        START_NM(f, Nm::Disconnected);
        f.nm.addProfile(profileSettings("gsm", "LTE"));
        const ConnectionReport report = ask(f.state);
        QVERIFY(report.isModemConnection());
        f.nm.pause();
        std::optional<bool> up;
        f.state.dial(report.dialUpHandle, [&](bool result) { up = result; });
        QVERIFY(!up.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(up.has_value(), 5000);
        QVERIFY(!*up);
        QVERIFY(f.state.dialledConnection().isEmpty());
        f.nm.resume();
        QTRY_COMPARE(f.nm.calls(QStringLiteral("DeactivateConnection")),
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
        QVERIFY2(privateBus.error().isEmpty(), qPrintable(privateBus.error()));
        const QDBusConnection connection =
            bus ? privateBus.connection()
                : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        NmConnectionState state(connection);
        std::optional<ConnectionReport> report;
        state.queryConnection([&](const ConnectionReport& r) { report = r; });
        QTRY_VERIFY(report.has_value());
        QVERIFY(report->connected);
        QVERIFY(!report->isModemConnection());
        QVERIFY(!dialAndWait(state, QStringLiteral("/org/freedesktop/NetworkManager/Settings/1")));
        QVERIFY(!state.isDialling());
        QVERIFY(!state.isDialledConnectionUp());
        state.hangUp();
        if (!bus)
            QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestNmConnectionState)
#include "test_nmconnectionstate.moc"
