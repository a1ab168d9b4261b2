#include "service/requests.h"

#include "addresses/addresslistview.h"
#include "addresses/newaddress.h"
#include "app/appcontext.h"
#include "app/basepage.h"
#include "app/form1.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "service/messages.h"
#include "service/servicemessages.h"
#include "service/serviceurl.h"
#include "service/transfer.h"
#include "settings/textutil.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Local part and domain of an address: the first two pieces of the text split at every "@".
QPair<QString, QString> SplitAddress(const QString& address)
{
    const QStringList pieces = address.split(u'@');
    return {pieces.value(0), pieces.value(1)};
}

} // namespace

ServiceRequests::ServiceRequests(AppContext& context, Form1& form, Transfer& transfer)
    : m_ctx(context), m_form(form), m_transfer(transfer)
{
}

void ServiceRequests::SendServiceRequest(const QString& commandWord, const QStringList& values)
{
    // The URL carries the password: it is handed on, never logged or shown.
    m_transfer.StartTransfer(RequestUrl(commandWord, values));
}

QString ServiceRequests::AccountUser() const
{
    return TrimBlanks(m_form.CMUserTB->text());
}

QString ServiceRequests::AccountPassword() const
{
    return TrimBlanks(m_form.CMPassTB->text());
}

void ServiceRequests::QueryAccountStatus()
{
    m_ctx.state.RequestKind = 900;
    SendServiceRequest(QStringLiteral("auth"), {AccountUser(), AccountPassword()});
}

void ServiceRequests::RequestNewPassword()
{
    if (!CheckAddressSyntax(m_ctx.dialogs, AccountUser()))
        return;
    m_form.CMPassTB->clear();
    m_ctx.state.RequestKind = 950;
    SendServiceRequest(QStringLiteral("reqpw"), {AccountUser()});
}

void ServiceRequests::RequestNewAddress()
{
    m_ctx.state.RequestKind = 200;
    m_ctx.state.NewAddress = m_form.PrefixTB->text() + u'@' + m_form.SelectedDomain();
    m_ctx.state.NewAddressPurpose = m_form.ZweckTB->toPlainText();
    SendServiceRequest(QStringLiteral("add"), {AccountUser(), AccountPassword(), m_form.PrefixTB->text(),
                                               m_form.SelectedDomain(), AccountUser(), NewAddressExpiryText(m_form)});
}

void ServiceRequests::SendListRequest(qint32 kind)
{
    m_ctx.state.RequestKind = kind;
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestChangeList()
{
    SendListRequest(300);
}

void ServiceRequests::RequestDeleteList()
{
    SendListRequest(400);
}

void ServiceRequests::RequestMenuList()
{
    SendListRequest(500);
}

void ServiceRequests::RequestExpiryChange(bool withDate)
{
    const int row = m_form.ChgList->selectedRow();
    if (row < 0)
        return; // no address chosen: nothing to change
    const QString dateText = withDate ? CalendarDateText(m_form.MyChgCal) : QString();
    const auto [localPart, domain] = SplitAddress(m_form.ChgList->address(row));
    m_ctx.state.RequestKind = 310;
    SendServiceRequest(QStringLiteral("date"),
                       {AccountUser(), AccountPassword(), localPart, domain, AccountUser(), dateText});
}

void ServiceRequests::RequestDeletion(const QString& address)
{
    m_ctx.state.DeletingAddress = address;
    const auto [localPart, domain] = SplitAddress(address);
    m_ctx.state.RequestKind = 410;
    SendServiceRequest(QStringLiteral("del"), {AccountUser(), AccountPassword(), localPart, domain, AccountUser()});
}

void ServiceRequests::RequestMainAddressChange()
{
    m_ctx.state.RequestKind = 700;
    SendServiceRequest(QStringLiteral("hearen"),
                       {AccountUser(), AccountPassword(), AccountUser(), m_ctx.state.NewMainAddress});
}

void ServiceRequests::ChangeMainAddress()
{
    const QString prompt = FormatText(ServiceTexts::ChangeMainAddressPrompt);
    for (;;) {
        m_ctx.state.NewMainAddress =
            m_ctx.dialogs.inputBox(prompt, QStringLiteral("Tarnpost"), m_ctx.state.NewMainAddress);
        if (m_ctx.state.NewMainAddress.isEmpty())
            return;
        if (CheckAddressSyntax(m_ctx.dialogs, m_ctx.state.NewMainAddress))
            break;
    }
    RequestMainAddressChange();
}

void ServiceRequests::OpenTopUpPage()
{
    m_ctx.desktop.openTarget(TopUpUrl(AccountUser()), 3);
}
