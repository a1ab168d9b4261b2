/*
 * Turns one decoded request into a reply record of the form marker, code, "OK" or "ERR", then
 * optional fields, all joined by ':'. Each password command first runs LogIn, which reads the
 * account under the database lock and then runs the slow password check without it.
 * WithValidAccount then takes the lock again, opens a transaction and checks that the account has
 * not changed before the command's own work runs. Handle starts every request with SweepIfNewDay,
 * so the first request of a day mails due reminders and deletes expired addresses. Successful
 * writes clear the cached list payloads that List serves.
 */
#include "devserver/service.h"

#include "devserver/accountrules.h"
#include "devserver/mails.h"
#include "devserver/requestlog.h"
#include "devserver/textcheck.h"
#include "service/resultcodes.h"
#include "service/serviceconstants.h"

#include <algorithm>

namespace {

const std::string& ValueAt(const std::vector<std::string>& values, std::size_t index)
{
    // Static, so the returned reference stays valid; a value the client left out reads as empty.
    static const std::string empty;
    return index < values.size() ? values[index] : empty;
}

// Record(0, "a") gives marker + ":0:OK:a"; with empty fields no trailing ':' is added.
std::string Record(int code, const std::string& fields = {})
{
    std::string text(ServiceConstants::ReplyMarker);
    text += ':';
    text += std::to_string(code);
    text += code == ServiceResult::Ok ? ":OK" : ":ERR";
    if (!fields.empty()) {
        text += ':';
        text += fields;
    }
    return text;
}

// A valid expiry date text that lies after today, as the ISO date kept in the database.
std::optional<std::string> FutureExpiry(const std::string& text, std::chrono::year_month_day today)
{
    // Rejects today as well as past dates: an expiry of today is refused, tomorrow is accepted and
    // stored in ISO form.
    const auto date = ParseExpiryDateText(text);
    if (!date || std::chrono::sys_days{*date} <= std::chrono::sys_days{today})
        return std::nullopt;
    return IsoDate(*date);
}

} // namespace

Service::Service(Database& db, Passwords& passwords, Outbox& outbox, const Clock& clock, ServiceSettings settings)
    : m_db(db), m_store(db), m_passwords(passwords), m_outbox(outbox), m_clock(clock), m_settings(std::move(settings))
{
    // Lowered once here because HasMailer compares them against a lowered domain.
    for (std::string& domain : m_settings.noMailerDomains)
        domain = AsciiLower(domain);
}

std::string Service::Reply(int code)
{
    return Record(code);
}

std::string Service::Handle(const std::string& command, const std::vector<std::string>& values)
{
    // Runs before any command, including unknown ones, so any request can trigger the day's sweep.
    SweepIfNewDay();
    if (command == "auth")
        return Auth(values);
    if (command == "reqpw")
        return RequestPassword(values);
    if (command == "add")
        return Add(values);
    if (command == "list")
        return List(values);
    if (command == "date")
        return ChangeExpiry(values);
    if (command == "del")
        return Remove(values);
    if (command == "hearen")
        return MoveAccount(values);
    return Record(ServiceResult::UnknownCommand);
}

Service::Login Service::LogIn(const std::string& mainAddress, const std::string& password)
{
    std::optional<Account> account;
    {
        std::lock_guard lock(m_dbMutex);
        // Only the lookup holds the lock; the Account is a copy, checked again by StillValid
        // inside the command's transaction.
        account = m_store.FindAccount(mainAddress);
    }
    if (!account)
        return {ServiceResult::NoAccount, {}};
    // The slow part (Argon2id) runs without the database lock.
    if (!m_passwords.Verify(account->passwordHash, password))
        return {ServiceResult::WrongPassword, {}};
    return {ServiceResult::Ok, *account};
}

std::optional<Account> Service::StillValid(const Login& login, int& code)
{
    // A password reset (new hash) or a main-address change between LogIn and this point makes the
    // already verified login stale. The first answers WrongPassword, the second NoAccount.
    auto current = m_store.FindAccountById(login.account.id);
    if (!current || !EqualsIgnoringCase(current->mainAddress, login.account.mainAddress)) {
        code = ServiceResult::NoAccount;
        return std::nullopt;
    }
    if (current->passwordHash != login.account.passwordHash) {
        code = ServiceResult::WrongPassword;
        return std::nullopt;
    }
    return current;
}

