#include "service/replyhandler.h"

#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/notifier.h"
#include "platform/textutil.h"
#include "service/messages.h"
#include "service/requests.h"
#include "service/requestsession.h"
#include "service/servicemessages.h"
#include "service/serviceoutcomes.h"

namespace {

const QChar CR(13);
const QString CRLF = QStringLiteral("\r\n");

// The service's text for a code in guillemets.
QString G(qint32 code)
{
    return ServiceErrorText(code, ErrorTextFraming::InGuillemets);
}

} // namespace

ReplyHandler::ReplyHandler(RequestSession& session, ServiceOutcomes& outcomes, ServiceRequests& requests,
                           Dialogs& dialogs, Clipboard& clipboard, SettingsStore& settings, MenuCache& menuCache)
    : m_session(session), m_outcomes(outcomes), m_requests(requests), m_dialogs(dialogs), m_clipboard(clipboard),
      m_settings(settings), m_menuCache(menuCache)
{
}

void ReplyHandler::HandleReply(const QString& text, bool success)
{
    if (!success) {
        ReportCommunicationError(m_dialogs, m_outcomes, text);
        return;
    }
    const ReplyRecord record = SplitReply(text);
    if (record.problem != ReplyProblem::None) {
        ReportCommunicationError(m_dialogs, m_outcomes,
                                 record.problem == ReplyProblem::Empty ? ServiceTexts::NoData
                                                                       : ServiceTexts::IncompleteData);
        return;
    }

    Outcome outcome;
    if (!Dispatch(ResultCode(record), record, outcome)) {
        ReportCommunicationError(m_dialogs, m_outcomes, ServiceTexts::IncompleteData);
        return;
    }

    if (!outcome.errorText.isEmpty()) {
        emit m_outcomes.StatusText(ServiceTexts::ApplicationErrorStatus);
        ShowApplicationError(m_dialogs, outcome.errorText);
    } else if (!outcome.statusText.isEmpty()) {
        emit m_outcomes.StatusText(outcome.statusText);
    }
}

