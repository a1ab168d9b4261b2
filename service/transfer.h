#pragma once
// The request lifecycle around the one HTTP transfer of the program: configure it from the connection
// options, start the GET, read the response in chunks when it completes, hand the text (or a description
// of the failure) to reply handling, and keep the program to one request at a time.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/httptransfer.h"

class ConnectionCheck;
class Dialogs;
class ServiceInputs;
class ServiceOutcomes;

class Transfer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Transfer)
public:
    // Receives the response text, or the failure text with success false.
    using ReplyHandler = std::function<void(const QString& text, bool success)>;

    // The connection options are read from inputs at every start; progress and status texts go to outcomes.
    Transfer(HttpTransfer& http, Dialogs& dialogs, ServiceInputs& inputs, ServiceOutcomes& outcomes,
             QObject* parent = nullptr);
    ~Transfer() override;

    void SetReplyHandler(ReplyHandler handler);
    // The connection check that runs before a request: while it runs, the busy check refuses commands with
    // its own text, and each tick lets it keep its status text.
    void SetConnectionCheck(ConnectionCheck* check) { m_connectionCheck = check; }

    // Configures the transfer from the options page and starts the GET; returns at once. While a request is
    // in progress a new one is a mistake of the caller (the busy check keeps the user's out): it is refused
    // with false and a critical log message, and the running one goes on untouched.
    bool StartTransfer(const QUrl& url);
    // Whether a new request may start now; false with the critical log message when not.
    bool MayStartTransfer() const;
    // The transfer's state event: an error ends the request, completion reads the response.
    void OnTransferStateChanged(TransferState state);
    // Ends a request: a failed one is cancelled first; then reply handling gets the text.
    void CompleteRequest(const QString& text, bool success);
    // Cancels the running transfer and processes events until it no longer executes.
    void CancelTransferAndWait();
    // A request that cannot start yet because the passwords are still being read from the keyring: from now
    // on it counts as in progress, and the status bar says "Warte auf den Schlüsselbund …" until it starts;
    // ReleaseHeldRequest starts it, a cancel drops it. One at a time, as every request.
    void HoldRequest(std::function<void()> start);
    void ReleaseHeldRequest();
    // True (after a beep and the busy text) while a request is in progress; the text says whether it is the
    // request or the connection check before it.
    bool CheckBusy();
    // Whether a request is in progress: the transfer executes, or its response is still being read, or it
    // waits for the passwords, or the connection is being checked or dialled before it.
    bool IsExecuting() const;
    // One tick of the program's one-second timer: lengthens the progress line and, after 30 seconds,
    // gives up waiting ("Keine Verbindung ...").
    void Tick();
    // Set from the start of a request until it completes or times out.
    bool RequestRunning() const { return m_requestRunning; }
    // Whole seconds since the request started.
    qint32 RequestSeconds() const { return m_requestSeconds; }

private:
    // Whether the transfer itself executes or its response is being read.
    bool TransferExecuting() const;

    HttpTransfer& m_http;
    ConnectionCheck* m_connectionCheck = nullptr;
    Dialogs& m_dialogs;
    ServiceInputs& m_inputs;
    ServiceOutcomes& m_outcomes;
    ReplyHandler m_replyHandler;
    // Set while the response is read and the request is being completed. The transfer itself has already
    // finished then, but events are processed in between and must not let a second request in.
    bool m_finishing = false;
    std::function<void()> m_heldRequest;
    qint32 m_heldSeconds = 0;
    bool m_requestRunning = false;
    qint32 m_requestSeconds = 0;
};
