/*
 * Turns one finished transfer into a ServiceOutcome. A failed transfer, or a reply whose head is
 * not the marker, becomes a communication error. Otherwise the result code is read and Read fills
 * in what the request kind needs. Read also keeps what a reply brings: a list payload goes into
 * the menu cache, and the purpose of a new address into the settings. The status text starts as OK
 * and is replaced by the kind's own text, by the application error status when errorText is set,
 * or by the communication error status.
 */
#include "service/replyhandler.h"

#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "platform/textutil.h"
#include "service/replyparse.h"
#include "service/servicemessages.h"

namespace {

const QChar CR(13);
const QString CRLF = QStringLiteral("\r\n");

// The service's text for a code in guillemets.
QString G(qint32 code)
{
    // The service's text for the code, framed in guillemets, goes after the failure texts below.
    return ServiceErrorText(code, ErrorTextFraming::InGuillemets);
}

} // namespace

bool ServiceOutcome::Succeeded() const
{
    // A communication failure counts as failed whatever code holds.
    return !CommunicationFailed() && code == ServiceResult::Ok;
}

ReplyHandler::ReplyHandler(SettingsStore& settings, MenuCache& menuCache)
    : m_settings(settings), m_menuCache(menuCache)
{
}

ServiceOutcome ReplyHandler::Handle(const ServiceRequest& request, const QString& text, bool success)
{
    ServiceOutcome outcome;
    outcome.request = request;
    // Sets the problem and the communication error status and returns a copy, so each early return
    // still carries the request that was sent.
    const auto failed = [&outcome](const QString& problem) {
        outcome.problem = problem;
        outcome.statusText = ServiceTexts::CommunicationErrorStatus;
        return outcome;
    };
    if (!success) {
        outcome.transferFailed = true;
        // When the transfer failed, text is its description and becomes the problem as it is.
        return failed(text);
    }
    const ReplyRecord record = SplitReply(text);
    // An empty reply is reported as no data; any other head problem is reported as incomplete
    // data.
    if (record.problem != ReplyProblem::None)
        return failed(record.problem == ReplyProblem::Empty ? ServiceTexts::NoData : ServiceTexts::IncompleteData);
    outcome.code = ResultCode(record);
    outcome.statusText = ServiceTexts::StatusOk;
    // Read returns false only before it has stored anything, so the menu cache and settings stay
    // untouched for an incomplete reply.
    if (!Read(record, outcome)) {
        // Nothing of a reply that lacks a field is kept or shown.
        ServiceOutcome incomplete;
        incomplete.request = request;
        outcome = incomplete;
        return failed(ServiceTexts::IncompleteData);
    }
    // Any kind that set errorText gets the application error status over its own status text. A
    // refused menu list, for instance, carries MenuRefreshFailed and this status.
    if (!outcome.errorText.isEmpty())
        outcome.statusText = ServiceTexts::ApplicationErrorStatus;
    return outcome;
}

bool ReplyHandler::Read(const ReplyRecord& record, ServiceOutcome& out)
{
    const ServiceRequest& request = out.request;
    const qint32 c = out.code;
    const bool ok = c == ServiceResult::Ok;
    switch (request.kind) {
    case RequestKind::NewAddress: {
        if (!ok) {
            // Two CRs leave a blank line between the failure text and the service's text for the
            // code.
            out.errorText = ServiceTexts::AddFailed + CR + CR + G(c);
            break;
        }
        const QString address = request.newAddress.Address();
        out.statusText = ServiceTexts::AddressCreated;
        // The address was created even when the purpose could not be stored; purposeNotStored only
        // records that failure.
        out.purposeNotStored = !StorePurpose(m_settings, address, request.newAddress.purpose);
        break;
    }
    case RequestKind::ChangeList:
    case RequestKind::DeleteList:
    case RequestKind::MenuList: {
        if (!ok) {
            // A refused list page stays as it is; a refused menu list is said so.
            if (request.kind == RequestKind::MenuList)
                out.errorText = ServiceTexts::MenuRefreshFailed;
            break;
        }
        // A list reply without a third field makes the whole reply count as incomplete.
        const std::optional<QString> payload = ListPayload(record);
        if (!payload)
            return false;
        // Every successful list reply, for any of the three list kinds, refreshes the menu cache.
        m_menuCache.Store(*payload);
        out.listPayload = payload;
        // A menu list keeps the StatusOk status text.
        if (request.kind != RequestKind::MenuList)
            out.statusText = ServiceTexts::ListRenewed;
        break;
    }
    case RequestKind::ExpiryChange:
        if (ok)
            out.statusText = ServiceTexts::ListRenewed;
        else
            out.errorText = ServiceTexts::DateChangeFailed + CR + CR + G(c);
        break;
    case RequestKind::Deletion:
        // A refused deletion is told once the run has ended (the controller collects them).
        out.statusText = ServiceTexts::AddressDeleted;
        break;
    case RequestKind::MainAddressChange:
        // A trial-account refusal becomes a question whose follow-up opens the top-up page,
        // carrying the service's text without guillemets.
        if (ok)
            out.statusText = MainAddressTakenText(request.newMainAddress);
        else if (c == ServiceResult::TrialAccount)
            out.question = ServiceQuestion{ServiceQuestion::Then::OpenTopUpPage,
                                           ServiceErrorText(c, ErrorTextFraming::Plain)};
        else
            out.errorText = ServiceTexts::MainAddressChangeFailed + CR + CR + G(c);
        break;
    case RequestKind::AccountStatus:
        if (ok) {
            // Checked against the program's own version, the default of StatusReportText.
            const std::optional<QString> report = StatusReportText(record);
            if (!report)
                return false;
            out.accountReport = FormatText(*report);
        } else {
            // Which page follows, and what a failed login says besides, is the controller's choice.
            out.accountReport = FormatText(LoginProblemReport(c));
        }
        break;
    case RequestKind::NewPassword:
        if (ok) {
            out.accountReport = FormatText(ServiceTexts::PasswordRequestedReport);
            out.statusText = ServiceTexts::PasswordRequested;
        } else {
            // CRLF rather than CR here, because the same text also becomes the formatted account
            // report.
            out.errorText = ServiceTexts::AccountSetupFailed + CRLF + CRLF + G(c);
            out.accountReport = FormatText(out.errorText);
        }
        break;
    case RequestKind::None:
        break;
    }
    return true;
}
