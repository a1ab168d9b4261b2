#include "devserver/admin.h"

#include "devserver/accountstore.h"
#include "devserver/resultcodes.h"
#include "devserver/textcheck.h"
#include "service/serviceconstants.h"

#include <charconv>
#include <cstdio>
#include <iostream>

namespace {

constexpr const char* DemoNews = "Willkommen beim Tarnpost-Demodienst!\n"
                                 "Dieser Dienst läuft nur auf Ihrem Rechner: Mails werden nicht weitergeleitet, "
                                 "sondern im Postausgang des Demodienstes gesammelt.\n"
                                 "Neue Adressen, Verfallsdaten und Löschungen bleiben bis zum nächsten Start erhalten.";

struct DemoAddress
{
    const char* localPart;
    int domainIndex;
    int expiresInDays; // 0: no expiry date
};

constexpr DemoAddress DemoAddresses[] = {
    {"einkauf", 0, 0},      {"newsletter", 2, 30}, {"forum", 1, 0},
    {"gewinnspiel", 4, 10}, {"reisebuero", 3, 0},  {"verein", 5, 90},
};

std::string domainName(int index)
{
    return std::string(ServiceConstants::MailDomains[static_cast<std::size_t>(index)]);
}

bool seedDemo(Database& db, Passwords& passwords, const Clock& clock)
{
    AccountStore store(db);
    // The password nobody knows until --set-password sets one.
    const std::string hash = passwords.hash(Passwords::randomPassword());
    Transaction transaction(db);
    if (!store.meta("news"))
        store.setMeta("news", DemoNews);
    if (!store.findAccount(DemoAccountAddress)) {
        const std::int64_t yesterday = clock.nowSeconds() - 86400;
        const std::int64_t id = store.createAccount(DemoAccountAddress, hash, Tier::Plus, 17, yesterday);
        for (const DemoAddress& address : DemoAddresses) {
            std::optional<std::string> expiry;
            if (address.expiresInDays > 0)
                expiry = isoDate(addDays(clock.today(), address.expiresInDays));
            if (!store.addressExists(address.localPart, domainName(address.domainIndex)))
                store.insertAddress(id, address.localPart, domainName(address.domainIndex), expiry, yesterday);
        }
    }
    transaction.commit();
    return true;
}

bool setPassword(Database& db, Passwords& passwords, const Clock& clock, const std::string& address,
                 std::string password, std::string& error)
{
    if (!isMailAddressSyntaxOk(address)) {
        error = "not a mail address: " + address;
        return false;
    }
    if (password == "-" && !std::getline(std::cin, password)) {
        error = "no password on standard input";
        return false;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        error = "the password must not be empty";
        return false;
    }
    const std::string hash = passwords.hash(password);
    AccountStore store(db);
    Transaction transaction(db);
    if (const auto account = store.findAccount(address))
        store.setPasswordHash(account->id, hash);
    else
        store.createAccount(address, hash, Tier::Trial, Tier::TrialFreeAddresses, clock.nowSeconds());
    transaction.commit();
    return true;
}

bool fill(Database& db, const Clock& clock, const std::string& address, const std::string& countText,
          std::string& error)
{
    int count = 0;
    const auto result = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (result.ec != std::errc() || result.ptr != countText.data() + countText.size() || count < 0 || count > 1000000) {
        error = "--fill expects a count from 0 to 1000000";
        return false;
    }
    AccountStore store(db);
    Transaction transaction(db);
    const auto account = store.findAccount(address);
    if (!account) {
        error = "no account for " + address;
        return false;
    }
    const std::int64_t yesterday = clock.nowSeconds() - 86400;
    int added = 0;
    for (int n = 1; added < count; ++n) {
        char localPart[32];
        std::snprintf(localPart, sizeof localPart, "adresse%05d", n);
        const std::string domain = domainName(n % 6);
        if (store.addressExists(localPart, domain))
            continue;
        std::optional<std::string> expiry;
        if (n % 3 == 0)
            expiry = isoDate(addDays(clock.today(), 30 + n % 300));
        store.insertAddress(account->id, localPart, domain, expiry, yesterday);
        ++added;
    }
    transaction.commit();
    return true;
}

} // namespace

bool runAdminAction(const AdminAction& action, Database& db, Passwords& passwords, const Clock& clock,
                    std::string& error)
{
    switch (action.kind) {
    case AdminAction::SeedDemo:
        return seedDemo(db, passwords, clock);
    case AdminAction::SetPassword:
        return setPassword(db, passwords, clock, action.address, action.argument, error);
    case AdminAction::Fill:
        return fill(db, clock, action.address, action.argument, error);
    }
    return false;
}
