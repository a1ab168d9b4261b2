#pragma once
// A real HTTP proxy for tests: tinyproxy started on a free loopback port with its own configuration,
// accepting 127.0.0.1 only, optionally with a Basic login. Stopped when the object goes.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TestProxy
{
public:
    TestProxy();
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    // The tinyproxy program, or empty when it is not installed.
    static QString Program();
    // Starts the proxy; with a user name it asks every client for that login. Waits (at most a few
    // seconds) until the port accepts connections. False with errorText() set when that failed.
    bool Start(const QString& user = {}, const QString& password = {});
    void Stop();

    quint16 Port() const { return m_port; }
    // "127.0.0.1:port", as the options page would give it.
    QString HostColonPort() const;
    QString ErrorText() const { return m_error; }
    // What the proxy wrote to its log so far (one line per request: method, target, client).
    QByteArray Log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
