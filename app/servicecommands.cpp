#include "app/servicecommands.h"

#include "addresses/addresslist.h"
#include "addresses/purposestore.h"
#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/mainwindow.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/proxyrows.h"
#include "app/startinfodialog.h"
#include "app/statusbar.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "service/servicemessages.h"
#include "service/serviceurl.h"
#include "settings/passwordstore.h"

#include <utility>

namespace {

const QChar CR(13);

} // namespace

ServiceCommands::ServiceCommands(AppContext& context, MainWindow& window, QObject* parent)
    : QObject(parent), m_ctx(context), m_window(window), m_client(context.transfer, context.settings, context.menuCache),
      m_connection(context.connection, context.dialogs)
{
    StatusBar& status = m_window.Status();
    connect(&m_client, &ServiceClient::StatusText, &status, &StatusBar::SetStatusText);
    connect(&m_client, &ServiceClient::Progress, &status, &StatusBar::ShowProgress);
    connect(&m_connection, &ConnectionCheck::StatusText, &status, &StatusBar::SetStatusText);
    connect(&m_client, &ServiceClient::Finished, this, &ServiceCommands::OnFinished);
    // A command made before the passwords arrived from the keyring runs with them (the window has filled its
    // boxes by then: it heard of them first).
    connect(&m_ctx.passwords, &PasswordStore::Loaded, this, &ServiceCommands::OnPasswordsKnown);
}

ServiceCommands::~ServiceCommands() = default;

bool ServiceCommands::IsBusy() const
{
    return m_client.IsBusy() || m_held || m_connection.IsBusy();
}

bool ServiceCommands::RefuseWhileBusy()
{
    if (!IsBusy())
        return false;
    m_ctx.dialogs.Beep();
    m_window.Status().SetStatusText(m_client.IsBusy() || m_held ? ServiceTexts::BusyRequest : m_connection.BusyText());
    return true;
}

void ServiceCommands::DropWaiting()
{
    m_held = nullptr;
    m_client.Cancel(ServiceClient::Which::GivenUp);
}

void ServiceCommands::CancelAll()
{
    m_connection.Cancel();
    m_held = nullptr;
    m_client.Cancel();
}

void ServiceCommands::Tick()
{
    m_connection.Tick();
    // The unlock prompt of a keyring may stay open for long: the status bar keeps saying what the command waits
    // for (the status bar has aged its text first, in the same tick, so "Bereit" is never seen meanwhile).
    if (m_held && ++m_heldTicks % StatusTextTicks == 0)
        m_window.Status().SetStatusText(ServiceTexts::WaitingForKeyring);
    m_client.Tick();
}

bool ServiceCommands::HoldUntilPasswordsKnown(std::function<void()> command)
{
    // Only a command asks, and its asking is what may open the keyring (and its unlock prompt).
    if (m_ctx.passwords.Fetch())
        return false;
    m_held = std::move(command);
    m_heldTicks = 0;
    m_window.Status().SetStatusText(ServiceTexts::WaitingForKeyring);
    return true;
}

void ServiceCommands::OnPasswordsKnown()
{
    if (const std::function<void()> command = std::exchange(m_held, nullptr))
        command();
}

AccountLogin ServiceCommands::CurrentLogin()
{
    // The account page not built yet shows what it would load; the user cannot have typed into it.
    const auto* page = static_cast<const AccountPage*>(m_window.BuiltPage(Tab::Account));
    return {TrimBlanks(page ? page->MainAddress() : AccountPage::StoredMainAddress(m_ctx.settings)),
            TrimBlanks(page ? page->Password() : AccountPage::StoredPassword(m_ctx.passwords))};
}

ServiceRequest ServiceCommands::Request(RequestKind kind)
{
    // The options page not built yet shows what it would load; asking builds no page.
    const auto* options = static_cast<const OptionsPage*>(m_window.BuiltPage(Tab::Options));
    return MakeRequest(kind, CurrentLogin(),
                       options ? options->Connection() : ProxyRows::StoredConnection(m_ctx.settings, m_ctx.passwords));
}

void ServiceCommands::Send(const ServiceRequest& request)
{
    m_client.Submit(request);
}

void ServiceCommands::QueryAccountStatus()
{
    if (!HoldUntilPasswordsKnown([this] { QueryAccountStatus(); }))
        Send(Request(RequestKind::AccountStatus));
}

