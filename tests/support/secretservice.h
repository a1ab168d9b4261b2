#pragma once
// A real Secret Service for tests: gnome-keyring-daemon (only its secrets component) on a private bus, with a
// home and runtime folder of its own, its login keyring created and unlocked with a password given on
// standard input. Stopping it and starting it again on the same folder keeps the keyring's entries. On a
// PromptingDesktop, it can be locked, and then its prompts are real ones.

#include "privatebus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A desktop whose keyring asks the user: an X server of its own (Xvfb on a free display number) and a session bus
// that starts gcr's prompter (package gcr) on it when the keyring wants one, as a desktop session does. The
// prompts are found and answered on that display with xdotool, as the user would answer them.
class PromptingDesktop
{
public:
    PromptingDesktop() = default;
    ~PromptingDesktop();
    PromptingDesktop(const PromptingDesktop&) = delete;
    PromptingDesktop& operator=(const PromptingDesktop&) = delete;

    // Empty on success, else what went wrong.
    QString Start();
    QString Display() const { return m_display; }
    QString BusAddress() const { return m_busAddress; }
    // The unlock prompts on the screen now (their window ids).
    QStringList Prompts() const;
    // Waits up to timeoutMs for a prompt; its window id, or "" when none came.
    QString WaitForPrompt(int timeoutMs) const;
    // Answers the prompt with Escape (the prompter grabs the keyboard, so the key reaches it), as "Cancel".
    bool Cancel() const;

private:
    QString Xdotool(const QStringList& arguments) const;

    QTemporaryDir m_dir;
    QProcess m_x;
    QProcess m_bus;
    QString m_display;
    QString m_busAddress;
};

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
    // The same on the desktop's bus, where its prompts go to the desktop's display.
    QString Start(const PromptingDesktop& desktop);
    // Locks the login keyring, as after a log-in that did not unlock it: the next use asks for its password.
    bool LockLoginKeyring(const QString& busAddress) const;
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
    QString Start(const QString& busAddress, const QString& display);

    QTemporaryDir m_dir;
    QProcess m_process;
};
