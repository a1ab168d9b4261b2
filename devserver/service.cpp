#include "devserver/service.h"

#include "devserver/mails.h"
#include "devserver/requestlog.h"
#include "devserver/resultcodes.h"
#include "devserver/textcheck.h"
#include "service/serviceconstants.h"

#include <algorithm>

namespace {

const std::string& valueAt(const std::vector<std::string>& values, std::size_t index)
{
    static const std::string empty;
    return index < values.size() ? values[index] : empty;
}

std::string record(int code, const std::string& fields = {})
{
    std::string text(ServiceConstants::ReplyMarker);
    text += ':';
    text += std::to_string(code);
    text += code == ResultCode::Ok ? ":OK" : ":ERR";
    if (!fields.empty()) {
        text += ':';
        text += fields;
    }
    return text;
}

// A valid expiry date text that lies after today, as the ISO date kept in the database.
std::optional<std::string> futureExpiry(const std::string& text, std::chrono::year_month_day today)
{
    const auto date = parseExpiryDateText(text);
    if (!date || std::chrono::sys_days{*date} <= std::chrono::sys_days{today})
        return std::nullopt;
    return isoDate(*date);
}

} // namespace

Service::Service(Database& db, Passwords& passwords, Outbox& outbox, const Clock& clock, ServiceSettings settings)
    : m_db(db), m_store(db), m_passwords(passwords), m_outbox(outbox), m_clock(clock), m_settings(std::move(settings))
{
    for (std::string& domain : m_settings.noMailerDomains)
        domain = asciiLower(domain);
}

std::string Service::reply(int code)
{
    return record(code);
}

std::string Service::handle(const std::string& command, const std::vector<std::string>& values)
{
    sweepIfNewDay();
    if (command == "auth")
        return auth(values);
    if (command == "reqpw")
        return requestPassword(values);
    if (command == "add")
        return add(values);
    if (command == "list")
        return list(values);
    if (command == "date")
        return changeExpiry(values);
    if (command == "del")
        return remove(values);
    if (command == "hearen")
        return moveAccount(values);
    return record(ResultCode::UnknownCommand);
}

Service::Login Service::login(const std::string& mainAddress, const std::string& password)
{
    std::optional<Account> account;
    {
        std::lock_guard lock(m_dbMutex);
        account = m_store.findAccount(mainAddress);
    }
    if (!account)
        return {ResultCode::NoAccount, {}};
    // The slow part (Argon2id) runs without the database lock.
    if (!m_passwords.verify(account->passwordHash, password))
        return {ResultCode::WrongPassword, {}};
    return {ResultCode::Ok, *account};
}

std::optional<Account> Service::stillValid(const Login& login, int& code)
{
    auto current = m_store.findAccountById(login.account.id);
    if (!current || !equalsIgnoringCase(current->mainAddress, login.account.mainAddress)) {
        code = ResultCode::NoAccount;
        return std::nullopt;
    }
    if (current->passwordHash != login.account.passwordHash) {
        code = ResultCode::WrongPassword;
        return std::nullopt;
    }
    return current;
}

template <typename Work>
std::string Service::withValidAccount(const Login& verified, Work&& work, AfterCommit afterCommit)
{
    std::lock_guard lock(m_dbMutex);
    bool committed = false;
    std::string reply;
    {
        Transaction transaction(m_db);
        int code = 0;
        const auto account = stillValid(verified, code);
        if (!account)
            return record(code);
        const auto commit = [&transaction, &committed] {
            transaction.commit();
            committed = true;
        };
        reply = work(*account, commit);
    }
    if (committed && afterCommit == AfterCommit::Sweep)
        trySweepLocked();
    return reply;
}

bool Service::hasMailer(const std::string& domain) const
{
    const std::string lower = asciiLower(domain);
    const auto under = [&lower](const std::string& parent) {
        return lower == parent || (lower.size() > parent.size() && lower.ends_with("." + parent));
    };
    if (under("invalid"))
        return false;
    return std::none_of(m_settings.noMailerDomains.begin(), m_settings.noMailerDomains.end(), under);
}

std::string Service::news()
{
    std::string text = m_settings.news
                           ? *m_settings.news
                           : m_store.meta("news").value_or("Keine Neuigkeiten vom lokalen Tarnpost-Dienst.");
    std::erase(text, '\r');
    return text;
}

std::string Service::auth(const std::vector<std::string>& values)
{
    const Login verified = login(valueAt(values, 0), valueAt(values, 1));
    if (verified.code != ResultCode::Ok)
        return record(verified.code);
    return withValidAccount(verified, [this](const Account& account, const auto& commit) {
        const std::int64_t active = m_store.countAddresses(account.id);
        const std::string fields = std::to_string(account.tier) + ":" + std::to_string(account.free) + ":" +
                                   std::to_string(active) + ":" + m_settings.versionLine + "\n" + news();
        commit();
        return record(ResultCode::Ok, fields);
    });
}

