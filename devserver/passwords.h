#pragma once
// Account passwords: Argon2id hashes (libsodium), a short-lived cache of successful verifications, and
// random passwords for "reqpw".
//
// One Argon2id verification at libsodium's interactive limits costs about 100 ms and 64 MiB. The cache keeps
// a keyed hash of (stored hash, password) for a few minutes after a successful verification, so a client
// that lists or adds repeatedly pays that once; a new password means a new stored hash and so a cache miss.
// Wrong passwords are never cached. Concurrent verifications of the same pair share one computation, and
// at most a few computations run at once to bound memory.

#include <chrono>
#include <future>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <unordered_map>

class Passwords
{
public:
    Passwords();

    // The stored form (crypto_pwhash_str, Argon2id). Throws std::runtime_error when out of memory.
    std::string Hash(std::string_view password);
    bool Verify(const std::string& storedHash, std::string_view password);

    // A new random password: 12 characters from letters and digits that are hard to confuse.
    static std::string RandomPassword();

private:
    std::string CacheKey(const std::string& storedHash, std::string_view password) const;
    bool CachedLocked(const std::string& key);
    void RememberLocked(const std::string& key);

    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::minutes CacheLifetime{10};
    static constexpr std::size_t CacheLimit = 4096;

    std::counting_semaphore<64> m_hashSlots{2};
    std::mutex m_cacheMutex;
    std::unordered_map<std::string, TimePoint> m_verified;
    std::unordered_map<std::string, std::shared_future<bool>> m_inFlight;
};
