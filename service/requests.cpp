/*
 * Starts each service request. It checks that a transfer may start, holds the request while the
 * passwords are unknown, and records in RequestSession what was asked, which reply handling reads
 * later. Then it hands Transfer a URL built from a command word and its values. Changing the main
 * address prompts until a well-formed address or an empty answer. Deleting ticked addresses sends
 * one deletion per call, and the delete list once none is left.
 */
#include "service/requests.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "service/messages.h"
#include "service/requestsession.h"
#include "service/serviceinputs.h"
#include "service/servicemessages.h"
#include "service/serviceoutcomes.h"
#include "service/serviceurl.h"
#include "service/transfer.h"

namespace {

// Local part and domain of an address: the first two pieces of the text split at every "@".
QPair<QString, QString> SplitAddress(const QString& address)
{
    // value() gives empty strings for missing pieces, so "name" gives an empty domain and "a@b@c"
    // gives ("a", "b").
    const QStringList pieces = address.split(u'@');
    return {pieces.value(0), pieces.value(1)};
}

} // namespace

ServiceRequests::ServiceRequests(RequestSession& session, ServiceInputs& inputs, ServiceOutcomes& outcomes,
                                 Transfer& transfer, Dialogs& dialogs, Desktop& desktop)
    : m_session(session), m_inputs(inputs), m_outcomes(outcomes), m_transfer(transfer), m_dialogs(dialogs),
      m_desktop(desktop)
{
}

// Every request routine first asks whether a request may start: one that runs keeps its kind and values,
// which its reply is handled by. The busy check keeps the user's commands out before they get here.
void ServiceRequests::SendServiceRequest(const QString& commandWord, const QStringList& values)
{
    // The URL carries the password: it is handed on, never logged or shown.
    m_transfer.StartTransfer(RequestUrl(commandWord, values));
}

bool ServiceRequests::WaitForPasswords(std::function<void()> request)
{
    // true means the request was handed to Transfer to hold and the caller must return.
    // OnPasswordsKnown releases it, and it then runs again from the top, including the transfer
    // check.
    if (m_inputs.PasswordsKnown())
        return false;
    m_transfer.HoldRequest(std::move(request));
    return true;
}

void ServiceRequests::OnPasswordsKnown()
{
    m_transfer.ReleaseHeldRequest();
}

QString ServiceRequests::AccountUser() const
{
    // Blanks are trimmed on each read, so every request uses the fields as they are when it is
    // sent.
    return TrimBlanks(m_inputs.AccountUserText());
}

QString ServiceRequests::AccountPassword() const
{
    return TrimBlanks(m_inputs.AccountPasswordText());
}

void ServiceRequests::QueryAccountStatus()
{
    // The transfer check comes first, so a request that may not start is dropped rather than held.
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this] { QueryAccountStatus(); }))
        return;
    m_session.Kind = RequestKind::AccountStatus;
    SendServiceRequest(QStringLiteral("auth"), {AccountUser(), AccountPassword()});
}

void ServiceRequests::RequestNewPassword()
{
    // Sends no account password, but may need the proxy login's.
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this] { RequestNewPassword(); }))
        return;
    // A malformed user address shows the syntax message, and nothing is sent or recorded.
    if (!CheckAddressSyntax(m_dialogs, AccountUser()))
        return;
    // Emitted before the request is sent.
    emit m_outcomes.PasswordDiscarded();
    m_session.Kind = RequestKind::NewPassword;
    SendServiceRequest(QStringLiteral("reqpw"), {AccountUser()});
}

void ServiceRequests::RequestNewAddress()
{
    // A command from the page, so byKey is false.
    RequestNewAddress(m_inputs.CurrentNewAddressInput(), false);
}

void ServiceRequests::RequestNewAddress(const NewAddressInput& input, bool byKey)
{
    // input is captured by value, so a held request sends the values as they were when the command
    // was given.
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this, input, byKey] { RequestNewAddress(input, byKey); }))
        return;
    m_session.NewAddressByKey = byKey;
    m_session.Kind = RequestKind::NewAddress;
    // The full address and purpose are kept for reply handling, which stores the purpose once the
    // address exists.
    m_session.NewAddress = input.localPart + u'@' + input.domain;
    m_session.NewAddressPurpose = input.purpose;
    // Values in order: user, password, local part, domain, user again, expiry text.
    SendServiceRequest(QStringLiteral("add"), {AccountUser(), AccountPassword(), input.localPart, input.domain,
                                               AccountUser(), input.expiryText});
}

