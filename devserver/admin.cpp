/*
 * Carries out one-off administrative actions on the database: seeding a demo account, setting an
 * account's password or creating the account, and filling an account with many generated
 * addresses. RunAdminAction picks the action. Each action works through an AccountStore inside one
 * Transaction and calls Commit only at its end, and its error paths return before Commit is
 * reached. Failures are reported through the error string and a false result.
 */
#include "devserver/admin.h"

#include "devserver/accountrules.h"
#include "devserver/accountstore.h"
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

// One demo address: domainIndex indexes ServiceConstants::MailDomains, and a positive
// expiresInDays becomes an expiry that many days after today, so 30 gives today plus 30 days.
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

std::string DomainName(int index)
{
    return std::string(ServiceConstants::MailDomains[static_cast<std::size_t>(index)]);
}

// Can run on every start: the news is written only when it is missing, and the account and its
// addresses only when the demo account is absent. Any address already taken by some account is
// skipped. Always returns true.
bool SeedDemo(Database& db, Passwords& passwords, const Clock& clock)
{
    AccountStore store(db);
    // The password nobody knows until --set-password sets one.
    const std::string hash = passwords.Hash(Passwords::RandomPassword());
    Transaction transaction(db);
    if (!store.Meta("news"))
        store.SetMeta("news", DemoNews);
    if (!store.FindAccount(DemoAccountAddress)) {
        // Creation is set 86400 seconds back, so the age of the seeded addresses already exceeds
        // DeleteGuardSeconds.
        const std::int64_t yesterday = clock.NowSeconds() - 86400;
        const std::int64_t id = store.CreateAccount(DemoAccountAddress, hash, Tier::Plus, 17, yesterday);
        for (const DemoAddress& address : DemoAddresses) {
            std::optional<std::string> expiry;
            if (address.expiresInDays > 0)
                expiry = IsoDate(AddDays(clock.Today(), address.expiresInDays));
            if (!store.AddressExists(address.localPart, DomainName(address.domainIndex)))
                store.InsertAddress(id, address.localPart, DomainName(address.domainIndex), expiry, yesterday);
        }
    }
    transaction.Commit();
    return true;
}

bool SetPassword(Database& db, Passwords& passwords, const Clock& clock, const std::string& address,
                 std::string password, std::string& error)
{
    if (!IsMailAddressSyntaxOk(address)) {
        error = "not a mail address: " + address;
        return false;
    }
    // A password of "-" is read as one line from standard input, and a trailing CR from CRLF input
    // is dropped before the empty check.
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
    const std::string hash = passwords.Hash(password);
    AccountStore store(db);
    Transaction transaction(db);
    // An existing account only gets the new hash; an unknown address becomes a Trial account with
    // TrialFreeAddresses free addresses.
    if (const auto account = store.FindAccount(address))
        store.SetPasswordHash(account->id, hash);
    else
        store.CreateAccount(address, hash, Tier::Trial, Tier::TrialFreeAddresses, clock.NowSeconds());
    transaction.Commit();
    return true;
}

bool Fill(Database& db, const Clock& clock, const std::string& address, const std::string& countText,
          std::string& error)
{
    int count = 0;
    const auto result = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    // The whole text must parse: "12x" stops at x and is refused, and "-3" parses but fails the
    // range check.
    if (result.ec != std::errc() || result.ptr != countText.data() + countText.size() || count < 0 || count > 1000000) {
        error = "--fill expects a count from 0 to 1000000";
        return false;
    }
    AccountStore store(db);
    Transaction transaction(db);
    const auto account = store.FindAccount(address);
    if (!account) {
        error = "no account for " + address;
        return false;
    }
    const std::int64_t yesterday = clock.NowSeconds() - 86400;
    int added = 0;
    // n keeps rising past names already taken, while added counts only real inserts, so exactly
    // count addresses are added; a count of 0 inserts none but still commits.
    for (int n = 1; added < count; ++n) {
        char localPart[32];
        // n = 7 gives adresse00007 on domain index 1; the number is padded to five digits, and a
        // larger n simply gets longer.
        std::snprintf(localPart, sizeof localPart, "adresse%05d", n);
        const std::string domain = DomainName(n % 6);
        if (store.AddressExists(localPart, domain))
            continue;
        std::optional<std::string> expiry;
        // Every third n gets an expiry 30 to 329 days out: n = 3 gives 33 days, and n = 300 gives
        // 30.
        if (n % 3 == 0)
            expiry = IsoDate(AddDays(clock.Today(), 30 + n % 300));
        store.InsertAddress(account->id, localPart, domain, expiry, yesterday);
        ++added;
    }
    transaction.Commit();
    return true;
}

} // namespace

bool RunAdminAction(const AdminAction& action, Database& db, Passwords& passwords, const Clock& clock,
                    std::string& error)
{
    switch (action.kind) {
    case AdminAction::SeedDemo:
        return SeedDemo(db, passwords, clock);
    case AdminAction::SetPassword:
        return SetPassword(db, passwords, clock, action.address, action.argument, error);
    case AdminAction::Fill:
        return Fill(db, clock, action.address, action.argument, error);
    }
    // Reached only for a kind outside the three cases, and error is left unchanged.
    return false;
}
