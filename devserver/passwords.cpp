/*
 * Hashes and verifies passwords with libsodium's crypto_pwhash and limits how many hash runs
 * happen at once with a counting semaphore. Verify first looks in a cache of recent successful
 * checks, keyed by a digest of the stored hash and the password. Concurrent checks of the same
 * pair share one running verification through a shared future. Only successes are cached, each for
 * CacheLifetime, and the cache is pruned when it reaches CacheLimit.
 */
#include "devserver/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// Acquires one of the hashing slots for the lifetime of the guard.
class SlotGuard
{
public:
    // Blocks until a hashing slot is free.
    explicit SlotGuard(std::counting_semaphore<64>& slots) : m_slots(slots) { m_slots.acquire(); }
    ~SlotGuard() { m_slots.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::counting_semaphore<64>& m_slots;
};

} // namespace

Passwords::Passwords()
{
    // libsodium must be initialised before the random and hashing calls below.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

std::string Passwords::Hash(std::string_view password)
{
    char out[crypto_pwhash_STRBYTES];
    SlotGuard slot(m_hashSlots);
    // This uses the interactive cost limits, and a failure is reported as running out of memory.
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool Passwords::Verify(const std::string& storedHash, std::string_view password)
{
    const std::string key = CacheKey(storedHash, password);
    std::promise<bool> result;
    std::shared_future<bool> pending;
    {
        std::lock_guard lock(m_cacheMutex);
        // A cached success returns without hashing. Failures are never cached, so every wrong
        // password goes through the full check.
        if (CachedLocked(key))
            return true;
        if (const auto running = m_inFlight.find(key); running != m_inFlight.end())
            pending = running->second;
        else
            m_inFlight.emplace(key, result.get_future().share());
    }
    if (pending.valid())
        return pending.get();
    bool ok = false;
    {
        SlotGuard slot(m_hashSlots);
        ok = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
    }
    {
        std::lock_guard lock(m_cacheMutex);
        if (ok)
            RememberLocked(key);
        // The entry leaves m_inFlight before the result is published. A later caller either finds
        // the cache entry or starts a new check.
        m_inFlight.erase(key);
    }
    // Wakes every thread waiting on this pair.
    result.set_value(ok);
    return ok;
}

std::string Passwords::RandomPassword()
{
    constexpr std::string_view alphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password(12, ' ');
    for (char& c : password)
        c = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
    return password;
}

std::string Passwords::CacheKey(const std::string& storedHash, std::string_view password) const
{
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof digest);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(storedHash.data()), storedHash.size());
    const unsigned char separator = 0;
    // The zero byte between the two parts keeps differently split inputs from hashing the same.
    crypto_generichash_update(&state, &separator, 1);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_generichash_final(&state, digest, sizeof digest);
    // The key is the raw digest, so the cache never holds the password itself.
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool Passwords::CachedLocked(const std::string& key)
{
    const auto it = m_verified.find(key);
    if (it == m_verified.end())
        return false;
    // Expired entries are removed when they are looked up.
    if (std::chrono::steady_clock::now() - it->second > CacheLifetime) {
        m_verified.erase(it);
        return false;
    }
    return true;
}

void Passwords::RememberLocked(const std::string& key)
{
    const TimePoint now = std::chrono::steady_clock::now();
    // At the limit, expired entries are removed first. If the cache is still full after that, it
    // is emptied completely.
    if (m_verified.size() >= CacheLimit) {
        std::erase_if(m_verified, [now](const auto& entry) { return now - entry.second > CacheLifetime; });
        if (m_verified.size() >= CacheLimit)
            m_verified.clear();
    }
    m_verified[key] = now;
}
