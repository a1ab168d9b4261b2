#include "service/requests.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "service/messages.h"
#include "service/requestsession.h"
#include "service/servicemessages.h"
#include "service/serviceurl.h"
#include "service/serviceview.h"
#include "service/transfer.h"
#include "settings/textutil.h"

namespace {

// Local part and domain of an address: the first two pieces of the text split at every "@".
QPair<QString, QString> SplitAddress(const QString& address)
{
    const QStringList pieces = address.split(u'@');
    return {pieces.value(0), pieces.value(1)};
}

} // namespace

ServiceRequests::ServiceRequests(RequestSession& session, ServiceView& view, Transfer& transfer, Dialogs& dialogs,
                                 Desktop& desktop)
    : m_session(session), m_view(view), m_transfer(transfer), m_dialogs(dialogs), m_desktop(desktop)
{
}

void ServiceRequests::SendServiceRequest(const QString& commandWord, const QStringList& values)
{
    // The URL carries the password: it is handed on, never logged or shown.
    m_transfer.StartTransfer(RequestUrl(commandWord, values));
}

QString ServiceRequests::AccountUser() const
{
    return TrimBlanks(m_view.AccountUserText());
}

QString ServiceRequests::AccountPassword() const
{
    return TrimBlanks(m_view.AccountPasswordText());
}

void ServiceRequests::QueryAccountStatus()
{
    m_session.Kind = RequestKind::AccountStatus;
    SendServiceRequest(QStringLiteral("auth"), {AccountUser(), AccountPassword()});
}

void ServiceRequests::RequestNewPassword()
{
    if (!CheckAddressSyntax(m_dialogs, AccountUser()))
        return;
    m_view.ClearPassword();
    m_session.Kind = RequestKind::NewPassword;
    SendServiceRequest(QStringLiteral("reqpw"), {AccountUser()});
}

void ServiceRequests::RequestNewAddress()
{
    RequestNewAddress(m_view.CurrentNewAddressInput(), false);
}

void ServiceRequests::RequestNewAddress(const NewAddressInput& input, bool byKey)
{
    m_session.NewAddressByKey = byKey;
    m_session.Kind = RequestKind::NewAddress;
    m_session.NewAddress = input.localPart + u'@' + input.domain;
    m_session.NewAddressPurpose = input.purpose;
    SendServiceRequest(QStringLiteral("add"), {AccountUser(), AccountPassword(), input.localPart, input.domain,
                                               AccountUser(), input.expiryText});
}

void ServiceRequests::RequestChangeList()
{
    m_session.Kind = RequestKind::ChangeList;
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestDeleteList()
{
    m_session.Kind = RequestKind::DeleteList;
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestMenuList()
{
    m_session.Kind = RequestKind::MenuList;
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestExpiryChange(bool withDate)
{
    const QString address = m_view.SelectedChangeAddress();
    if (address.isEmpty())
        return; // no address chosen: nothing to change
    const QString dateText = withDate ? m_view.ChosenChangeDateText() : QString();
    const auto [localPart, domain] = SplitAddress(address);
    m_session.Kind = RequestKind::ExpiryChange;
    SendServiceRequest(QStringLiteral("date"),
                       {AccountUser(), AccountPassword(), localPart, domain, AccountUser(), dateText});
}

void ServiceRequests::RequestDeletion(const QString& address)
{
    m_session.DeletingAddress = address;
    const auto [localPart, domain] = SplitAddress(address);
    m_session.Kind = RequestKind::Deletion;
    SendServiceRequest(QStringLiteral("del"), {AccountUser(), AccountPassword(), localPart, domain, AccountUser()});
}

void ServiceRequests::RequestMainAddressChange()
{
    m_session.Kind = RequestKind::MainAddressChange;
    SendServiceRequest(QStringLiteral("hearen"),
                       {AccountUser(), AccountPassword(), AccountUser(), m_session.NewMainAddress});
}

void ServiceRequests::ChangeMainAddress()
{
    const QString prompt = FormatText(ServiceTexts::ChangeMainAddressPrompt);
    for (;;) {
        m_session.NewMainAddress = m_dialogs.inputBox(prompt, QStringLiteral("Tarnpost"), m_session.NewMainAddress);
        if (m_session.NewMainAddress.isEmpty())
            return;
        if (CheckAddressSyntax(m_dialogs, m_session.NewMainAddress))
            break;
    }
    RequestMainAddressChange();
}

void ServiceRequests::OpenTopUpPage()
{
    m_desktop.openTarget(TopUpUrl(AccountUser()), 3);
}

void ServiceRequests::DeleteNextMarked()
{
    if (const std::optional<QString> address = m_view.TakeNextTickedAddress())
        RequestDeletion(*address);
    else
        RequestDeleteList();
}