void ServiceRequests::RequestChangeList()
{
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this] { RequestChangeList(); }))
        return;
    m_session.Kind = RequestKind::ChangeList;
    // The three list kinds send the same request; only the recorded Kind tells their replies
    // apart.
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestDeleteList()
{
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this] { RequestDeleteList(); }))
        return;
    m_session.Kind = RequestKind::DeleteList;
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestMenuList()
{
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this] { RequestMenuList(); }))
        return;
    m_session.Kind = RequestKind::MenuList;
    SendServiceRequest(QStringLiteral("list"), {AccountUser(), AccountPassword(), AccountUser()});
}

void ServiceRequests::RequestExpiryChange(bool withDate)
{
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this, withDate] { RequestExpiryChange(withDate); }))
        return;
    const QString address = m_inputs.SelectedChangeAddress();
    // Returns after the password wait without recording a kind or sending anything.
    if (address.isEmpty())
        return; // no address chosen: nothing to change
    // Without a date, an empty text is sent as the last value.
    const QString dateText = withDate ? m_inputs.ChosenChangeDateText() : QString();
    const auto [localPart, domain] = SplitAddress(address);
    m_session.Kind = RequestKind::ExpiryChange;
    SendServiceRequest(QStringLiteral("date"),
                       {AccountUser(), AccountPassword(), localPart, domain, AccountUser(), dateText});
}

void ServiceRequests::RequestDeletion(const QString& address)
{
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this, address] { RequestDeletion(address); }))
        return;
    // Recorded for reply handling before the request goes out.
    m_session.DeletingAddress = address;
    const auto [localPart, domain] = SplitAddress(address);
    m_session.Kind = RequestKind::Deletion;
    SendServiceRequest(QStringLiteral("del"), {AccountUser(), AccountPassword(), localPart, domain, AccountUser()});
}

void ServiceRequests::RequestMainAddressChange()
{
    if (!m_transfer.MayStartTransfer() || WaitForPasswords([this] { RequestMainAddressChange(); }))
        return;
    m_session.Kind = RequestKind::MainAddressChange;
    // NewMainAddress was set by the prompt in ChangeMainAddress.
    SendServiceRequest(QStringLiteral("hearen"),
                       {AccountUser(), AccountPassword(), AccountUser(), m_session.NewMainAddress});
}

void ServiceRequests::ChangeMainAddress()
{
    // Only the transfer check here; the password wait happens in RequestMainAddressChange.
    if (!m_transfer.MayStartTransfer())
        return;
    const QString prompt = FormatText(ServiceTexts::ChangeMainAddressPrompt);
    // An empty answer or a cancelled prompt ends the loop. A malformed address shows the syntax
    // message and prompts again with the typed text filled in.
    for (;;) {
        m_session.NewMainAddress = m_dialogs.InputBox(prompt, QStringLiteral("Tarnpost"), m_session.NewMainAddress);
        if (m_session.NewMainAddress.isEmpty())
            return;
        if (CheckAddressSyntax(m_dialogs, m_session.NewMainAddress))
            break;
    }
    RequestMainAddressChange();
}

void ServiceRequests::OpenTopUpPage()
{
    // TopUpUrl receives the trimmed user name.
    m_desktop.OpenTarget(TopUpUrl(AccountUser()));
}

void ServiceRequests::DeleteNextMarked()
{
    if (!m_transfer.MayStartTransfer())
        return;
    // An empty optional means no ticked address is left, and the delete list is fetched instead.
    if (const std::optional<QString> address = m_inputs.NextTickedAddress()) {
        // DeletionStarted is emitted before the request is started.
        emit m_outcomes.DeletionStarted(*address);
        RequestDeletion(*address);
    } else {
        RequestDeleteList();
    }
}
