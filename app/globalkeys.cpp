#include "app/globalkeys.h"

#include "addresses/newaddress.h"
#include "app/appcontext.h"
#include "app/controller.h"
#include "platform/clock.h"
#include "platform/globalshortcuts.h"
#include "platform/notifier.h"
#include "platform/textutil.h"
#include "service/connection.h"
#include "service/serviceconstants.h"
#include "service/serviceinputs.h"
#include "settings/settingsstore.h"

GlobalKeyHandler::GlobalKeyHandler(AppContext& context, Controller& controller, GlobalShortcuts& keys,
                                   Notifier& notifier, QObject* parent)
    : QObject(parent), m_ctx(context), m_controller(controller), m_notifier(notifier)
{
    m_controller.Service().Replies().SetNotifier(&m_notifier);
    connect(&keys, &GlobalShortcuts::Activated, this, &GlobalKeyHandler::OnActivated);
}

void GlobalKeyHandler::OnActivated(const QString& id)
{
    if (id == PickAddressKeyId)
        m_controller.Tray().ShowAddressPicker();
    else if (id == NewAddressKeyId)
        CreateAndCopyAddress();
}

NewAddressInput GlobalKeyHandler::SuggestedAddress() const
{
    SettingsStore& settings = m_ctx.settings;
    NewAddressInput input;
    input.localPart = SuggestLocalPart(settings.GetSettingValue(SettingKey::DefaultPrefix),
                                       settings.GetSettingValue(SettingKey::DefaultSuffix), m_ctx.random);
    const auto& domains = ServiceConstants::MailDomains;
    const qint32 index = InRangeOr(RoundToInt(LeadingNumber(settings.GetSettingValue(SettingKey::DefaultDomain))), 0,
                                   qint32(domains.size()) - 1, 0);
    const std::string_view domain = domains[size_t(index)];
    input.domain = QString::fromLatin1(domain.data(), qsizetype(domain.size()));
    input.purpose = SuggestedPurpose(m_ctx.clock.Today());
    return input;
}

void GlobalKeyHandler::CreateAndCopyAddress()
{
    ServiceClient& service = m_controller.Service();
    if (service.RequestTransfer().CheckBusy()) {
        // The window, where the busy text stands, may well be hidden.
        m_notifier.Show(QStringLiteral("Tarnpost"),
                        QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."), QString());
        return;
    }
    // The answer comes later (after a dial, up to a minute); the busy check keeps other commands out meanwhile.
    service.Connection().EnsureInternetConnection([this](bool mayGoOn) {
        if (mayGoOn)
            m_controller.Service().Requests().RequestNewAddress(SuggestedAddress(), true);
    });
}
