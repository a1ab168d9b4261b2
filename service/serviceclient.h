#pragma once
// The program's link to the service: a request goes down as a value (Submit), one outcome comes up
// (Finished). Between the two the client reports only what the request in flight is doing, for the status
// bar. It asks the user nothing and shows nothing: the controller does, reading the outcome.

#include "service/replyhandler.h"
#include "service/serviceoutcome.h"
#include "service/transfer.h"

#include <QObject>

class HttpTransfer;
class MenuCache;
class SettingsStore;

class ServiceClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceClient)
public:
    ServiceClient(HttpTransfer& http, SettingsStore& settings, MenuCache& menuCache, QObject* parent = nullptr);
    ~ServiceClient() override;

    // Sends the request; its outcome comes with Finished. While another request is in progress this is a
    // mistake of the caller (the busy check keeps the user's commands out): refused with false, nothing sent.
    bool Submit(const ServiceRequest& request);
    // A request is in progress: sent and not answered, or its reply being read; also after it has given up
    // waiting for the answer.
    bool IsBusy() const;

    enum class Which
    {
        Any,
        // Only a request that has given up waiting ("Keine Verbindung ..."), which no longer holds anything
        // back.
        GivenUp,
    };
    // Cancels the request in progress; its outcome is never reported. Returns whether one was cancelled.
    bool Cancel(Which which = Which::Any);
    // One tick of the program's one-second timer: the progress line and the time-out of the request in flight.
    void Tick();

signals:
    // What the request in flight is doing ("Starte Anfrage ...", "Erhalte Daten ...", "Keine Verbindung ...").
    void StatusText(const QString& text);
    // The progress line of the request in flight, in pixels; negative clears it.
    void Progress(double pixels);
    // How the request ended. Delivered at once: the next request may be submitted from the handler.
    void Finished(const ServiceOutcome& outcome);

private:
    Transfer m_transfer;
    ReplyHandler m_replies;
    ServiceRequest m_inFlight;
};
