#pragma once
// The request lifecycle around the one HTTP transfer of the program: configure it from the connection
// options, start the GET, read the response in chunks when it completes and hand the text (or a description
// of the failure) on; one request at a time, given up waiting after a time-out.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/httptransfer.h"

struct ConnectionOptions;

class Transfer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Transfer)
public:
    // Receives the response text, or the failure text with success false.
    using Completion = std::function<void(const QString& text, bool success)>;

    // Seconds (ticks) without an answer after which the request gives up waiting ("Keine Verbindung ...").
    static constexpr int TimeoutTicks = 30;

    explicit Transfer(HttpTransfer& http, QObject* parent = nullptr);
    ~Transfer() override;

    void SetCompletion(Completion completion);

    // Configures the transfer from the connection options and starts the GET; returns at once. While a request
    // is in progress a new one is a mistake of the caller (the busy check keeps the user's out): it is refused
    // with false and a critical log message, and the running one goes on untouched.
    bool StartTransfer(const QUrl& url, const ConnectionOptions& options);
    // Cancels the running transfer and processes events until it no longer executes. Its completion is not
    // called.
    void CancelTransferAndWait();
    // Whether a request is in progress: the transfer executes, or its response is still being read.
    bool IsExecuting() const;
    // Set from the start of a request until it completes or gives up waiting.
    bool RequestRunning() const { return m_requestRunning; }
    // One tick of the program's one-second timer: lengthens the progress line and, after TimeoutTicks,
    // gives up waiting.
    void Tick();

signals:
    // What the request in flight is doing, for the status bar.
    void StatusText(const QString& text);
    // The progress line of the request in flight, in pixels; negative clears it.
    void Progress(double pixels);

private:
    void OnTransferStateChanged(TransferState state);
    // Ends a request: a failed one is cancelled first; then the completion gets the text.
    void CompleteRequest(const QString& text, bool success);

    HttpTransfer& m_http;
    Completion m_completion;
    // Set while the response is read and the request is being completed. The transfer itself has already
    // finished then, but events are processed in between and must not let a second request in.
    bool m_finishing = false;
    // Set while a cancel waits for the transfer to stop: what it reports meanwhile completes nothing.
    bool m_cancelling = false;
    // Counts the cancels: a response being read when one comes completes nothing.
    quint64 m_serial = 0;
    bool m_requestRunning = false;
    qint32 m_requestSeconds = 0;
};
