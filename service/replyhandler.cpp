#include "service/replyhandler.h"

#include "addresses/addresslist.h"
#include "addresses/deletion.h"
#include "addresses/purposestore.h"
#include "app/appcontext.h"
#include "app/form1.h"
#include "app/startinfodialog.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "service/appshell.h"
#include "service/messages.h"
#include "service/requests.h"
#include "service/servicemessages.h"
#include "settings/textutil.h"
#include "tray/menucache.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QChar CR(13);
const QString CRLF = QStringLiteral("\r\n");

// The service's text for a code in guillemets.
QString G(qint32 code)
{
    return ServiceErrorText(code, 1);
}

} // namespace

ReplyHandler::ReplyHandler(AppContext& context, Form1& form, ServiceRequests& requests, AppShell& shell)
    : m_ctx(context), m_form(form), m_requests(requests), m_shell(shell)
{
}

void ReplyHandler::HandleReply(const QString& text, bool success)
{
    if (!success) {
        ReportCommunicationError(m_ctx, m_form, m_shell, text);
        return;
    }
    const ReplyRecord record = SplitReply(text);
    if (record.problem != ReplyProblem::None) {
        ReportCommunicationError(m_ctx, m_form, m_shell,
                                 record.problem == ReplyProblem::Empty ? ServiceTexts::NoData
                                                                       : ServiceTexts::IncompleteData);
        return;
    }

    Outcome outcome;
    if (!Dispatch(ResultCode(record), record, outcome)) {
        ReportCommunicationError(m_ctx, m_form, m_shell, ServiceTexts::IncompleteData);
        return;
    }

    if (!outcome.errorText.isEmpty()) {
        m_form.SetStatusText(ServiceTexts::ApplicationErrorStatus);
        m_ctx.dialogs.messageBox(outcome.errorText + CR + CR + ServiceTexts::CheckYourInput, MsgIcon::Error,
                                 MsgButtons::Ok, MsgAnswer::Ok);
    } else if (!outcome.statusText.isEmpty()) {
        m_form.SetStatusText(outcome.statusText);
    }
}

bool ReplyHandler::Dispatch(qint32 c, const ReplyRecord& record, Outcome& out)
{
    AppState& state = m_ctx.state;
    switch (state.RequestKind) {
    case 200:
        if (c != 0) {
            out.errorText = ServiceTexts::AddFailed + CR + CR + G(c);
            break;
        }
        out.statusText = ServiceTexts::AddressCreated;
        m_ctx.clipboard.clear();
        m_ctx.clipboard.setText(state.NewAddress);
        StorePurpose(m_ctx.settings, state.NewAddress, state.NewAddressPurpose);
        ShowStartInfo(m_ctx, AddressCreatedNotice(state.NewAddress), m_form.windowIcon());
        break;
    case 300:
    case 400: {
        if (c != 0)
            break;
        const std::optional<QString> payload = ListPayload(record);
        if (!payload)
            return false;
        FillAddressList(m_ctx, m_form, state.RequestKind == 300 ? m_form.ChgList : m_form.DelList, *payload);
        out.statusText = ServiceTexts::ListRenewed;
        break;
    }
    case 310:
        if (c == 0)
            out.statusText = ServiceTexts::ListRenewed;
        else
            out.errorText = ServiceTexts::DateChangeFailed + CR + CR + G(c);
        m_requests.RequestChangeList();
        break;
    case 410:
        if (c != 0)
            state.UndeletableAddresses += state.DeletingAddress + CR;
        out.statusText = ServiceTexts::AddressDeleted;
        DeleteNextMarked(m_form.DelList, m_requests);
        break;
    case 500: {
        if (c != 0) {
            out.errorText = ServiceTexts::MenuRefreshFailed;
            break;
        }
        const std::optional<QString> payload = ListPayload(record);
        if (!payload)
            return false;
        StoreMenuCache(m_ctx.settings, *payload);
        if (state.ExitAfterMenuRefresh == 1)
            m_shell.CloseApplication();
        break;
    }
    case 700:
        if (c == 0) {
            out.statusText = MainAddressTakenText(state.NewMainAddress);
            m_form.CMUserTB->setText(state.NewMainAddress);
            m_ctx.dialogs.messageBox(out.statusText, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
            m_requests.QueryAccountStatus();
        } else if (c == 700) {
            const MsgAnswer answer = m_ctx.dialogs.messageBox(ServiceErrorText(700, 0), MsgIcon::Question,
                                                              MsgButtons::YesNo, MsgAnswer::Yes);
            if (answer == MsgAnswer::Yes)
                m_requests.OpenTopUpPage();
        } else {
            out.errorText = ServiceTexts::MainAddressChangeFailed + CR + CR + G(c);
        }
        break;
    case 900:
        if (c == 0) {
            const std::optional<QString> report = StatusReportText(record);
            if (!report)
                return false;
            state.LastAuthCode = 0;
            state.AccountStatusText = *report;
            state.AccountStatusValid = true;
            out.statusText = ServiceTexts::StatusOk;
            m_shell.ShowPage(state.RequestedTab);
        } else {
            state.LastAuthCode = c;
            state.AccountStatusValid = false;
            if (state.RequestedTab == 5)
                out.statusText = ServiceTexts::StatusOk;
            else
                out.errorText = ServiceTexts::LoginFailed;
            m_shell.ShowPage(5);
        }
        break;
    case 950:
        if (c == 0) {
            SetAccountReportText(ServiceTexts::PasswordRequestedReport);
            out.statusText = ServiceTexts::PasswordRequested;
        } else {
            out.errorText = ServiceTexts::AccountSetupFailed + CRLF + CRLF + G(c);
            SetAccountReportText(out.errorText);
        }
        break;
    default:
        break;
    }
    return true;
}

void ReplyHandler::ShowAccountReport()
{
    SetAccountReportText(QStringLiteral("..."));
    const QString report =
        m_ctx.state.AccountStatusValid ? m_ctx.state.AccountStatusText : LoginProblemReport(m_ctx.state.LastAuthCode);
    SetAccountReportText(report);
}

void ReplyHandler::SetAccountReportText(const QString& text)
{
    m_form.AccountReport->setPlainText(FormatText(text));
}
