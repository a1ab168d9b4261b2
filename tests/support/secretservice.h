#pragma once
// A real Secret Service for tests: gnome-keyring-daemon (only its secrets component) on a private bus, with a
// home and runtime folder of its own, its login keyring created and unlocked with a password given on
// standard input. Stopping it and starting it again on the same folder keeps the keyring's entries.

#include "privatebus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class SecretServiceDaemon
{
public:
    SecretServiceDaemon() = default;
    ~SecretServiceDaemon() { Stop(); }
    SecretServiceDaemon(const SecretServiceDaemon&) = delete;
    SecretServiceDaemon& operator=(const SecretServiceDaemon&) = delete;

    // Starts the daemon on the bus and waits until it owns org.freedesktop.secrets. Empty on success, else what
    // went wrong (the daemon is missing: package gnome-keyring).
    QString Start(const PrivateBus& bus);
    void Stop() { StopProcess(m_process); }
    // Ends it at once, as a keyring that goes away in the middle of a run.
    void Kill();
    bool Running() const { return m_process.state() == QProcess::Running; }

    // The environment of a program that uses this keyring: the bus as its session bus.
    static QProcessEnvironment EnvironmentFor(const PrivateBus& bus);
    // Runs secret-tool (package libsecret-tools) against the keyring, independent of the program's code; its
    // output, or a null QByteArray when it failed.
    QByteArray SecretTool(const PrivateBus& bus, const QStringList& arguments) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
