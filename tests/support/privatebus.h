#pragma once
// A D-Bus daemon of the test's own: never the system or the session bus, so tests neither need one nor
// touch one. It knows no service files, so nothing on it is started on demand: a name has an owner only
// when a test started one. Started in the constructor, stopped in the destructor.
//
// DbusmockProcess runs one of python3-dbusmock's templates on such a bus.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// Ends a helper process: politely first, then by force.
void StopProcess(QProcess& process);

// The arguments of every call of the method that a python3-dbusmock object received, oldest first (the mock's
// GetMethodCalls); empty when the mock does not answer.
QList<QVariantList> MockMethodCalls(const QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& method);

class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon runs; otherwise what went wrong.
    QString Error() const { return m_error; }
    QString Address() const { return m_address; }
    // The test's own connection to the bus.
    QDBusConnection Connection() const;
    // Whether a name has an owner on the bus.
    bool HasOwner(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QString m_error;
};

class DbusmockProcess
{
public:
    DbusmockProcess();
    ~DbusmockProcess() { Stop(); }
    DbusmockProcess(const DbusmockProcess&) = delete;
    DbusmockProcess& operator=(const DbusmockProcess&) = delete;

    // Starts the template (for example "networkmanager") on the bus, as its session bus, with its
    // parameters (JSON) if any, and waits until it owns the name. Empty on success, else what went wrong.
    QString Start(const PrivateBus& bus, const QString& templateName, const QString& ownedName,
                  const QString& parameters = {});
    // A paused process is let go on first, so that it can end politely.
    void Stop();
    // Holds the process, so that the name stays owned and nothing is answered (a hung service), and lets it
    // go on again.
    void Pause();
    void Resume();
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    bool m_paused = false;
};
