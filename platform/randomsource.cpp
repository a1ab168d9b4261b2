#include "platform/randomsource.h"

#include <atomic>
#include <chrono>

namespace {
constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ULL;
}

ClockRandomSource::ClockRandomSource()
{
    ReseedFromClock();
}

void ClockRandomSource::ReseedFromClock()
{
    // Mix the wall clock with a counter so two reseeds in the same clock tick still differ.
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    m_state = static_cast<std::uint64_t>(now) ^ (++counter * kGoldenGamma);
}

double ClockRandomSource::Next()
{
    std::uint64_t z = (m_state += kGoldenGamma);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits as a fraction: uniform over [0, 1) and never 1.0.
    return double(z >> 11) * 0x1.0p-53;
}