bool ReplyHandler::Dispatch(qint32 c, const ReplyRecord& record, Outcome& out)
{
    RequestSession& state = m_session;
    switch (state.Kind) {
    case RequestKind::NewAddress:
        if (state.NewAddressByKey) {
            TellNewAddressByKey(c);
            break;
        }
        if (c != ServiceResult::Ok) {
            out.errorText = ServiceTexts::AddFailed + CR + CR + G(c);
            break;
        }
        out.statusText = ServiceTexts::AddressCreated;
        m_clipboard.Clear();
        m_clipboard.SetText(state.NewAddress);
        if (!StorePurpose(m_settings, state.NewAddress, state.NewAddressPurpose))
            m_dialogs.MessageBox(PurposeNotStoredText(state.NewAddress), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
        emit m_outcomes.AddressCreated(state.NewAddress, AddressCreatedNotice(state.NewAddress));
        break;
    case RequestKind::ChangeList:
    case RequestKind::DeleteList: {
        if (c != ServiceResult::Ok)
            break;
        const std::optional<QString> payload = ListPayload(record);
        if (!payload)
            return false;
        FillAddressList(*payload);
        out.statusText = ServiceTexts::ListRenewed;
        break;
    }
    case RequestKind::ExpiryChange:
        if (c == ServiceResult::Ok)
            out.statusText = ServiceTexts::ListRenewed;
        else
            out.errorText = ServiceTexts::DateChangeFailed + CR + CR + G(c);
        m_requests.RequestChangeList();
        break;
    case RequestKind::Deletion:
        if (c != ServiceResult::Ok)
            state.UndeletableAddresses += state.DeletingAddress + CR;
        out.statusText = ServiceTexts::AddressDeleted;
        m_requests.DeleteNextMarked();
        break;
    case RequestKind::MenuList: {
        if (c != ServiceResult::Ok) {
            out.errorText = ServiceTexts::MenuRefreshFailed;
            break;
        }
        const std::optional<QString> payload = ListPayload(record);
        if (!payload)
            return false;
        StoreList(*payload);
        emit m_outcomes.MenuListStored();
        break;
    }
    case RequestKind::MainAddressChange:
        if (c == ServiceResult::Ok) {
            out.statusText = MainAddressTakenText(state.NewMainAddress);
            emit m_outcomes.MainAddressChanged(state.NewMainAddress);
            m_dialogs.MessageBox(out.statusText, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
            m_requests.QueryAccountStatus();
        } else if (c == ServiceResult::TrialAccount) {
            const MsgAnswer answer = m_dialogs.MessageBox(ServiceErrorText(c, ErrorTextFraming::Plain),
                                                          MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
            if (answer == MsgAnswer::Yes)
                m_requests.OpenTopUpPage();
        } else {
            out.errorText = ServiceTexts::MainAddressChangeFailed + CR + CR + G(c);
        }
        break;
    case RequestKind::AccountStatus:
        if (c == ServiceResult::Ok) {
            const std::optional<QString> report = StatusReportText(record);
            if (!report)
                return false;
            state.LastAuthCode = ServiceResult::Ok;
            state.AccountStatusText = *report;
            state.AccountStatusValid = true;
            out.statusText = ServiceTexts::StatusOk;
        } else {
            state.LastAuthCode = c;
            state.AccountStatusValid = false;
        }
        // Which page follows, and what a failed login says, is the controller's choice.
        emit m_outcomes.AccountChecked(c == ServiceResult::Ok);
        break;
    case RequestKind::NewPassword:
        if (c == ServiceResult::Ok) {
            SetAccountReportText(ServiceTexts::PasswordRequestedReport);
            out.statusText = ServiceTexts::PasswordRequested;
        } else {
            out.errorText = ServiceTexts::AccountSetupFailed + CRLF + CRLF + G(c);
            SetAccountReportText(out.errorText);
        }
        break;
    case RequestKind::None:
        break;
    }
    return true;
}

void ReplyHandler::ShowAccountReport()
{
    SetAccountReportText(QStringLiteral("..."));
    const QString report =
        m_session.AccountStatusValid ? m_session.AccountStatusText : LoginProblemReport(m_session.LastAuthCode);
    SetAccountReportText(report);
}

void ReplyHandler::SetAccountReportText(const QString& text)
{
    emit m_outcomes.AccountReport(FormatText(text));
}

void ReplyHandler::TellNewAddressByKey(qint32 c)
{
    RequestSession& state = m_session;
    // Notifications break lines with LF.
    const auto lines = [](QString text) { return text.replace(CR, QChar(10)); };
    if (c != ServiceResult::Ok) {
        emit m_outcomes.StatusText(ServiceTexts::ApplicationErrorStatus);
        if (m_notifier)
            m_notifier->Show(QStringLiteral("Tarnpost"), lines(ServiceTexts::AddFailed + CR + CR + G(c)), QString());
        return;
    }
    emit m_outcomes.StatusText(ServiceTexts::AddressCreated);
    if (!StorePurpose(m_settings, state.NewAddress, state.NewAddressPurpose))
        m_dialogs.MessageBox(PurposeNotStoredText(state.NewAddress), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
    // Whoever asked puts it on the clipboard and tells so: where only a focused window may set the
    // clipboard, that takes a window of the program's own first.
    emit m_outcomes.AddressCreatedByKey(state.NewAddress, lines(AddressCreatedNotice(state.NewAddress)));
}

void ReplyHandler::StoreList(const QString& payload)
{
    m_menuCache.Store(payload);
    if (m_listStored)
        m_listStored();
}

void ReplyHandler::FillAddressList(const QString& payload)
{
    StoreList(payload);
    emit m_outcomes.AddressListReceived(
        m_session.Kind == RequestKind::ChangeList ? AddressListPage::ChangeExpiry : AddressListPage::Delete, payload);
    if (!m_session.UndeletableAddresses.isEmpty()) {
        m_dialogs.MessageBox(
            FormatText(QStringLiteral("Die folgenden Adressen konnten noch nicht gelöscht werden,\\nda sie gerade "
                                      "eben erst angelegt wurden. Bitte warten Sie\\nein paar Sekunden und versuchen "
                                      "Sie es dann erneut.\\n\\n%1"),
                       {m_session.UndeletableAddresses}),
            MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
        m_session.UndeletableAddresses.clear();
    }
}
