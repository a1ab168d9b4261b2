#pragma once
// The program's link to the service: the session values, the connection check, the transfer, the request
// routines and reply handling, wired to one another once. The application owns one; the client reads its
// inputs through ServiceInputs and reports every outcome through Outcomes().

#include "service/connection.h"
#include "service/replyhandler.h"
#include "service/requests.h"
#include "service/requestsession.h"
#include "service/serviceoutcomes.h"
#include "service/transfer.h"

class Clipboard;
class ConnectionState;
class Desktop;
class Dialogs;
class HttpTransfer;
class MenuCache;
class ServiceInputs;
class SettingsStore;

class ServiceClient
{
    Q_DISABLE_COPY_MOVE(ServiceClient)
public:
    ServiceClient(ServiceInputs& inputs, HttpTransfer& http, ConnectionState& connection, Dialogs& dialogs,
                  Clipboard& clipboard, Desktop& desktop, SettingsStore& settings, MenuCache& menuCache);

    // Replies that arrive after this are dropped (the program is ending).
    void StopHandlingReplies() { m_handlingReplies = false; }
    void ResumeHandlingReplies() { m_handlingReplies = true; }

    ServiceOutcomes& Outcomes() { return m_outcomes; }
    RequestSession& Session() { return m_session; }
    ConnectionCheck& Connection() { return m_connection; }
    Transfer& RequestTransfer() { return m_transfer; }
    ServiceRequests& Requests() { return m_requests; }
    ReplyHandler& Replies() { return m_replies; }

private:
    ServiceOutcomes m_outcomes;
    RequestSession m_session;
    ConnectionCheck m_connection;
    Transfer m_transfer;
    ServiceRequests m_requests;
    ReplyHandler m_replies;
    bool m_handlingReplies = true;
};
