#pragma once
// The program-wide pseudo-random generator. Injectable so tests can fix what scrambling draws.

#include <cstdint>

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Reseeds from the time of day.
    virtual void ReseedFromClock() = 0;
    // A uniform real r with 0 <= r < 1.
    virtual double Next() = 0;
};

// SplitMix64 seeded from the clock: statistically sound for digits and scrambling nibbles (it is not meant to
// be unpredictable), and cheap enough for the two draws per character that scrambling makes.
class ClockRandomSource final : public RandomSource
{
public:
    ClockRandomSource();
    void ReseedFromClock() override;
    double Next() override;

private:
    std::uint64_t m_state = 0;
};
