#pragma once
// A clock the test sets: Today() answers whatever day the test put in.

#include "platform/clock.h"

class FakeClock final : public Clock
{
public:
    QDate today{2026, 3, 14};
    QDate Today() const override { return today; }
};
