#pragma once
// The program-wide pseudo-random generator. Injectable so tests can fix what scrambling draws.

#include <random>

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Reseeds from the time of day.
    virtual void reseedFromClock() = 0;
    // A uniform real r with 0 <= r < 1.
    virtual double next() = 0;
};

class ClockRandomSource final : public RandomSource
{
public:
    ClockRandomSource();
    void reseedFromClock() override;
    double next() override;

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_dist{0.0, 1.0};
};
