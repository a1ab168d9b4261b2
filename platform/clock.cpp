#include "platform/clock.h"

QDate SystemClock::Today() const
{
    return QDate::currentDate();
}

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}
