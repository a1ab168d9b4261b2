#pragma once
// NetworkManager as python3-dbusmock's template plays it, on a private bus, with the handles the tests
// need: the overall state, connection profiles, active connections, how an activation goes, and the record
// of the calls NetworkManager received.

#include "platform/dialupprofile.h"
#include "privatebus.h"

#include <QString>
#include <QStringList>

namespace Nm {
inline const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
// NMState
constexpr uint Unknown = 0;
constexpr uint Asleep = 10;
constexpr uint Disconnected = 20;
constexpr uint ConnectedLocal = 50;
constexpr uint ConnectedSite = 60;
constexpr uint ConnectedGlobal = 70;
// NMActiveConnectionState
constexpr uint Activating = 1;
constexpr uint Activated = 2;
constexpr uint Deactivated = 4;
// The active connection of an activation that the mock keeps pending (Activation::Pending).
inline const QString PendingActivePath = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/dial");
} // namespace Nm

// How the mock answers ActivateConnection.
enum class Activation
{
    Immediate, // the active connection is activated at once (the template's own behaviour)
    Pending,   // the active connection Nm::PendingActivePath stays activating until the test moves it
    Refused,   // an error answer
    Late,      // the answer comes only after a second, then activated
};

// The settings of a profile as NetworkManager hands them out; extra keys go into the "connection" section.
// A "bluetooth" profile is one for dial-up networking.
ProfileSettings MakeProfileSettings(const QString& type, const QString& id, const QVariantMap& extra = {});

// In a test function: starts the mock of a fixture's member nm, or fails the test with the reason.
#define START_NM(fixture, state)                                                                                       \
    do {                                                                                                               \
        const QString problem = (fixture).nm.Start(state);                                                             \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (false)

class NetworkManagerMock
{
public:
    explicit NetworkManagerMock(PrivateBus& bus);
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    // Starts the mock with the given overall state and waits until it owns NetworkManager's name. Empty on
    // success, else what went wrong.
    QString Start(uint state);
    // Ends the mock process; NetworkManager leaves the bus.
    void Stop();
    // NetworkManager hangs: it keeps its name on the bus and answers nothing until resume().
    void Pause() { m_mock.Pause(); }
    void Resume() { m_mock.Resume(); }

    void SetState(uint state);
    void SetActivation(Activation activation);
    // Adds a profile; section -> key -> value. Returns its object path.
    QString AddProfile(const ProfileSettings& settings);
    // A dial-up profile of the given type ("gsm", "pppoe", ...) that connects automatically.
    QString AddProfile(const QString& type, const QString& id);
    // An active connection of a profile, as NetworkManager holds one; returns its object path.
    QString AddActiveConnection(const QString& profilePath, const QString& name, uint state);
    // Moves an active connection to a new state with NetworkManager's signals.
    void SetActiveState(const QString& activePath, uint state);

    // The first argument (an object path) of each call of ActivateConnection or DeactivateConnection.
    QStringList Calls(const QString& method) const;

private:
    QDBusMessage CallMock(const QString& path, const QString& method, const QVariantList& arguments) const;

    PrivateBus& m_bus;
    DbusmockProcess m_mock;
};