std::string Service::requestPassword(const std::vector<std::string>& values)
{
    const std::string& mainAddress = valueAt(values, 0);
    if (!isMailAddressSyntaxOk(mainAddress))
        return record(ResultCode::BadMainAddress);
    const std::string domain(domainOf(mainAddress));
    if (mailDomainIndex(domain) >= 0)
        return record(ResultCode::MainIsServiceAddress);
    if (!hasMailer(domain))
        return record(ResultCode::MainHasNoMailer);

    const std::string password = Passwords::randomPassword();
    const std::string hash = m_passwords.hash(password);
    std::lock_guard lock(m_dbMutex);
    Transaction transaction(m_db);
    std::string recipient = mainAddress;
    if (const auto account = m_store.findAccount(mainAddress)) {
        m_store.setPasswordHash(account->id, hash);
        recipient = account->mainAddress;
    } else {
        m_store.createAccount(mainAddress, hash, Tier::Trial, Tier::TrialFreeAddresses, m_clock.nowSeconds());
    }
    // Mailed before the commit: should the commit fail, the mail holds a password that was never set, which
    // a further request mends; the other order could set a password nobody ever learns.
    m_outbox.append(passwordMail(recipient, password), m_clock.nowSeconds());
    transaction.commit();
    return record(ResultCode::Ok);
}

std::string Service::add(const std::vector<std::string>& values)
{
    const Login verified = login(valueAt(values, 0), valueAt(values, 1));
    if (verified.code != ResultCode::Ok)
        return record(verified.code);
    const std::string& localPart = valueAt(values, 2);
    const std::string& domain = valueAt(values, 3);
    const std::string& target = valueAt(values, 4);
    const std::string& expiryText = valueAt(values, 5);

    if (!equalsIgnoringCase(target, verified.account.mainAddress))
        return record(ResultCode::TargetNotAllowed);
    const int domainIndex = mailDomainIndex(domain);
    if (domainIndex < 0)
        return record(ResultCode::DomainNotAllowed);
    if (!isForwardingLocalPartOk(localPart))
        return record(ResultCode::BadLocalPart);
    std::optional<std::string> expiry;
    if (!expiryText.empty()) {
        expiry = futureExpiry(expiryText, m_clock.today());
        if (!expiry)
            return record(ResultCode::NoSuchEntry);
    }
    const std::string lowerLocal = asciiLower(localPart);
    const std::string lowerDomain(ServiceConstants::MailDomains[static_cast<std::size_t>(domainIndex)]);

    return withValidAccount(
        verified,
        [&](const Account& account, const auto& commit) {
            if (m_store.addressExists(lowerLocal, lowerDomain))
                return record(ResultCode::AddressTaken);
            if (account.free <= 0)
                return record(account.tier == Tier::Trial ? ResultCode::TrialExhausted : ResultCode::NoFreeAddresses);
            m_store.insertAddress(account.id, lowerLocal, lowerDomain, expiry, m_clock.nowSeconds());
            m_store.setTierAndFree(account.id, account.tier, account.free - 1);
            commit();
            forgetLists();
            return record(ResultCode::Ok);
        },
        expiry ? AfterCommit::Sweep : AfterCommit::Nothing);
}

std::string Service::list(const std::vector<std::string>& values)
{
    const Login verified = login(valueAt(values, 0), valueAt(values, 1));
    if (verified.code != ResultCode::Ok)
        return record(verified.code);
    return withValidAccount(verified, [this](const Account& account, const auto& commit) {
        const std::int64_t dataVersion = m_db.dataVersion();
        if (dataVersion != m_listsDataVersion || m_lists.size() > 1000) {
            m_lists.clear();
            m_listsDataVersion = dataVersion;
        }
        auto cached = m_lists.find(account.id);
        if (cached == m_lists.end())
            cached = m_lists.emplace(account.id, m_store.listPayload(account.id)).first;
        std::string text = record(ResultCode::Ok, "");
        text += ':';
        text += cached->second;
        commit();
        return text;
    });
}

std::string Service::changeExpiry(const std::vector<std::string>& values)
{
    const Login verified = login(valueAt(values, 0), valueAt(values, 1));
    if (verified.code != ResultCode::Ok)
        return record(verified.code);
    const std::string localPart = asciiLower(valueAt(values, 2));
    const std::string domain = asciiLower(valueAt(values, 3));
    const std::string& expiryText = valueAt(values, 5);

    std::optional<std::string> expiry;
    if (!expiryText.empty()) {
        expiry = futureExpiry(expiryText, m_clock.today());
        if (!expiry)
            return record(ResultCode::NoSuchEntry);
    }
    return withValidAccount(
        verified,
        [&](const Account& account, const auto& commit) {
            const auto address = m_store.findAddress(account.id, localPart, domain);
            if (!address)
                return record(ResultCode::NoSuchEntry);
            m_store.setExpiry(address->id, expiry);
            commit();
            forgetLists();
            return record(ResultCode::Ok);
        },
        expiry ? AfterCommit::Sweep : AfterCommit::Nothing);
}

