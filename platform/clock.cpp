/*
 * Serves the local system date and time; Instance hands out one shared, lazily built clock.
 */
#include "platform/clock.h"

QDate SystemClock::Today() const
{
    return QDate::currentDate();
}

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

const SystemClock& SystemClock::Instance()
{
    static const SystemClock clock;
    return clock;
}
