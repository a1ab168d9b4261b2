#pragma once
// Reminders of addresses about to expire. The program keeps the expiry dates of the last address list it
// received (setting "Local4Exp", scrambled like the menu cache beside it) and reminds of every address that
// expires within three days, once per address and day. Nothing here talks to the service.

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class SettingsStore;

struct ExpiryEntry
{
    QString address;
    QDate expiry;
    bool operator==(const ExpiryEntry&) const = default;
};

// How many days ahead a reminder comes: an address expiring today, tomorrow, the day after or the day after
// that (0 <= days from today to the expiry date <= 3). Dates already past bring none: such an address is gone.
constexpr int kReminderDays = 3;

// A date text of the service, DD.MM.YY with the year 2000 + YY (blanks at both ends ignored). Nothing for
// "(kein)", the empty text and anything that is not such a date.
std::optional<QDate> ParseExpiryDate(QStringView text);
// The addresses of a list payload that carry an expiry date, in payload order.
QList<ExpiryEntry> ExpiryEntriesFromPayload(const QString& payload);

// Stores the expiry dates of a list payload: one line "address;DD.MM.YY" per address with a date, joined by
// LF, scrambled. To be called with every list payload, next to the menu cache. False when not written.
bool StoreExpiryDates(SettingsStore& settings, const QString& payload);
// The text StoreExpiryDates stores (before scrambling).
QString ExpiryDatesText(const QString& payload);
QList<ExpiryEntry> StoredExpiryDates(const SettingsStore& settings);
// The option "ExpiryReminder", on unless switched off.
bool ExpiryRemindersEnabled(const SettingsStore& settings);

bool ExpiresSoon(const QDate& expiry, const QDate& today);

// Which reminders were shown on which day; only the current day is kept.
class ReminderRecord
{
public:
    bool WasShown(const ExpiryEntry& entry, const QDate& today) const;
    void MarkShown(const ExpiryEntry& entry, const QDate& today);

private:
    static QString KeyOf(const ExpiryEntry& entry);
    QDate m_day;
    QSet<QString> m_shown;
};

// The entries to remind of today: expiring soon and not yet shown today, each address and date once, in the
// order given.
QList<ExpiryEntry> DueReminders(const QList<ExpiryEntry>& entries, const QDate& today, const ReminderRecord& record);

// Caption of the option on the options page (setting "ExpiryReminder", stored on click like the other
// check boxes: 0 off, 1 on).
QString ExpiryReminderOptionText();
// Texts of the desktop notification.
QString ReminderTitle();
QString ReminderBody(const ExpiryEntry& entry, const QDate& today);
