#pragma once
// A D-Bus daemon of the test's own: never the system or the session bus, so tests neither need one nor
// touch one. Started in the constructor, stopped in the destructor.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon runs; otherwise what went wrong.
    QString error() const { return m_error; }
    QString address() const { return m_address; }
    // The test's own connection to the bus.
    QDBusConnection connection() const;
    // Whether a name has an owner on the bus.
    bool hasOwner(const QString& name) const;

private:
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QString m_error;
};
