/*
 * Implements AccountStore as parameterised SQL against three tables: accounts, addresses and the
 * key-value table meta. Each method prepares its statement, binds values by position and either
 * runs it or steps through rows, turning them into Account, ForwardingAddress, DueReminder or a
 * text payload. Expiry dates are kept as YYYY-MM-DD text, so the plain string comparisons in
 * DueReminders and DeleteExpired order them as dates. Reminders pair DueReminders with
 * MarkReminded, and SetExpiry clears the mark so that a new date is reminded of again.
 */
#include "devserver/accountstore.h"

#include "devserver/clock.h"

// Steps once and reads only the first row, so the column positions must match the SELECT lists of
// FindAccount and FindAccountById; no row gives nullopt.
std::optional<Account> AccountStore::ReadAccount(Statement& query)
{
    if (!query.Step())
        return std::nullopt;
    Account account;
    account.id = query.Integer(0);
    account.mainAddress = query.Text(1);
    account.passwordHash = query.Text(2);
    account.tier = static_cast<int>(query.Integer(3));
    account.free = query.Integer(4);
    return account;
}

std::optional<Account> AccountStore::FindAccount(std::string_view mainAddress)
{
    // NOCASE lets a differently cased spelling find the same account; in SQLite it folds only
    // ASCII letters.
    Statement query = m_db.Prepare(
        "SELECT id, main_address, password_hash, tier, free FROM accounts WHERE main_address = ?1 COLLATE NOCASE");
    query.Bind(1, mainAddress);
    return ReadAccount(query);
}

std::optional<Account> AccountStore::FindAccountById(std::int64_t id)
{
    Statement query = m_db.Prepare("SELECT id, main_address, password_hash, tier, free FROM accounts WHERE id = ?1");
    query.Bind(1, id);
    return ReadAccount(query);
}

