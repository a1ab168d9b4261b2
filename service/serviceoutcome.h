#pragma once
// How a request ended, as one value: everything the window needs of the reply (status text, report, list,
// error, a question to ask). The service decides nothing about the window; the controller reads the outcome,
// shows it and, where the reply asks something of the user or a chain goes on, sends the next request.

#include "service/servicerequest.h"

#include <QString>
#include <optional>

// A question a reply asks of the user, whose "Ja" leads somewhere.
struct ServiceQuestion
{
    enum class Then
    {
        OpenTopUpPage, // the account is a trial account: learn how to top it up
    };
    Then then;
    QString text;
};

struct ServiceOutcome
{
    // The request this outcome answers.
    ServiceRequest request;
    // The transfer failed or the reply could not be used: what went wrong, for the communication error
    // dialog. Empty when the reply was read; then code holds its result code.
    QString problem;
    // The problem is the transfer's own failure (not an unusable reply).
    bool transferFailed = false;
    qint32 code = 0;
    // The status bar's text for the reply.
    QString statusText;
    // The service refused: the message for the error box (without the request to check the input).
    QString errorText;
    // The account page's report, ready to show as it is (status query and password request).
    std::optional<QString> accountReport;
    // A list reply's payload (LF-separated lines, fields separated by ";"), already kept as the menu cache and
    // the expiry dates.
    std::optional<QString> listPayload;
    // The new address was created but its purpose note could not be stored.
    bool purposeNotStored = false;
    std::optional<ServiceQuestion> question;

    RequestKind Kind() const { return request.kind; }
    bool CommunicationFailed() const { return !problem.isEmpty(); }
    // The reply was read and the service did what was asked.
    bool Succeeded() const;
};
