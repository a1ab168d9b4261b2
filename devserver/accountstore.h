#pragma once
// The stand-in's accounts and forwarding addresses in the database. Every call is one or a few statements;
// the caller holds the database lock and the transaction.

#include "devserver/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Account
{
    std::int64_t id = 0;
    std::string mainAddress;
    std::string passwordHash;
    int tier = 0;
    std::int64_t free = 0;
};

struct ForwardingAddress
{
    std::int64_t id = 0;
    std::int64_t created = 0; // seconds since the epoch
};

struct DueReminder
{
    std::int64_t addressId = 0;
    std::string address;   // local part "@" domain
    std::string expiryIso; // YYYY-MM-DD
    std::string mainAddress;
};

class AccountStore
{
public:
    explicit AccountStore(Database& db) : m_db(db) {}

    // Main addresses are compared without regard to letter case.
    std::optional<Account> FindAccount(std::string_view mainAddress);
    std::optional<Account> FindAccountById(std::int64_t id);
    std::int64_t CreateAccount(std::string_view mainAddress, const std::string& passwordHash, int tier,
                               std::int64_t free, std::int64_t now);
    void SetPasswordHash(std::int64_t accountId, const std::string& passwordHash);
    void SetMainAddress(std::int64_t accountId, std::string_view mainAddress);
    void SetTierAndFree(std::int64_t accountId, int tier, std::int64_t free);

    std::int64_t CountAddresses(std::int64_t accountId);
    // One line per address in the order they were created: "address;DD.MM.YY" or "address;", each ending in LF.
    std::string ListPayload(std::int64_t accountId);

    // Local part and domain are stored in lower case; callers pass them lowered.
    bool AddressExists(std::string_view localPart, std::string_view domain);
    std::optional<ForwardingAddress> FindAddress(std::int64_t accountId, std::string_view localPart,
                                                 std::string_view domain);
    void InsertAddress(std::int64_t accountId, std::string_view localPart, std::string_view domain,
                       const std::optional<std::string>& expiryIso, std::int64_t now);
    // Sets or (nothing) removes the expiry date; a changed date gets its own reminder again.
    void SetExpiry(std::int64_t addressId, const std::optional<std::string>& expiryIso);
    void DeleteAddress(std::int64_t addressId);

    // Addresses expiring after today but no later than the limit, not yet reminded of.
    std::vector<DueReminder> DueReminders(const std::string& todayIso, const std::string& limitIso);
    void MarkReminded(std::int64_t addressId);
    // Removes every address whose expiry date is today or earlier; returns how many.
    int DeleteExpired(const std::string& todayIso);

    std::optional<std::string> Meta(std::string_view key);
    void SetMeta(std::string_view key, std::string_view value);

private:
    std::optional<Account> ReadAccount(Statement& query);

    Database& m_db;
};
