#include "addresses/expiryremindertimer.h"

#include "platform/clock.h"
#include "platform/notifier.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// Keys of our notifications start with this, so clicks on other notifications of the program are left alone.
const QString kKeyPrefix = QStringLiteral("verfall:");
// The shortest wait for the next day: a clock change around midnight never makes it nothing or less.
constexpr qint64 kShortestWaitMs = 1000;

} // namespace

ExpiryReminderTimer::ExpiryReminderTimer(const SettingsStore& settings, Notifier& notifier, const Clock& clock,
                                         QObject* parent)
    : QObject(parent), m_settings(settings), m_notifier(notifier), m_clock(clock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ExpiryReminderTimer::Check);
    connect(&m_notifier, &Notifier::Activated, this, &ExpiryReminderTimer::OnActivated);
    connect(&m_notifier, &Notifier::ServiceStarted, this, &ExpiryReminderTimer::Check);
}

void ExpiryReminderTimer::Start()
{
    Check();
}

void ExpiryReminderTimer::Check()
{
    if (m_lastPass != m_clock.Today())
        RunPass();
    m_timer.start(int(MsUntilNextDay(m_clock.Now())));
}

qint64 ExpiryReminderTimer::MsUntilNextDay(const QDateTime& now)
{
    // One second past midnight, so that the day has surely changed when the timer runs out; a day that
    // is shorter or longer by a clock change is measured as it is.
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 1), now.timeZone());
    return std::max<qint64>(kShortestWaitMs, now.msecsTo(next));
}

int ExpiryReminderTimer::RunPass()
{
    const QDate today = m_clock.Today();
    // Neither counts as the day's pass: switching the option on or a service starting later still brings
    // today's reminders at the next check.
    if (!ExpiryRemindersEnabled(m_settings) || !m_notifier.Available())
        return -1;
    m_lastPass = today;
    int shown = 0;
    for (const ExpiryEntry& entry : DueReminders(StoredExpiryDates(m_settings), today, m_record)) {
        m_record.MarkShown(entry, today);
        if (m_notifier.Show(ReminderTitle(), ReminderBody(entry, today), kKeyPrefix + entry.address) > 0)
            ++shown;
    }
    return shown;
}

void ExpiryReminderTimer::OnActivated(const QString& key)
{
    if (key.startsWith(kKeyPrefix))
        emit OpenAddressRequested(key.mid(kKeyPrefix.size()));
}
