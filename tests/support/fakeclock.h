#pragma once
// A clock the test sets: Today() answers whatever day the test put in, Now() that day at the time put in.

#include "platform/clock.h"

class FakeClock final : public Clock
{
public:
    QDate today{2026, 3, 14};
    QTime time{12, 0};

    FakeClock() = default;
    FakeClock(QDate day, QTime at) : today(day), time(at) {}
    QDate Today() const override { return today; }
    QDateTime Now() const override { return QDateTime(today, time); }
};
