#pragma once
// Reply handling: checks a reply record, reads its result code and acts by the kind of the request that
// was sent: stores what the reply brings, shows the reply's messages, starts the follow-up request, and
// reports the outcome (ServiceOutcomes). Also builds the account page's report from the last status reply.

#include "service/replyparse.h"

#include <QString>
#include <functional>
#include <utility>

class Clipboard;
class Dialogs;
class MenuCache;
class Notifier;
class ServiceOutcomes;
class ServiceRequests;
class SettingsStore;
struct RequestSession;

class ReplyHandler
{
public:
    ReplyHandler(RequestSession& session, ServiceOutcomes& outcomes, ServiceRequests& requests, Dialogs& dialogs,
                 Clipboard& clipboard, SettingsStore& settings, MenuCache& menuCache);

    // text: the reply, or the failure's description when success is false.
    void HandleReply(const QString& text, bool success);
    // Reports the account report: the last status query's, or what went wrong with the login.
    void ShowAccountReport();
    // Reports FormatText(text) as the account report.
    void SetAccountReportText(const QString& text);
    // Called after every list reply has stored its addresses and expiry dates (all three list kinds).
    void SetListStoredHandler(std::function<void()> handler) { m_listStored = std::move(handler); }
    // Where the reply to a new address asked for by a global key is told; unset, nothing is shown.
    void SetNotifier(Notifier* notifier) { m_notifier = notifier; }

private:
    struct Outcome
    {
        QString statusText;
        QString errorText;
    };
    // False when the reply lacks a field the kind reads.
    bool Dispatch(qint32 code, const ReplyRecord& record, Outcome& outcome);
    // Fills a list page from a list payload, stores the menu cache and reports refused deletions.
    void FillAddressList(const QString& payload);
    // The menu cache and the expiry dates from a list payload, then the list-stored handler.
    void StoreList(const QString& payload);
    // The reply to a new address asked for by a global key: in a notification, not in boxes.
    void TellNewAddressByKey(qint32 code);

    RequestSession& m_session;
    ServiceOutcomes& m_outcomes;
    ServiceRequests& m_requests;
    Dialogs& m_dialogs;
    Clipboard& m_clipboard;
    SettingsStore& m_settings;
    MenuCache& m_menuCache;
    std::function<void()> m_listStored;
    Notifier* m_notifier = nullptr;
};