template <typename Work>
std::string Service::WithValidAccount(const Login& verified, Work&& work, AfterCommit afterCommit)
{
    std::lock_guard lock(m_dbMutex);
    // Set only by the commit lambda. If work returns early without calling commit, no sweep
    // follows.
    bool committed = false;
    std::string reply;
    {
        Transaction transaction(m_db);
        int code = 0;
        const auto account = StillValid(verified, code);
        if (!account)
            return Record(code);
        const auto commit = [&transaction, &committed] {
            transaction.Commit();
            committed = true;
        };
        reply = work(*account, commit);
    }
    // Runs after the transaction's scope has closed, because SweepLocked opens its own
    // transactions.
    if (committed && afterCommit == AfterCommit::Sweep)
        TrySweepLocked();
    return reply;
}

bool Service::HasMailer(const std::string& domain) const
{
    const std::string lower = AsciiLower(domain);
    const auto under = [&lower](const std::string& parent) {
        // A suffix match needs a dot boundary: with parent "invalid", both "invalid" and
        // "mail.example.invalid" match, but "xinvalid" does not.
        return lower == parent || (lower.size() > parent.size() && lower.ends_with("." + parent));
    };
    if (under("invalid"))
        return false;
    return std::none_of(m_settings.noMailerDomains.begin(), m_settings.noMailerDomains.end(), under);
}

std::string Service::News()
{
    std::string text = m_settings.news
                           ? *m_settings.news
                           : m_store.Meta("news").value_or("Keine Neuigkeiten vom lokalen Tarnpost-Dienst.");
    // Carriage returns are dropped, so the news text ends its lines with a bare '\n' only.
    std::erase(text, '\r');
    return text;
}

std::string Service::Auth(const std::vector<std::string>& values)
{
    const Login verified = LogIn(ValueAt(values, 0), ValueAt(values, 1));
    if (verified.code != ServiceResult::Ok)
        return Record(verified.code);
    return WithValidAccount(verified, [this](const Account& account, const auto& commit) {
        const std::int64_t active = m_store.CountAddresses(account.id);
        // Auth fields: tier:free:active:versionLine, then a newline and the news text.
        const std::string fields = std::to_string(account.tier) + ":" + std::to_string(account.free) + ":" +
                                   std::to_string(active) + ":" + m_settings.versionLine + "\n" + News();
        commit();
        return Record(ServiceResult::Ok, fields);
    });
}

std::string Service::RequestPassword(const std::vector<std::string>& values)
{
    const std::string& mainAddress = ValueAt(values, 0);
    if (!IsMailAddressSyntaxOk(mainAddress))
        return Record(ServiceResult::BadMainAddress);
    const std::string domain(DomainOf(mainAddress));
    // A main address may not lie in one of the service's own domains, nor in a domain that
    // HasMailer marks as having no mail server.
    if (MailDomainIndex(domain) >= 0)
        return Record(ServiceResult::MainIsServiceAddress);
    if (!HasMailer(domain))
        return Record(ServiceResult::MainHasNoMailer);

    const std::string password = Passwords::RandomPassword();
    // Hashed before taking the lock, so the Argon2id cost does not hold up other requests.
    const std::string hash = m_passwords.Hash(password);
    std::lock_guard lock(m_dbMutex);
    Transaction transaction(m_db);
    std::string recipient = mainAddress;
    // An existing account only gets a new hash; otherwise a Trial account with TrialFreeAddresses
    // free addresses is created.
    if (const auto account = m_store.FindAccount(mainAddress)) {
        m_store.SetPasswordHash(account->id, hash);
        // The mail goes to the main address as stored, in its stored spelling, not as the request
        // spelled it.
        recipient = account->mainAddress;
    } else {
        m_store.CreateAccount(mainAddress, hash, Tier::Trial, Tier::TrialFreeAddresses, m_clock.NowSeconds());
    }
    // Mailed before the commit: should the commit fail, the mail holds a password that was never set, which
    // a further request mends; the other order could set a password nobody ever learns.
    m_outbox.Append(PasswordMail(recipient, password), m_clock.NowSeconds());
    transaction.Commit();
    return Record(ServiceResult::Ok);
}

