#pragma once
// Today's date and the time, behind an interface so that date rules (one month ahead, the info text's year,
// the next midnight) can be tested on any day.

#include <QDate>
#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;
    // The local calendar date.
    virtual QDate Today() const = 0;
    // The local date and time.
    virtual QDateTime Now() const = 0;
};

// The system clock in local time.
class SystemClock final : public Clock
{
public:
    QDate Today() const override;
    QDateTime Now() const override;
    // One for code that is given no clock of its own.
    static const SystemClock& Instance();
};
