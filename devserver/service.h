#pragma once
// The commands of the service: takes the decoded values of one request and answers with a reply record.
// Thread-safe: database work is serialised by one lock; password hashing runs outside it.

#include "devserver/accountstore.h"
#include "devserver/clock.h"
#include "devserver/database.h"
#include "devserver/outbox.h"
#include "devserver/passwords.h"
#include "devserver/version.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct ServiceSettings
{
    std::string versionLine = TARNPOST_VERSION_TEXT;
    // Overrides the news kept in the database (set by --seed-demo) when given.
    std::optional<std::string> news;
    // Domains (and their subdomains) treated as having no mail server, besides everything under ".invalid".
    std::vector<std::string> noMailerDomains;
};

struct AccountView
{
    std::int64_t id = 0;
    std::string mainAddress;
    int tier = 0;
    std::int64_t free = 0;
    std::int64_t active = 0;
};

class Service
{
public:
    Service(Database& db, Passwords& passwords, Outbox& outbox, const Clock& clock, ServiceSettings settings);

    // command: the command word; values: the positional values, already percent-decoded (index 0 is the
    // first value). Returns the whole reply text. Throws on database or outbox failure.
    std::string Handle(const std::string& command, const std::vector<std::string>& values);

    // Replies the HTTP layer needs without a command.
    static std::string Reply(int code);

    // Removes expired addresses and mails due reminders. Runs by itself on the first request of a new day;
    // call it at start-up and now and then.
    void Sweep();

    // For the web pages.
    std::optional<AccountView> AccountViewFor(const std::string& mainAddress);
    // Tops the account up (tier at least "Einstieg", more free addresses); nothing when it is gone.
    std::optional<AccountView> TopUp(std::int64_t accountId);
    const std::string& VersionLine() const { return m_settings.versionLine; }

private:
    struct Login
    {
        int code = 0;
        Account account;
    };
    Login LogIn(const std::string& mainAddress, const std::string& password);
    // Inside the command's transaction: the account as verified, unless it changed meanwhile.
    std::optional<Account> StillValid(const Login& login, int& code);
    enum class AfterCommit
    {
        Nothing,
        Sweep
    };
    // The common frame of the account commands: under the database lock and inside one transaction, replies
    // with stillValid's code if the account changed since login, else runs work(account, commit), which
    // calls commit() for what it keeps and returns the reply. AfterCommit::Sweep runs trySweepLocked once
    // work has committed, still under the lock but outside the transaction (the sweep opens its own).
    template <typename Work>
    std::string WithValidAccount(const Login& verified, Work&& work, AfterCommit afterCommit = AfterCommit::Nothing);
    bool HasMailer(const std::string& domain) const;
    void SweepIfNewDay();
    void SweepLocked();
    // sweepLocked, logging a failure instead of throwing: the request's own work is done by then.
    void TrySweepLocked();
    std::string News();
    // Called with the lock held after every write that may change a list.
    void ForgetLists() { m_lists.clear(); }

    std::string Auth(const std::vector<std::string>& values);
    std::string RequestPassword(const std::vector<std::string>& values);
    std::string Add(const std::vector<std::string>& values);
    std::string List(const std::vector<std::string>& values);
    std::string ChangeExpiry(const std::vector<std::string>& values);
    std::string Remove(const std::vector<std::string>& values);
    std::string MoveAccount(const std::vector<std::string>& values);

    Database& m_db;
    AccountStore m_store;
    Passwords& m_passwords;
    Outbox& m_outbox;
    const Clock& m_clock;
    ServiceSettings m_settings;
    std::mutex m_dbMutex;
    std::atomic<std::int64_t> m_lastSweepDay{-1};
    // Finished list payloads by account id. Our own writes clear them (forgetLists); PRAGMA data_version
    // tells of writes by another process, such as the administration options.
    std::unordered_map<std::int64_t, std::string> m_lists;
    std::int64_t m_listsDataVersion = -1;
};