void ServiceCommands::RequestNewPassword()
{
    // Sends no account password, but may need the proxy login's.
    if (HoldUntilPasswordsKnown([this] { RequestNewPassword(); }))
        return;
    const ServiceRequest request = Request(RequestKind::NewPassword);
    if (!CheckAddressSyntax(m_ctx.dialogs, request.login.user))
        return;
    m_window.Account().ClearPassword();
    Send(request);
}

void ServiceCommands::RequestNewAddress()
{
    RequestNewAddress(m_window.NewAddress().Input(), false);
}

void ServiceCommands::RequestNewAddress(const NewAddressInput& input, bool byKey)
{
    if (HoldUntilPasswordsKnown([this, input, byKey] { RequestNewAddress(input, byKey); }))
        return;
    ServiceRequest request = Request(RequestKind::NewAddress);
    request.newAddress = input;
    request.byKey = byKey;
    Send(request);
}

void ServiceCommands::RequestChangeList()
{
    if (!HoldUntilPasswordsKnown([this] { RequestChangeList(); }))
        Send(Request(RequestKind::ChangeList));
}

void ServiceCommands::RequestDeleteList()
{
    if (!HoldUntilPasswordsKnown([this] { RequestDeleteList(); }))
        Send(Request(RequestKind::DeleteList));
}

void ServiceCommands::RequestMenuList()
{
    if (!HoldUntilPasswordsKnown([this] { RequestMenuList(); }))
        Send(Request(RequestKind::MenuList));
}

void ServiceCommands::RequestExpiryChange(bool withDate)
{
    if (HoldUntilPasswordsKnown([this, withDate] { RequestExpiryChange(withDate); }))
        return;
    // A list page not built yet has no row selected and no day chosen.
    const auto* page = static_cast<const ChangePage*>(m_window.BuiltPage(Tab::ChangeExpiry));
    const QString address = page ? page->SelectedAddress() : QString();
    if (address.isEmpty())
        return; // no address chosen: nothing to change
    ServiceRequest request = Request(RequestKind::ExpiryChange);
    request.address = address;
    request.dateText = withDate ? page->ChosenDateText() : QString();
    Send(request);
}

void ServiceCommands::DeleteNextMarked()
{
    const auto* page = static_cast<const DeletePage*>(m_window.BuiltPage(Tab::Delete));
    const std::optional<QString> address = page ? page->NextTickedAddress() : std::nullopt;
    if (!address) {
        RequestDeleteList();
        return;
    }
    // Its row leaves the list as the deletion begins.
    m_window.Delete().RemoveTickedAddress(*address);
    const auto send = [this, address = *address] {
        ServiceRequest request = Request(RequestKind::Deletion);
        request.address = address;
        Send(request);
    };
    if (!HoldUntilPasswordsKnown(send))
        send();
}

void ServiceCommands::ChangeMainAddress()
{
    const QString prompt = FormatText(ServiceTexts::ChangeMainAddressPrompt);
    for (;;) {
        m_newMainAddress = m_ctx.dialogs.InputBox(prompt, QStringLiteral("Tarnpost"), m_newMainAddress);
        if (m_newMainAddress.isEmpty())
            return;
        if (CheckAddressSyntax(m_ctx.dialogs, m_newMainAddress))
            break;
    }
    const QString newMainAddress = m_newMainAddress;
    const auto send = [this, newMainAddress] {
        ServiceRequest request = Request(RequestKind::MainAddressChange);
        request.newMainAddress = newMainAddress;
        Send(request);
    };
    if (!HoldUntilPasswordsKnown(send))
        send();
}

void ServiceCommands::OpenTopUpPage()
{
    m_ctx.desktop.OpenTarget(TopUpUrl(CurrentLogin().user));
}

void ServiceCommands::ShowStatus(const ServiceOutcome& outcome)
{
    m_window.Status().SetStatusText(outcome.statusText);
}

void ServiceCommands::ShowError(const ServiceOutcome& outcome)
{
    if (!outcome.errorText.isEmpty())
        ShowApplicationError(m_ctx.dialogs, outcome.errorText);
}

