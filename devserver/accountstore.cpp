#include "devserver/accountstore.h"

#include "devserver/clock.h"

std::optional<Account> AccountStore::readAccount(Statement& query)
{
    if (!query.step())
        return std::nullopt;
    Account account;
    account.id = query.integer(0);
    account.mainAddress = query.text(1);
    account.passwordHash = query.text(2);
    account.tier = static_cast<int>(query.integer(3));
    account.free = query.integer(4);
    return account;
}

std::optional<Account> AccountStore::findAccount(std::string_view mainAddress)
{
    Statement query = m_db.prepare(
        "SELECT id, main_address, password_hash, tier, free FROM accounts WHERE main_address = ?1 COLLATE NOCASE");
    query.bind(1, mainAddress);
    return readAccount(query);
}

std::optional<Account> AccountStore::findAccountById(std::int64_t id)
{
    Statement query = m_db.prepare("SELECT id, main_address, password_hash, tier, free FROM accounts WHERE id = ?1");
    query.bind(1, id);
    return readAccount(query);
}

std::int64_t AccountStore::createAccount(std::string_view mainAddress, const std::string& passwordHash, int tier,
                                         std::int64_t free, std::int64_t now)
{
    m_db.prepare("INSERT INTO accounts (main_address, password_hash, tier, free, created) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, mainAddress)
        .bind(2, passwordHash)
        .bind(3, std::int64_t{tier})
        .bind(4, free)
        .bind(5, now)
        .run();
    return m_db.lastInsertId();
}

void AccountStore::setPasswordHash(std::int64_t accountId, const std::string& passwordHash)
{
    m_db.prepare("UPDATE accounts SET password_hash = ?2 WHERE id = ?1").bind(1, accountId).bind(2, passwordHash).run();
}

void AccountStore::setMainAddress(std::int64_t accountId, std::string_view mainAddress)
{
    m_db.prepare("UPDATE accounts SET main_address = ?2 WHERE id = ?1").bind(1, accountId).bind(2, mainAddress).run();
}

void AccountStore::setTierAndFree(std::int64_t accountId, int tier, std::int64_t free)
{
    m_db.prepare("UPDATE accounts SET tier = ?2, free = ?3 WHERE id = ?1")
        .bind(1, accountId)
        .bind(2, std::int64_t{tier})
        .bind(3, free)
        .run();
}

std::int64_t AccountStore::countAddresses(std::int64_t accountId)
{
    Statement query = m_db.prepare("SELECT count(*) FROM addresses WHERE account_id = ?1");
    query.bind(1, accountId);
    return query.step() ? query.integer(0) : 0;
}

std::string AccountStore::listPayload(std::int64_t accountId)
{
    Statement query =
        m_db.prepare("SELECT local_part, domain, expiry FROM addresses WHERE account_id = ?1 ORDER BY id");
    query.bind(1, accountId);
    std::string payload;
    while (query.step()) {
        payload += query.textView(0);
        payload += '@';
        payload += query.textView(1);
        payload += ';';
        if (!query.isNull(2)) {
            if (const auto date = parseIsoDate(query.textView(2)))
                payload += formatExpiryDateText(*date);
        }
        payload += '\n';
    }
    return payload;
}

bool AccountStore::addressExists(std::string_view localPart, std::string_view domain)
{
    Statement query = m_db.prepare("SELECT 1 FROM addresses WHERE local_part = ?1 AND domain = ?2");
    query.bind(1, localPart).bind(2, domain);
    return query.step();
}

std::optional<ForwardingAddress> AccountStore::findAddress(std::int64_t accountId, std::string_view localPart,
                                                           std::string_view domain)
{
    Statement query =
        m_db.prepare("SELECT id, created FROM addresses WHERE account_id = ?1 AND local_part = ?2 AND domain = ?3");
    query.bind(1, accountId).bind(2, localPart).bind(3, domain);
    if (!query.step())
        return std::nullopt;
    return ForwardingAddress{query.integer(0), query.integer(1)};
}

void AccountStore::insertAddress(std::int64_t accountId, std::string_view localPart, std::string_view domain,
                                 const std::optional<std::string>& expiryIso, std::int64_t now)
{
    Statement insert = m_db.prepare(
        "INSERT INTO addresses (account_id, local_part, domain, expiry, created) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, accountId).bind(2, localPart).bind(3, domain).bind(5, now);
    if (expiryIso)
        insert.bind(4, *expiryIso);
    else
        insert.bindNull(4);
    insert.run();
}

void AccountStore::setExpiry(std::int64_t addressId, const std::optional<std::string>& expiryIso)
{
    Statement update = m_db.prepare("UPDATE addresses SET expiry = ?2, reminded = 0 WHERE id = ?1");
    update.bind(1, addressId);
    if (expiryIso)
        update.bind(2, *expiryIso);
    else
        update.bindNull(2);
    update.run();
}

void AccountStore::deleteAddress(std::int64_t addressId)
{
    m_db.prepare("DELETE FROM addresses WHERE id = ?1").bind(1, addressId).run();
}

std::vector<DueReminder> AccountStore::dueReminders(const std::string& todayIso, const std::string& limitIso)
{
    Statement query = m_db.prepare("SELECT a.id, a.local_part || '@' || a.domain, a.expiry, c.main_address "
                                   "FROM addresses a JOIN accounts c ON c.id = a.account_id "
                                   "WHERE a.expiry IS NOT NULL AND a.reminded = 0 AND a.expiry > ?1 AND a.expiry <= ?2 "
                                   "ORDER BY a.id");
    query.bind(1, todayIso).bind(2, limitIso);
    std::vector<DueReminder> due;
    while (query.step())
        due.push_back(DueReminder{query.integer(0), query.text(1), query.text(2), query.text(3)});
    return due;
}

void AccountStore::markReminded(std::int64_t addressId)
{
    m_db.prepare("UPDATE addresses SET reminded = 1 WHERE id = ?1").bind(1, addressId).run();
}

int AccountStore::deleteExpired(const std::string& todayIso)
{
    m_db.prepare("DELETE FROM addresses WHERE expiry IS NOT NULL AND expiry <= ?1").bind(1, todayIso).run();
    return m_db.changes();
}

std::optional<std::string> AccountStore::meta(std::string_view key)
{
    Statement query = m_db.prepare("SELECT value FROM meta WHERE key = ?1");
    query.bind(1, key);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

void AccountStore::setMeta(std::string_view key, std::string_view value)
{
    m_db.prepare("INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind(1, key)
        .bind(2, value)
        .run();
}