std::string Service::remove(const std::vector<std::string>& values)
{
    const Login verified = login(valueAt(values, 0), valueAt(values, 1));
    if (verified.code != ResultCode::Ok)
        return record(verified.code);
    const std::string localPart = asciiLower(valueAt(values, 2));
    const std::string domain = asciiLower(valueAt(values, 3));

    return withValidAccount(verified, [&](const Account& account, const auto& commit) {
        const auto address = m_store.findAddress(account.id, localPart, domain);
        if (!address)
            return record(ResultCode::NoSuchEntry);
        if (m_clock.nowSeconds() - address->created < DeleteGuardSeconds)
            return record(ResultCode::TooNewToDelete);
        m_store.deleteAddress(address->id);
        commit();
        forgetLists();
        return record(ResultCode::Ok);
    });
}

std::string Service::moveAccount(const std::vector<std::string>& values)
{
    const Login verified = login(valueAt(values, 0), valueAt(values, 1));
    if (verified.code != ResultCode::Ok)
        return record(verified.code);
    const std::string& current = valueAt(values, 2);
    const std::string& newMain = valueAt(values, 3);
    if (verified.account.tier == Tier::Trial)
        return record(ResultCode::NotForTrial);
    if (!equalsIgnoringCase(current, verified.account.mainAddress))
        return record(ResultCode::TargetNotAllowed);
    if (!isMailAddressSyntaxOk(newMain))
        return record(ResultCode::BadNewMain);
    const std::string domain(domainOf(newMain));
    if (mailDomainIndex(domain) >= 0)
        return record(ResultCode::NewMainIsServiceAddress);
    if (!hasMailer(domain))
        return record(ResultCode::NewMainHasNoMailer);

    return withValidAccount(verified, [&](const Account& account, const auto& commit) {
        if (m_store.findAccount(newMain))
            return record(ResultCode::NewMainTaken);
        m_store.setMainAddress(account.id, newMain);
        commit();
        return record(ResultCode::Ok);
    });
}

void Service::sweepIfNewDay()
{
    const std::int64_t day = std::chrono::sys_days{m_clock.today()}.time_since_epoch().count();
    if (m_lastSweepDay.load() == day)
        return;
    std::lock_guard lock(m_dbMutex);
    if (m_lastSweepDay.load() != day)
        trySweepLocked();
    // Also after a failure: the periodic sweep tries again, requests need not wait for it.
    m_lastSweepDay = day;
}

void Service::trySweepLocked()
{
    try {
        sweepLocked();
    } catch (const std::exception& e) {
        logLine(std::string("sweep failed: ") + e.what());
    }
}

void Service::sweep()
{
    std::lock_guard lock(m_dbMutex);
    sweepLocked();
}

void Service::sweepLocked()
{
    const auto today = m_clock.today();
    const std::string todayIso = isoDate(today);
    // One transaction per reminder: each is marked as sent right after it is mailed, so a failure further
    // on cannot mail it a second time.
    for (const DueReminder& due : m_store.dueReminders(todayIso, isoDate(addDays(today, ReminderDays)))) {
        Transaction transaction(m_db);
        const auto expiry = parseIsoDate(due.expiryIso);
        if (expiry)
            m_outbox.append(expiryReminderMail(due.mainAddress, due.address, *expiry), m_clock.nowSeconds());
        m_store.markReminded(due.addressId);
        transaction.commit();
    }
    Transaction transaction(m_db);
    if (m_store.deleteExpired(todayIso) > 0)
        forgetLists();
    transaction.commit();
    m_lastSweepDay = std::chrono::sys_days{today}.time_since_epoch().count();
}

std::optional<AccountView> Service::accountView(const std::string& mainAddress)
{
    std::lock_guard lock(m_dbMutex);
    Transaction transaction(m_db);
    const auto account = m_store.findAccount(mainAddress);
    if (!account)
        return std::nullopt;
    AccountView view{account->id, account->mainAddress, account->tier, account->free,
                     m_store.countAddresses(account->id)};
    transaction.commit();
    return view;
}

std::optional<AccountView> Service::topUp(std::int64_t accountId)
{
    std::lock_guard lock(m_dbMutex);
    Transaction transaction(m_db);
    const auto account = m_store.findAccountById(accountId);
    if (!account)
        return std::nullopt;
    const int tier = std::max(account->tier, Tier::Entry);
    const std::int64_t free = account->free + Tier::TopUpFreeAddresses;
    m_store.setTierAndFree(account->id, tier, free);
    AccountView view{account->id, account->mainAddress, tier, free, m_store.countAddresses(account->id)};
    transaction.commit();
    return view;
}
