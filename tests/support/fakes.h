#pragma once
// Test doubles of the desktop interfaces: scripted answers, and a record of everything shown or done.

#include "platform/clipboard.h"
#include "platform/connectionstate.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/modalsession.h"
#include "platform/randomsource.h"
#include "platform/settingsbackend.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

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

    MsgAnswer MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultButton,
                         const QString& title) override
    {
        ShownMessage m{text, icon, buttons, defaultButton, title};
        messages.append(m);
        if (onMessage) {
            const ModalSession open; // as a real box, for what the test does inside it
            onMessage(m);
        }
        return answers.isEmpty() ? defaultButton : answers.dequeue();
    }
    QString InputBox(const QString& prompt, const QString&, const QString& defaultText) override
    {
        prompts.append(prompt);
        return inputs.isEmpty() ? defaultText : inputs.dequeue();
    }
    void Beep() override { ++beeps; }

    QString LastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

class FakeClipboard final : public Clipboard
{
public:
    QString content;
    int clears = 0;
    void Clear() override
    {
        ++clears;
        content.clear();
    }
    void SetText(const QString& text) override { content = text; }
    QString Text() const override { return content; }
};

class FakeConnectionState final : public ConnectionState
{
public:
    bool connected = true;
    bool modem = false;
    QString profileName = QStringLiteral("Mobilfunk");
    bool dialSucceeds = true;
    // Answers wait until the test gives them (answerQuery, finishDial); by default they come at once.
    bool holdAnswers = false;
    int queries = 0;
    int dials = 0;
    int cancels = 0;
    int hangUps = 0;
    QStringList dialledHandles;
    // End-to-end tests hand every question and command on to a real implementation; the counts still count.
    ConnectionState* forwardTo = nullptr;

    void QueryConnection(ReportAnswer answer) override
    {
        ++queries;
        if (forwardTo)
            return forwardTo->QueryConnection(std::move(answer));
        m_query = std::move(answer);
        if (!holdAnswers)
            AnswerQuery();
    }
    void Dial(const QString& handle, DialAnswer answer) override
    {
        ++dials;
        dialledHandles.append(handle);
        if (forwardTo)
            return forwardTo->Dial(handle, std::move(answer));
        m_dial = std::move(answer);
        if (!holdAnswers)
            FinishDial(dialSucceeds);
    }
    void CancelDial() override
    {
        ++cancels;
        m_dial = nullptr;
        if (forwardTo)
            forwardTo->CancelDial();
    }
    bool IsDialledConnectionUp() override
    {
        return forwardTo ? forwardTo->IsDialledConnectionUp() : connected && modem;
    }
    void HangUp() override
    {
        ++hangUps;
        if (forwardTo)
            forwardTo->HangUp();
        else
            connected = false;
    }

    bool QueryPending() const { return bool(m_query); }
    bool DialPending() const { return bool(m_dial); }
    // Gives the held answer to the connection question from the fields above.
    void AnswerQuery()
    {
        ConnectionReport report;
        report.connected = connected;
        if (modem) {
            report.dialUpName = profileName;
            report.dialUpHandle = QStringLiteral("/profile/") + profileName;
        }
        if (const ReportAnswer answer = std::exchange(m_query, nullptr))
            answer(report);
    }
    // Ends the held dial.
    void FinishDial(bool up)
    {
        if (up)
            connected = true;
        if (const DialAnswer answer = std::exchange(m_dial, nullptr))
            answer(up);
    }

private:
    ReportAnswer m_query;
    DialAnswer m_dial;
};

struct StartedProcess
{
    QString program;
    QStringList arguments;
};

class FakeDesktop final : public Desktop
{
public:
    QStringList opened; // targets
    QList<StartedProcess> started;
    bool startSucceeds = true;
    OsVersion version{6, 1, 42};
    ScreenMetrics metrics{15.0, 15.0, 1920 * 15, 1080 * 15, 3, 3, 23};

    void OpenTarget(const QString& target) override { opened.append(target); }
    OsVersion CurrentOsVersion() override { return version; }
    ScreenMetrics CurrentScreenMetrics() override { return metrics; }
    bool StartProcess(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return startSucceeds;
    }
};

class MemorySettingsBackend final : public SettingsBackend
{
public:
    QMap<QString, QString> values;
    QStringList writes;      // keys in the order written
    bool failWrites = false; // a full disk: every write is refused and nothing changes
    std::optional<QString> Read(const QString& key) override
    {
        auto it = values.constFind(key);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    }
    bool Write(const QString& key, const QString& value) override
    {
        if (failWrites)
            return false;
        values.insert(key, value);
        writes.append(key);
        return true;
    }
    bool Remove(const QString& key) override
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
    void ReseedFromClock() override { ++reseeds; }
    double Next() override
    {
        if (draws.isEmpty())
            return 0.0;
        const double r = draws.at(qMin(position, int(draws.size()) - 1));
        ++position;
        return r;
    }
};
