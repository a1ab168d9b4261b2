#pragma once
// The single running instance over a lock file and a local socket in a folder only the user can enter:
// $XDG_RUNTIME_DIR/tarnpost, or without that <temp>/tarnpost-<uid>. The lock decides (QLockFile clears the
// lock of a process that died); the socket carries one line from a later start (ReadInstanceRequest), and
// the running program answers "ok". A peer that sends nothing, too much or half a line is dropped and holds
// up no later start.

#include "platform/singleinstance.h"

#include <QLocalServer>
#include <QObject>
#include <memory>

class QLockFile;
class QLocalSocket;

class QtSingleInstance final : public QObject, public SingleInstance
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtSingleInstance)
public:
    explicit QtSingleInstance(const QString& directory = DefaultDirectory(), QObject* parent = nullptr);
    ~QtSingleInstance() override;

    InstanceRole Claim(InstanceStart start) override;

    // The folder of the current user (and login session, where the desktop gives each its runtime folder).
    static QString DefaultDirectory();

    // How long a Phoenix start waits for the previous process to end; then it shows that one's window instead.
    void SetPhoenixWait(int milliseconds) { m_phoenixWaitMs = milliseconds; }
    // How long a later start tries to reach the running program.
    void SetContactWait(int milliseconds) { m_contactWaitMs = milliseconds; }
    QString SocketPath() const;
    bool IsListening() const { return m_server.isListening(); }

private:
    bool EnsurePrivateDirectory() const;
    void Listen();
    bool TellRunning(InstanceStart start) const;
    void OnNewConnection();
    void ReadRequest(QLocalSocket* socket);

    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    // How long a restart waits for the ending process to let go, and a second start tries to reach the
    // running one, unless a test sets them.
    static constexpr int DefaultPhoenixWaitMs = 15000;
    static constexpr int DefaultContactWaitMs = 3000;
    int m_phoenixWaitMs = DefaultPhoenixWaitMs;
    int m_contactWaitMs = DefaultContactWaitMs;
};