std::int64_t AccountStore::CreateAccount(std::string_view mainAddress, const std::string& passwordHash, int tier,
                                         std::int64_t free, std::int64_t now)
{
    m_db.Prepare("INSERT INTO accounts (main_address, password_hash, tier, free, created) VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, mainAddress)
        .Bind(2, passwordHash)
        .Bind(3, std::int64_t{tier})
        .Bind(4, free)
        .Bind(5, now)
        .Run();
    // Read right after Run, so no other insert comes between and it is the id of the row just
    // made.
    return m_db.LastInsertId();
}

void AccountStore::SetPasswordHash(std::int64_t accountId, const std::string& passwordHash)
{
    m_db.Prepare("UPDATE accounts SET password_hash = ?2 WHERE id = ?1").Bind(1, accountId).Bind(2, passwordHash).Run();
}

void AccountStore::SetMainAddress(std::int64_t accountId, std::string_view mainAddress)
{
    m_db.Prepare("UPDATE accounts SET main_address = ?2 WHERE id = ?1").Bind(1, accountId).Bind(2, mainAddress).Run();
}

void AccountStore::SetTierAndFree(std::int64_t accountId, int tier, std::int64_t free)
{
    m_db.Prepare("UPDATE accounts SET tier = ?2, free = ?3 WHERE id = ?1")
        .Bind(1, accountId)
        .Bind(2, std::int64_t{tier})
        .Bind(3, free)
        .Run();
}

std::int64_t AccountStore::CountAddresses(std::int64_t accountId)
{
    Statement query = m_db.Prepare("SELECT count(*) FROM addresses WHERE account_id = ?1");
    query.Bind(1, accountId);
    // count(*) always yields one row; the zero covers a step that gives none.
    return query.Step() ? query.Integer(0) : 0;
}

std::string AccountStore::ListPayload(std::int64_t accountId)
{
    Statement query =
        m_db.Prepare("SELECT local_part, domain, expiry FROM addresses WHERE account_id = ?1 ORDER BY id");
    query.Bind(1, accountId);
    std::string payload;
    // Each row becomes local@domain and a semicolon, then the expiry text when the column is set
    // and parses as an ISO date, then LF; a NULL or unreadable date leaves the line ending at the
    // semicolon.
    while (query.Step()) {
        payload += query.TextView(0);
        payload += '@';
        payload += query.TextView(1);
        payload += ';';
        if (!query.IsNull(2)) {
            if (const auto date = ParseIsoDate(query.TextView(2)))
                payload += FormatExpiryDateText(*date);
        }
        payload += '\n';
    }
    return payload;
}

bool AccountStore::AddressExists(std::string_view localPart, std::string_view domain)
{
    // Searches all accounts, so an address taken by anyone counts as existing.
    Statement query = m_db.Prepare("SELECT 1 FROM addresses WHERE local_part = ?1 AND domain = ?2");
    query.Bind(1, localPart).Bind(2, domain);
    return query.Step();
}

std::optional<ForwardingAddress> AccountStore::FindAddress(std::int64_t accountId, std::string_view localPart,
                                                           std::string_view domain)
{
    // Unlike AddressExists this is limited to the account, so another account's address yields
    // nullopt.
    Statement query =
        m_db.Prepare("SELECT id, created FROM addresses WHERE account_id = ?1 AND local_part = ?2 AND domain = ?3");
    query.Bind(1, accountId).Bind(2, localPart).Bind(3, domain);
    if (!query.Step())
        return std::nullopt;
    return ForwardingAddress{query.Integer(0), query.Integer(1)};
}

void AccountStore::InsertAddress(std::int64_t accountId, std::string_view localPart, std::string_view domain,
                                 const std::optional<std::string>& expiryIso, std::int64_t now)
{
    Statement insert = m_db.Prepare(
        "INSERT INTO addresses (account_id, local_part, domain, expiry, created) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, accountId).Bind(2, localPart).Bind(3, domain).Bind(5, now);
    // A NULL expiry keeps the address out of DueReminders and out of DeleteExpired.
    if (expiryIso)
        insert.Bind(4, *expiryIso);
    else
        insert.BindNull(4);
    insert.Run();
}

void AccountStore::SetExpiry(std::int64_t addressId, const std::optional<std::string>& expiryIso)
{
    // Clearing reminded makes the address eligible in DueReminders again for its new date.
    Statement update = m_db.Prepare("UPDATE addresses SET expiry = ?2, reminded = 0 WHERE id = ?1");
    update.Bind(1, addressId);
    if (expiryIso)
        update.Bind(2, *expiryIso);
    else
        update.BindNull(2);
    update.Run();
}

void AccountStore::DeleteAddress(std::int64_t addressId)
{
    m_db.Prepare("DELETE FROM addresses WHERE id = ?1").Bind(1, addressId).Run();
}

std::vector<DueReminder> AccountStore::DueReminders(const std::string& todayIso, const std::string& limitIso)
{
    // Today is excluded and the limit included: with a limit three days after today, an address
    // expiring today is not listed, and one expiring on the limit day is.
    Statement query = m_db.Prepare("SELECT a.id, a.local_part || '@' || a.domain, a.expiry, c.main_address "
                                   "FROM addresses a JOIN accounts c ON c.id = a.account_id "
                                   "WHERE a.expiry IS NOT NULL AND a.reminded = 0 AND a.expiry > ?1 AND a.expiry <= ?2 "
                                   "ORDER BY a.id");
    query.Bind(1, todayIso).Bind(2, limitIso);
    std::vector<DueReminder> due;
    while (query.Step())
        due.push_back(DueReminder{query.Integer(0), query.Text(1), query.Text(2), query.Text(3)});
    return due;
}

void AccountStore::MarkReminded(std::int64_t addressId)
{
    m_db.Prepare("UPDATE addresses SET reminded = 1 WHERE id = ?1").Bind(1, addressId).Run();
}

int AccountStore::DeleteExpired(const std::string& todayIso)
{
    // The <= takes in today, the day DueReminders leaves out, so an address expiring today is
    // deleted rather than reminded of.
    m_db.Prepare("DELETE FROM addresses WHERE expiry IS NOT NULL AND expiry <= ?1").Bind(1, todayIso).Run();
    // Read right after the delete so that it counts that statement's rows.
    return m_db.Changes();
}

std::optional<std::string> AccountStore::Meta(std::string_view key)
{
    Statement query = m_db.Prepare("SELECT value FROM meta WHERE key = ?1");
    query.Bind(1, key);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

void AccountStore::SetMeta(std::string_view key, std::string_view value)
{
    // Inserts the key or overwrites its existing value, so repeated calls keep one row per key.
    m_db.Prepare("INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}
