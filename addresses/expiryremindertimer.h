#pragma once
// Shows the expiry reminders on the desktop: at start-up, once a day while the program runs, and at once
// when a list reply brings new dates (remindNow), one notification per address expiring within three days
// and day. A click on one asks for the page "Ändern" with that
// address selected (openAddressRequested). With the option off, or without a notification service, nothing
// is shown; a missing service is asked again at the next check, as it may start after the program.

#include "addresses/expiryreminders.h"

#include <QObject>
#include <QTimer>
#include <functional>

class Notifier;
class SettingsStore;

class ExpiryReminderTimer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExpiryReminderTimer)
public:
    using Today = std::function<QDate()>;
    // How often the day is looked at; a new day is noticed within this time.
    static constexpr int kCheckIntervalMs = 10 * 60 * 1000;

    ExpiryReminderTimer(const SettingsStore& settings, Notifier& notifier, Today today = &QDate::currentDate,
                        QObject* parent = nullptr);

    // Runs the first check now and starts the timer. Call once, when the settings have been loaded.
    void start();
    // A pass when none has been made today (or the last one found no notification service).
    void check();
    // Shows what is due today and not yet shown today. Returns how many notifications were shown, or -1 when
    // the pass did not take place (option off, no notification service).
    int runPass();
    // New dates were stored (a list reply): what of them is due today and not yet shown goes out now, not
    // with the next day's pass.
    void remindNow() { runPass(); }

    QTimer& timer() { return m_timer; }

signals:
    void openAddressRequested(const QString& address);

private:
    void onActivated(const QString& key);

    const SettingsStore& m_settings;
    Notifier& m_notifier;
    Today m_today;
    QTimer m_timer;
    QDate m_lastPass;
    ReminderRecord m_record;
};
