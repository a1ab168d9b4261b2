#include "app/globalkeys.h"

#include "addresses/newaddress.h"
#include "app/appcontext.h"
#include "app/controller.h"
#include "platform/activationtoken.h"
#include "platform/backgroundclipboard.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/displayserver.h"
#include "platform/globalshortcuts.h"
#include "platform/notifier.h"
#include "platform/textutil.h"
#include "app/servicecommands.h"
#include "service/serviceconstants.h"
#include "service/serviceinputs.h"
#include "service/servicemessages.h"
#include "settings/settingsstore.h"
#include "tray/addresspicker.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

// The key of the notification whose click copies a new address; the address follows it.
const QString kCopyKeyPrefix = QStringLiteral("kopieren:");

// The start-info text of a new address with the line breaks of a notification.
QString NotificationNotice(const QString& address)
{
    return AddressCreatedNotice(address).replace(QChar(13), QChar(10));
}

} // namespace

GlobalKeyHandler::GlobalKeyHandler(AppContext& context, Controller& controller, GlobalShortcuts& keys,
                                   Notifier& notifier, QObject* parent)
    : QObject(parent), copyNeedsFocus(IsWaylandPlatform(QGuiApplication::platformName())), m_ctx(context),
      m_controller(controller), m_notifier(notifier)
{
    connect(&keys, &GlobalShortcuts::Activated, this, &GlobalKeyHandler::OnActivated);
    connect(&m_notifier, &Notifier::Activated, this, &GlobalKeyHandler::OnNotificationClicked);
    connect(&m_controller.Service(), &ServiceCommands::NewAddressByKeyFinished, this,
            &GlobalKeyHandler::OnNewAddressAnswered);
    m_focusWait.setSingleShot(true);
    connect(&m_focusWait, &QTimer::timeout, this, [this] { FinishFocusedCopy(false); });
}

void GlobalKeyHandler::OnActivated(const QString& id, const QString& activationToken)
{
    if (id == PickAddressKeyId)
        PickAddress(activationToken);
    else if (id == NewAddressKeyId)
        CreateAndCopyAddress(activationToken);
}

void GlobalKeyHandler::Perform(const InstanceRequest& request)
{
    switch (request.verb) {
    case InstanceVerb::Show:
        ShowWindow(m_controller, request.activationToken);
        break;
    case InstanceVerb::Pick:
        PickAddress(request.activationToken);
        break;
    case InstanceVerb::NewAddress:
        CreateAndCopyAddress(request.activationToken);
        break;
    }
}

void GlobalKeyHandler::ShowWindow(Controller& controller, const QString& activationToken)
{
    HandOverActivationToken(activationToken);
    controller.ShowMainWindow();
}

void GlobalKeyHandler::PickAddress(const QString& activationToken)
{
    HandOverActivationToken(activationToken);
    m_controller.Tray().ShowAddressPicker();
}

NewAddressInput GlobalKeyHandler::SuggestedAddress() const
{
    SettingsStore& settings = m_ctx.settings;
    NewAddressInput input;
    input.localPart = SuggestLocalPart(settings.Text(SettingKey::DefaultPrefix),
                                       settings.Text(SettingKey::DefaultSuffix), m_ctx.random);
    const auto& domains = ServiceConstants::MailDomains;
    const std::string_view domain = domains[size_t(DefaultDomainIndex(settings, qint32(domains.size())))];
    input.domain = QString::fromLatin1(domain.data(), qsizetype(domain.size()));
    input.purpose = SuggestedPurpose(m_ctx.clock.Today());
    return input;
}

