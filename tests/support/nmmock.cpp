/*
 * Drives python3-dbusmock's networkmanager template through its org.freedesktop.DBus.Mock
 * interface. Each setter becomes a mock method call (AddMethod, UpdateProperties, EmitSignal,
 * AddActiveConnection, GetMethodCalls) on the object path that holds the state, sent by CallMock
 * over the private bus's test connection. Start launches the mock and then sets the global state.
 * Stop ends it and waits for the service name to leave the bus, so that a later Start does not
 * find the old owner. Failed calls are logged with qWarning and yield empty results.
 */
#include "nmmock.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QThread>

namespace {

const QString MainPath = QStringLiteral("/org/freedesktop");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString ActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// The code the mock runs for ActivateConnection; args are the profile, the device and the specific object.
QString ActivationCode(Activation activation)
{
    // Each case is Python source that AddMethod installs as the body of ActivateConnection.
    switch (activation) {
    case Activation::Immediate:
        return QStringLiteral("ret = self.activate_connection(self, args[0], args[1], args[2])");
    case Activation::Pending:
        // Registers the active connection "dial" for profile args[0] and specific object args[2]
        // in state 1, so it stays Nm::Activating at Nm::PendingActivePath; the device argument is
        // not used.
        return QStringLiteral("ret = dbus.ObjectPath(objects['/org/freedesktop'].AddActiveConnection("
                              "[], args[0], args[2], 'dial', 1))");
    case Activation::Refused:
        return QStringLiteral("raise dbus.exceptions.DBusException('no modem', "
                              "name='org.freedesktop.NetworkManager.UnknownDevice')");
    case Activation::Late:
        // Delays the answer by one second, then activates as Immediate does.
        return QStringLiteral("import time\ntime.sleep(1)\n"
                              "ret = self.activate_connection(self, args[0], args[1], args[2])");
    }
    // Reached only for a value outside the enum; gives an empty body.
    return {};
}

} // namespace

// Builds {connection: {type, id, extra...}}; a key of extra that repeats type or id replaces it.
// Example: ("bluetooth", "Phone") gives connection {type: bluetooth, id: Phone} plus bluetooth
// {type: dun}.
ProfileSettings MakeProfileSettings(const QString& type, const QString& id, const QVariantMap& extra)
{
    QVariantMap connection{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    connection.insert(extra);
    ProfileSettings settings{{QStringLiteral("connection"), connection}};
    if (type == u"bluetooth")
        settings.insert(QStringLiteral("bluetooth"), {{QStringLiteral("type"), QStringLiteral("dun")}});
    return settings;
}

NetworkManagerMock::NetworkManagerMock(PrivateBus& bus) : m_bus(bus)
{
    // Registration lets QVariant::fromValue(settings) in AddProfile be marshalled as a D-Bus
    // argument.
    qDBusRegisterMetaType<ProfileSettings>();
}

NetworkManagerMock::~NetworkManagerMock()
{
    Stop();
}

QString NetworkManagerMock::Start(uint state)
{
    // Returns the bus's or the launcher's reason; the state is set only once the mock owns the
    // name.
    const QString problem = m_mock.Start(m_bus, QStringLiteral("networkmanager"), Nm::Service);
    if (!problem.isEmpty())
        return problem;
    SetState(state);
    return {};
}

void NetworkManagerMock::Stop()
{
    m_mock.Stop();
    // The bus lets the name go once the process has gone.
    const QDeadlineTimer deadline(5000);
    while (m_bus.HasOwner(Nm::Service) && !deadline.hasExpired())
        QThread::msleep(10);
}

void NetworkManagerMock::SetState(uint state)
{
    CallMock(MainPath, QStringLiteral("SetGlobalConnectionState"), {state});
}

void NetworkManagerMock::SetActivation(Activation activation)
{
    // Replaces the manager's ActivateConnection with a method taking ooo and returning o, whose
    // body is the chosen code; every later call answers in the new way.
    CallMock(ManagerPath, QStringLiteral("AddMethod"),
             {ManagerInterface, QStringLiteral("ActivateConnection"), QStringLiteral("ooo"), QStringLiteral("o"),
              ActivationCode(activation)});
}

QString NetworkManagerMock::AddProfile(const ProfileSettings& settings)
{
    QDBusMessage add = QDBusMessage::createMethodCall(Nm::Service, SettingsPath,
                                                      QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                                      QStringLiteral("AddConnection"));
    add.setArguments({QVariant::fromValue(settings)});
    const QDBusMessage reply = m_bus.Connection().call(add);
    // An error answer gives a warning and an empty path.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning("AddConnection: %s", qPrintable(reply.errorMessage()));
        return {};
    }
    return qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
}

QString NetworkManagerMock::AddActiveConnection(const QString& profilePath, const QString& name, uint state)
{
    // Arguments: no devices, the profile, "/" as specific object, the name used in the new path,
    // and the state. An error reply has no arguments, so the result is then empty.
    const QDBusMessage reply = CallMock(MainPath, QStringLiteral("AddActiveConnection"),
                                        {QStringList(), profilePath, QStringLiteral("/"), name, state});
    return reply.arguments().value(0).toString();
}

void NetworkManagerMock::SetActiveState(const QString& activePath, uint state)
{
    // The property is set before StateChanged(state, reason 0) is emitted, so a listener that
    // reads State on the signal sees the new value.
    CallMock(activePath, QStringLiteral("UpdateProperties"),
             {ActiveInterface, QVariantMap{{QStringLiteral("State"), state}}});
    CallMock(activePath, QStringLiteral("EmitSignal"),
             {ActiveInterface, QStringLiteral("StateChanged"), QStringLiteral("uu"), QVariantList{state, 0u}});
}

QStringList NetworkManagerMock::Calls(const QString& method) const
{
    const QDBusMessage reply = CallMock(ManagerPath, QStringLiteral("GetMethodCalls"), {method});
    QStringList paths;
    // An error answer yields an empty list, the same as no calls.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return paths;
    // a(tav): time and arguments of each call.
    const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        calls.beginStructure();
        calls >> time >> arguments;
        calls.endStructure();
        // Only the first argument is kept; a call without arguments adds an empty string.
        paths.append(qdbus_cast<QDBusObjectPath>(arguments.value(0)).path());
    }
    calls.endArray();
    return paths;
}

QDBusMessage NetworkManagerMock::CallMock(const QString& path, const QString& method,
                                          const QVariantList& arguments) const
{
    // Every control call goes to NetworkManager's bus name on the mock interface; path selects
    // which mock object is addressed.
    QDBusMessage message = QDBusMessage::createMethodCall(Nm::Service, path, MockInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = m_bus.Connection().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning("%s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    return reply;
}