std::string Service::Add(const std::vector<std::string>& values)
{
    const Login verified = LogIn(ValueAt(values, 0), ValueAt(values, 1));
    if (verified.code != ServiceResult::Ok)
        return Record(verified.code);
    const std::string& localPart = ValueAt(values, 2);
    const std::string& domain = ValueAt(values, 3);
    const std::string& target = ValueAt(values, 4);
    const std::string& expiryText = ValueAt(values, 5);

    // Forwarding may only target the account's own main address; case is ignored.
    if (!EqualsIgnoringCase(target, verified.account.mainAddress))
        return Record(ServiceResult::TargetNotAllowed);
    const int domainIndex = MailDomainIndex(domain);
    if (domainIndex < 0)
        return Record(ServiceResult::DomainNotAllowed);
    if (!IsForwardingLocalPartOk(localPart))
        return Record(ServiceResult::BadLocalPart);
    std::optional<std::string> expiry;
    if (!expiryText.empty()) {
        expiry = FutureExpiry(expiryText, m_clock.Today());
        if (!expiry)
            return Record(ServiceResult::NoSuchEntry);
    }
    const std::string lowerLocal = AsciiLower(localPart);
    // The domain is stored in the spelling of the service's domain table, not as the client sent
    // it.
    const std::string lowerDomain(ServiceConstants::MailDomains[static_cast<std::size_t>(domainIndex)]);

    return WithValidAccount(
        verified,
        [&](const Account& account, const auto& commit) {
            if (m_store.AddressExists(lowerLocal, lowerDomain))
                return Record(ServiceResult::AddressTaken);
            // A Trial account that has run out answers TrialExhausted; every other tier answers
            // NoFreeAddresses.
            if (account.free <= 0)
                return Record(account.tier == Tier::Trial ? ServiceResult::TrialExhausted
                                                          : ServiceResult::NoFreeAddresses);
            m_store.InsertAddress(account.id, lowerLocal, lowerDomain, expiry, m_clock.NowSeconds());
            // Uses the account read inside this transaction, so the free count is decremented from
            // the current value.
            m_store.SetTierAndFree(account.id, account.tier, account.free - 1);
            commit();
            ForgetLists();
            return Record(ServiceResult::Ok);
        },
        expiry ? AfterCommit::Sweep : AfterCommit::Nothing);
}

std::string Service::List(const std::vector<std::string>& values)
{
    const Login verified = LogIn(ValueAt(values, 0), ValueAt(values, 1));
    if (verified.code != ServiceResult::Ok)
        return Record(verified.code);
    return WithValidAccount(verified, [this](const Account& account, const auto& commit) {
        const std::int64_t dataVersion = m_db.DataVersion();
        // The cache is dropped when another process has written (data_version changed) or when it
        // holds more than 1000 accounts.
        if (dataVersion != m_listsDataVersion || m_lists.size() > 1000) {
            m_lists.clear();
            m_listsDataVersion = dataVersion;
        }
        auto cached = m_lists.find(account.id);
        if (cached == m_lists.end())
            cached = m_lists.emplace(account.id, m_store.ListPayload(account.id)).first;
        // Built with empty fields and then ':' appended by hand, so the separator is present even
        // when the payload is empty.
        std::string text = Record(ServiceResult::Ok, "");
        text += ':';
        text += cached->second;
        commit();
        return text;
    });
}

std::string Service::ChangeExpiry(const std::vector<std::string>& values)
{
    const Login verified = LogIn(ValueAt(values, 0), ValueAt(values, 1));
    if (verified.code != ServiceResult::Ok)
        return Record(verified.code);
    const std::string localPart = AsciiLower(ValueAt(values, 2));
    const std::string domain = AsciiLower(ValueAt(values, 3));
    // The expiry is the sixth value, index 5, the same place as in "add"; index 4 is not read
    // here.
    const std::string& expiryText = ValueAt(values, 5);

    std::optional<std::string> expiry;
    // An empty expiry text means no expiry: SetExpiry receives nullopt.
    if (!expiryText.empty()) {
        expiry = FutureExpiry(expiryText, m_clock.Today());
        if (!expiry)
            return Record(ServiceResult::NoSuchEntry);
    }
    return WithValidAccount(
        verified,
        [&](const Account& account, const auto& commit) {
            const auto address = m_store.FindAddress(account.id, localPart, domain);
            if (!address)
                return Record(ServiceResult::NoSuchEntry);
            m_store.SetExpiry(address->id, expiry);
            commit();
            ForgetLists();
            return Record(ServiceResult::Ok);
        },
        expiry ? AfterCommit::Sweep : AfterCommit::Nothing);
}

std::string Service::Remove(const std::vector<std::string>& values)
{
    const Login verified = LogIn(ValueAt(values, 0), ValueAt(values, 1));
    if (verified.code != ServiceResult::Ok)
        return Record(verified.code);
    const std::string localPart = AsciiLower(ValueAt(values, 2));
    const std::string domain = AsciiLower(ValueAt(values, 3));

    return WithValidAccount(verified, [&](const Account& account, const auto& commit) {
        const auto address = m_store.FindAddress(account.id, localPart, domain);
        if (!address)
            return Record(ServiceResult::NoSuchEntry);
        // Times are in seconds: an address created at 1000 and deleted at 1050 is 50 seconds old,
        // less than 60, so the answer is TooNewToDelete.
        if (m_clock.NowSeconds() - address->created < DeleteGuardSeconds)
            return Record(ServiceResult::TooNewToDelete);
        m_store.DeleteAddress(address->id);
        commit();
        ForgetLists();
        return Record(ServiceResult::Ok);
    });
}

