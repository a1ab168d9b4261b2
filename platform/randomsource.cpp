#include "platform/randomsource.h"

#include <chrono>

ClockRandomSource::ClockRandomSource()
{
    reseedFromClock();
}

void ClockRandomSource::reseedFromClock()
{
    // Mix the wall clock with a counter so two reseeds in the same clock tick still differ.
    static unsigned long long counter = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<unsigned long long>(now) ^ (++counter * 0x9E3779B97F4A7C15ULL));
}

double ClockRandomSource::next()
{
    double r = m_dist(m_engine);
    return r < 1.0 ? r : 0.0;
}
