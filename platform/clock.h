#pragma once
// Today's date, behind an interface so that date rules (one month ahead, the info text's year) can be
// tested on any day.

#include <QDate>

class Clock
{
public:
    virtual ~Clock() = default;
    // The local calendar date.
    virtual QDate Today() const = 0;
};

// The system clock in local time.
class SystemClock final : public Clock
{
public:
    QDate Today() const override;
};
