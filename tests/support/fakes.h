#pragma once
// Test doubles of the desktop interfaces: scripted answers, and a record of everything shown or done.

#include "platform/clipboard.h"
#include "platform/connectionstate.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/randomsource.h"
#include "platform/settingsbackend.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

struct ShownMessage
{
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    MsgAnswer defaultButton;
    QString title;
};

class FakeDialogs final : public Dialogs
{
public:
    // Answers given in order; when the queue is empty the default button is pressed.
    QQueue<MsgAnswer> answers;
    // Typed answers of input boxes, in order; when empty the default text is confirmed.
    QQueue<QString> inputs;
    QList<ShownMessage> messages;
    QStringList prompts;
    int beeps = 0;
    // Called while a box is "open", so a test can act inside a modal box.
    std::function<void(const ShownMessage&)> onMessage;

    MsgAnswer messageBox(const QString& text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultButton,
                         const QString& title) override
    {
        ShownMessage m{text, icon, buttons, defaultButton, title};
        messages.append(m);
        if (onMessage)
            onMessage(m);
        return answers.isEmpty() ? defaultButton : answers.dequeue();
    }
    QString inputBox(const QString& prompt, const QString&, const QString& defaultText) override
    {
        prompts.append(prompt);
        return inputs.isEmpty() ? defaultText : inputs.dequeue();
    }
    void beep() override { ++beeps; }

    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

class FakeClipboard final : public Clipboard
{
public:
    QString content;
    int clears = 0;
    void clear() override
    {
        ++clears;
        content.clear();
    }
    void setText(const QString& text) override { content = text; }
    QString text() const override { return content; }
};

class FakeConnectionState final : public ConnectionState
{
public:
    bool connected = true;
    bool modem = false;
    bool dialSucceeds = true;
    int dials = 0;
    int hangUps = 0;
    // End-to-end tests hand every question and command on to a real implementation; the counts still count.
    ConnectionState* forwardTo = nullptr;

    bool isInternetConnected() override { return forwardTo ? forwardTo->isInternetConnected() : connected; }
    bool isModemConnection() override { return forwardTo ? forwardTo->isModemConnection() : modem; }
    bool autodial() override
    {
        ++dials;
        if (forwardTo)
            return forwardTo->autodial();
        if (dialSucceeds)
            connected = true;
        return dialSucceeds;
    }
    bool isDialling() const override { return forwardTo && forwardTo->isDialling(); }
    bool isDialledConnectionUp() override
    {
        return forwardTo ? forwardTo->isDialledConnectionUp() : connected && modem;
    }
    void hangUp() override
    {
        ++hangUps;
        if (forwardTo)
            forwardTo->hangUp();
        else
            connected = false;
    }
};

struct StartedProcess
{
    QString program;
    QStringList arguments;
};

class FakeDesktop final : public Desktop
{
public:
    QList<QPair<QString, int>> opened; // target, show mode
    QList<StartedProcess> started;
    bool startSucceeds = true;
    OsVersion version{6, 1, 42};
    ScreenMetrics metrics{15.0, 15.0, 1920 * 15, 1080 * 15, 3, 3, 23};

    void openTarget(const QString& target, int showMode) override { opened.append({target, showMode}); }
    OsVersion osVersion() override { return version; }
    ScreenMetrics screenMetrics() override { return metrics; }
    bool startProcess(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return startSucceeds;
    }
};

class MemorySettingsBackend final : public SettingsBackend
{
public:
    QMap<QString, QString> values;
    QStringList writes; // keys in the order written
    bool failWrites = false; // a full disk: every write is refused and nothing changes
    std::optional<QString> read(const QString& key) override
    {
        auto it = values.constFind(key);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    }
    bool write(const QString& key, const QString& value) override
    {
        if (failWrites)
            return false;
        values.insert(key, value);
        writes.append(key);
        return true;
    }
    bool remove(const QString& key) override
    {
        if (failWrites)
            return false;
        values.remove(key);
        writes.append(QStringLiteral("-") + key);
        return true;
    }
};

// Plays back a fixed sequence of draws (then repeats the last one); counts reseeds.
class ScriptedRandom final : public RandomSource
{
public:
    QList<double> draws;
    int position = 0;
    int reseeds = 0;
    void reseedFromClock() override { ++reseeds; }
    double next() override
    {
        if (draws.isEmpty())
            return 0.0;
        const double r = draws.at(qMin(position, int(draws.size()) - 1));
        ++position;
        return r;
    }
};
