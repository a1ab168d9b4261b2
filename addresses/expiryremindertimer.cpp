#include "addresses/expiryremindertimer.h"

#include "platform/notifier.h"

namespace {

// Keys of our notifications start with this, so clicks on other notifications of the program are left alone.
const QString kKeyPrefix = QStringLiteral("verfall:");

} // namespace

ExpiryReminderTimer::ExpiryReminderTimer(const SettingsStore& settings, Notifier& notifier, Today today,
                                         QObject* parent)
    : QObject(parent), m_settings(settings), m_notifier(notifier), m_today(std::move(today))
{
    m_timer.setInterval(kCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ExpiryReminderTimer::check);
    connect(&m_notifier, &Notifier::activated, this, &ExpiryReminderTimer::onActivated);
}

void ExpiryReminderTimer::start()
{
    check();
    m_timer.start();
}

void ExpiryReminderTimer::check()
{
    if (m_lastPass != m_today())
        runPass();
}

int ExpiryReminderTimer::runPass()
{
    const QDate today = m_today();
    // Neither counts as the day's pass: switching the option on or a service starting later still brings
    // today's reminders at the next check.
    if (!ExpiryRemindersEnabled(m_settings) || !m_notifier.available())
        return -1;
    m_lastPass = today;
    int shown = 0;
    for (const ExpiryEntry& entry : DueReminders(StoredExpiryDates(m_settings), today, m_record)) {
        m_record.markShown(entry, today);
        if (m_notifier.show(ReminderTitle(), ReminderBody(entry, today), kKeyPrefix + entry.address) > 0)
            ++shown;
    }
    return shown;
}

void ExpiryReminderTimer::onActivated(const QString& key)
{
    if (key.startsWith(kKeyPrefix))
        emit openAddressRequested(key.mid(kKeyPrefix.size()));
}