void GlobalKeyHandler::CreateAndCopyAddress(const QString& activationToken)
{
    ServiceCommands& service = m_controller.Service();
    if (service.RefuseWhileBusy()) {
        // The window, where the busy text stands, may well be hidden.
        m_notifier.Show(QStringLiteral("Tarnpost"),
                        QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."), QString());
        return;
    }
    // The reply comes later; the token is kept for the window that copies the address then (a compositor
    // honours a token for some time, and one that has expired only costs the focus).
    m_requestToken = activationToken;
    // The answer comes later (after a dial, up to a minute); the busy check keeps other commands out meanwhile.
    service.Connection().EnsureInternetConnection([this](bool mayGoOn) {
        if (mayGoOn)
            m_controller.Service().RequestNewAddress(SuggestedAddress(), true);
    });
}

void GlobalKeyHandler::OnNewAddressAnswered(const ServiceOutcome& outcome)
{
    const QString token = std::exchange(m_requestToken, {});
    if (!outcome.Succeeded()) {
        // Notifications break lines with LF.
        m_notifier.Show(QStringLiteral("Tarnpost"), QString(outcome.errorText).replace(QChar(13), QChar(10)),
                        QString());
        return;
    }
    const QString address = outcome.request.newAddress.Address();
    CopyNewAddress(address, NotificationNotice(address), token);
}

void GlobalKeyHandler::CopyNewAddress(const QString& address, const QString& notice, const QString& activationToken)
{
    if (!copyNeedsFocus) {
        m_ctx.clipboard.Clear();
        m_ctx.clipboard.SetText(address);
        TellCopied(address, notice);
        return;
    }
    if (!m_background) {
        CopyFromPicker(address, notice, activationToken);
        return;
    }
    m_background->Copy(address, [this, address, notice, activationToken](bool done) {
        if (done)
            TellCopied(address, notice);
        else
            CopyFromPicker(address, notice, activationToken);
    });
}

void GlobalKeyHandler::TellCopied(const QString& address, const QString& notice)
{
    if (!notice.isEmpty())
        m_notifier.Show(ServiceTexts::AddressCreated, notice, QString());
    emit NewAddressCopied(address);
}

void GlobalKeyHandler::CopyFromPicker(const QString& address, const QString& notice, const QString& activationToken)
{
    AddressPicker* picker = m_controller.Tray().Picker();
    if (!picker) {
        // Without a picker to take the focus, what the toolkit can do.
        m_ctx.clipboard.Clear();
        m_ctx.clipboard.SetText(address);
        TellCopied(address, notice);
        return;
    }
    // An earlier copy still waiting for the focus gives way: its address is offered in a notification.
    if (!m_waitingAddress.isEmpty() && m_waitingAddress != address)
        FinishFocusedCopy(false);
    m_waitingAddress = address;
    m_waitingNotice = notice;
    HandOverActivationToken(activationToken);
    picker->OpenWithNewAddress(address);
    if (!m_focusWatch)
        m_focusWatch = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                               &GlobalKeyHandler::OnFocusWindowChanged);
    m_focusWait.start(focusWaitMs);
    OnFocusWindowChanged();
}

bool GlobalKeyHandler::PickerFocused()
{
    if (pickerFocused)
        return pickerFocused();
    AddressPicker* picker = m_controller.Tray().Picker();
    return picker && picker->isActiveWindow();
}

void GlobalKeyHandler::OnFocusWindowChanged()
{
    if (m_waitingAddress.isEmpty() || !PickerFocused())
        return;
    // Once the focus event has been handled all through (the platform's own bookkeeping included).
    QTimer::singleShot(0, this, [this] {
        if (!m_waitingAddress.isEmpty() && PickerFocused())
            FinishFocusedCopy(true);
    });
}

void GlobalKeyHandler::FinishFocusedCopy(bool focused)
{
    m_focusWait.stop();
    disconnect(std::exchange(m_focusWatch, {}));
    const QString address = std::exchange(m_waitingAddress, {});
    const QString notice = std::exchange(m_waitingNotice, {});
    if (address.isEmpty())
        return;
    AddressPicker* picker = m_controller.Tray().Picker();
    if (focused && picker && picker->CurrentAddress() == address) {
        // Copied now, and the picker stays open with the address chosen: a toolkit may set the clipboard only
        // with the serial of an input event it received (Qt 6.4 on Wayland does so), which a window that has
        // merely got the focus has not; Enter in the picker then copies for certain and closes it.
        m_ctx.clipboard.Clear();
        m_ctx.clipboard.SetText(address);
        TellCopied(address, notice.isEmpty() ? QString()
                                             : notice + QStringLiteral("\n\nDie Eingabetaste in „Adresse wählen“ "
                                                                       "legt sie in die Zwischenablage."));
        return;
    }
    // No focus to be had now: the click on the notification brings a token and copies.
    if (picker)
        picker->hide();
    const QString told = notice.isEmpty() ? NotificationNotice(address) : notice;
    m_notifier.Show(ServiceTexts::AddressCreated,
                    told + QStringLiteral("\n\n„Kopieren“ legt sie in die Zwischenablage."),
                    kCopyKeyPrefix + address, QStringLiteral("Kopieren"));
}

void GlobalKeyHandler::OnNotificationClicked(const QString& key)
{
    if (!key.startsWith(kCopyKeyPrefix))
        return;
    // The notifier has handed the click's activation token to the next window that asks for the focus. The
    // user knows the address is made: only a failure is told again.
    CopyNewAddress(key.mid(kCopyKeyPrefix.size()), QString(), QString());
}
