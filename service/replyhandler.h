#pragma once
// Reply handling: checks a reply record, reads its result code and acts by the kind of the request that
// was sent. Also fills the account page's report from the last status reply.

#include "service/replyparse.h"

#include <QString>

struct AppContext;
class AppShell;
class Form1;
class ServiceRequests;

class ReplyHandler
{
public:
    ReplyHandler(AppContext& context, Form1& form, ServiceRequests& requests, AppShell& shell);

    // text: the reply, or the failure's description when success is false.
    void HandleReply(const QString& text, bool success);
    // The report of the last status query, or what went wrong with the login.
    void ShowAccountReport();
    // The account page's report box := FormatText(text).
    void SetAccountReportText(const QString& text);

private:
    struct Outcome
    {
        QString statusText;
        QString errorText;
    };
    // False when the reply lacks a field the kind reads.
    bool Dispatch(qint32 code, const ReplyRecord& record, Outcome& outcome);

    AppContext& m_ctx;
    Form1& m_form;
    ServiceRequests& m_requests;
    AppShell& m_shell;
};
