#pragma once
// Shows the expiry reminders on the desktop: at start-up, once a day while the program runs, and at once
// when a list reply brings new dates (remindNow), one notification per address expiring within three days
// and day. A click on one asks for the page "Ändern" with that
// address selected (openAddressRequested). With the option off, or without a notification service, nothing
// is shown; a missing service is asked again when one starts (it may start after the program), a switched
// off option when it is switched on (check).
//
// Between passes nothing runs but one timer set for just after the next midnight; as timers stand still
// while the computer sleeps, a wake from suspend calls check() as well (the program connects it).

#include "addresses/expiryreminders.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

class Clock;
class Notifier;
class SettingsStore;

class ExpiryReminderTimer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExpiryReminderTimer)
public:
    // The clock gives the day of the pass and the time to the next midnight.
    ExpiryReminderTimer(const SettingsStore& settings, Notifier& notifier, const Clock& clock,
                        QObject* parent = nullptr);

    // Runs the first check now and sets the timer. Call once, when the settings have been loaded.
    void Start();
    // A pass when none has been made today (or the last one found no notification service); then the timer
    // is set again for the next midnight.
    void Check();
    // Milliseconds from now until one second past the next local midnight (at least one second).
    static qint64 MsUntilNextDay(const QDateTime& now);
    // Shows what is due today and not yet shown today. Returns how many notifications were shown, or -1 when
    // the pass did not take place (option off, no notification service).
    int RunPass();
    // New dates were stored (a list reply): what of them is due today and not yet shown goes out now, not
    // with the next day's pass.
    void RemindNow() { RunPass(); }

    QTimer& Timer() { return m_timer; }

signals:
    void OpenAddressRequested(const QString& address);

private:
    void OnActivated(const QString& key);

    const SettingsStore& m_settings;
    Notifier& m_notifier;
    const Clock& m_clock;
    QTimer m_timer;
    QDate m_lastPass;
    ReminderRecord m_record;
};