void ServiceCommands::OnFinished(const ServiceOutcome& outcome)
{
    if (outcome.CommunicationFailed()) {
        if (outcome.transferFailed)
            m_ctx.dialogs.Beep();
        ShowStatus(outcome);
        emit CommunicationErrorAnswered(AskAfterCommunicationError(m_ctx.dialogs, outcome.problem));
        return;
    }
    switch (outcome.Kind()) {
    case RequestKind::NewAddress:
        NewAddressCreated(outcome);
        return;
    case RequestKind::ChangeList:
    case RequestKind::DeleteList:
        ShowAddressList(outcome);
        ShowStatus(outcome);
        return;
    case RequestKind::MenuList:
        ShowStatus(outcome);
        ShowError(outcome);
        if (outcome.listPayload) {
            emit ListStored();
            emit MenuListStored();
        }
        return;
    case RequestKind::ExpiryChange:
        // The list shows the new date, or what the service kept.
        RequestChangeList();
        break;
    case RequestKind::Deletion:
        if (!outcome.Succeeded())
            m_undeletable += outcome.request.address + CR;
        DeleteNextMarked();
        break;
    case RequestKind::MainAddressChange:
        MainAddressAnswered(outcome);
        return;
    case RequestKind::AccountStatus:
        // Shown when the account page is (the controller's choice).
        m_accountReport = *outcome.accountReport;
        // After a failed login the controller says what it means for the page asked for; a page that follows
        // a successful one may send its own request, whose text then stands.
        if (!outcome.Succeeded())
            ShowStatus(outcome);
        emit AccountChecked(outcome.Succeeded());
        if (outcome.Succeeded())
            ShowStatus(outcome);
        return;
    case RequestKind::NewPassword:
        m_window.Account().SetReport(*outcome.accountReport);
        break;
    case RequestKind::None:
        break;
    }
    ShowStatus(outcome);
    ShowError(outcome);
}

void ServiceCommands::ShowAddressList(const ServiceOutcome& outcome)
{
    if (!outcome.listPayload)
        return; // refused: the page stays as it is
    emit ListStored();
    const QList<AddressRow> rows = ParseAddressList(*outcome.listPayload);
    if (outcome.Kind() == RequestKind::ChangeList)
        m_window.Change().ShowList(rows);
    else
        m_window.Delete().ShowList(rows);
    if (!m_undeletable.isEmpty()) {
        m_ctx.dialogs.MessageBox(
            FormatText(QStringLiteral("Die folgenden Adressen konnten noch nicht gelöscht werden,\\nda sie gerade "
                                      "eben erst angelegt wurden. Bitte warten Sie\\nein paar Sekunden und versuchen "
                                      "Sie es dann erneut.\\n\\n%1"),
                       {std::exchange(m_undeletable, QString())}),
            MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    }
}

void ServiceCommands::NewAddressCreated(const ServiceOutcome& outcome)
{
    const QString address = outcome.request.newAddress.Address();
    if (outcome.request.byKey) {
        // Told in a notification by whoever asked: the window may well be hidden.
        ShowStatus(outcome);
        if (outcome.purposeNotStored)
            m_ctx.dialogs.MessageBox(PurposeNotStoredText(address), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
        emit NewAddressByKeyFinished(outcome);
        return;
    }
    if (!outcome.Succeeded()) {
        ShowStatus(outcome);
        ShowError(outcome);
        return;
    }
    m_ctx.clipboard.Clear();
    m_ctx.clipboard.SetText(address);
    if (outcome.purposeNotStored)
        m_ctx.dialogs.MessageBox(PurposeNotStoredText(address), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
    ShowStartInfo(m_ctx, AddressCreatedNotice(address), m_window.ProgramIcon());
    ShowStatus(outcome);
}

void ServiceCommands::MainAddressAnswered(const ServiceOutcome& outcome)
{
    if (outcome.question) {
        ShowStatus(outcome);
        const MsgAnswer answer =
            m_ctx.dialogs.MessageBox(outcome.question->text, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
        if (answer == MsgAnswer::Yes && outcome.question->then == ServiceQuestion::Then::OpenTopUpPage)
            OpenTopUpPage();
        return;
    }
    if (!outcome.Succeeded()) {
        ShowStatus(outcome);
        ShowError(outcome);
        return;
    }
    m_window.Account().SetMainAddress(outcome.request.newMainAddress);
    m_ctx.dialogs.MessageBox(outcome.statusText, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    // The account's status under its new address.
    QueryAccountStatus();
    ShowStatus(outcome);
}