std::string Service::MoveAccount(const std::vector<std::string>& values)
{
    const Login verified = LogIn(ValueAt(values, 0), ValueAt(values, 1));
    if (verified.code != ServiceResult::Ok)
        return Record(verified.code);
    const std::string& current = ValueAt(values, 2);
    const std::string& newMain = ValueAt(values, 3);
    if (verified.account.tier == Tier::Trial)
        return Record(ServiceResult::TrialAccount);
    if (!EqualsIgnoringCase(current, verified.account.mainAddress))
        return Record(ServiceResult::TargetNotAllowed);
    if (!IsMailAddressSyntaxOk(newMain))
        return Record(ServiceResult::BadNewMain);
    const std::string domain(DomainOf(newMain));
    if (MailDomainIndex(domain) >= 0)
        return Record(ServiceResult::NewMainIsServiceAddress);
    if (!HasMailer(domain))
        return Record(ServiceResult::NewMainHasNoMailer);

    return WithValidAccount(verified, [&](const Account& account, const auto& commit) {
        // Checked inside the transaction and under the lock, so two moves to the same new address
        // cannot both pass.
        if (m_store.FindAccount(newMain))
            return Record(ServiceResult::NewMainTaken);
        m_store.SetMainAddress(account.id, newMain);
        commit();
        return Record(ServiceResult::Ok);
    });
}

void Service::SweepIfNewDay()
{
    const std::int64_t day = std::chrono::sys_days{m_clock.Today()}.time_since_epoch().count();
    // Fast path without the lock. The check is repeated under the lock because another thread may
    // have swept in the meantime.
    if (m_lastSweepDay.load() == day)
        return;
    std::lock_guard lock(m_dbMutex);
    if (m_lastSweepDay.load() != day)
        TrySweepLocked();
    // Also after a failure: the periodic sweep tries again, requests need not wait for it.
    m_lastSweepDay = day;
}

void Service::TrySweepLocked()
{
    try {
        SweepLocked();
    } catch (const std::exception& e) {
        LogLine(std::string("sweep failed: ") + e.what());
    }
}

void Service::Sweep()
{
    std::lock_guard lock(m_dbMutex);
    SweepLocked();
}

void Service::SweepLocked()
{
    const auto today = m_clock.Today();
    const std::string todayIso = IsoDate(today);
    // One transaction per reminder: each is marked as sent right after it is mailed, so a failure further
    // on cannot mail it a second time.
    for (const DueReminder& due : m_store.DueReminders(todayIso, IsoDate(AddDays(today, ReminderDays)))) {
        Transaction transaction(m_db);
        // A stored expiry that does not parse sends no mail but is still marked as reminded, so it
        // is not picked up again.
        const auto expiry = ParseIsoDate(due.expiryIso);
        if (expiry)
            m_outbox.Append(ExpiryReminderMail(due.mainAddress, due.address, *expiry), m_clock.NowSeconds());
        m_store.MarkReminded(due.addressId);
        transaction.Commit();
    }
    Transaction transaction(m_db);
    // The cached lists are cleared only when rows were actually deleted.
    if (m_store.DeleteExpired(todayIso) > 0)
        ForgetLists();
    transaction.Commit();
    // Set only after success. When the sweep throws, SweepIfNewDay sets the day itself and the
    // periodic Sweep retries.
    m_lastSweepDay = std::chrono::sys_days{today}.time_since_epoch().count();
}

std::optional<AccountView> Service::AccountViewFor(const std::string& mainAddress)
{
    std::lock_guard lock(m_dbMutex);
    // One transaction, so the account and its address count are read consistently.
    Transaction transaction(m_db);
    const auto account = m_store.FindAccount(mainAddress);
    if (!account)
        return std::nullopt;
    AccountView view{account->id, account->mainAddress, account->tier, account->free,
                     m_store.CountAddresses(account->id)};
    transaction.Commit();
    return view;
}

std::optional<AccountView> Service::TopUp(std::int64_t accountId)
{
    std::lock_guard lock(m_dbMutex);
    Transaction transaction(m_db);
    const auto account = m_store.FindAccountById(accountId);
    if (!account)
        return std::nullopt;
    // Raises Trial (0) to Entry (100) and leaves higher tiers alone. Plus stays 250, and free goes
    // up by 10 each time.
    const int tier = std::max(account->tier, Tier::Entry);
    const std::int64_t free = account->free + Tier::TopUpFreeAddresses;
    m_store.SetTierAndFree(account->id, tier, free);
    AccountView view{account->id, account->mainAddress, tier, free, m_store.CountAddresses(account->id)};
    transaction.Commit();
    return view;
}
