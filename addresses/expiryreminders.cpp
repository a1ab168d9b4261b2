/*
 * Reads the service's DD.MM.YY dates out of list payloads, stores them through the settings and
 * decides which reminders are due. DueReminders filters by ExpiresSoon and a copy of the given
 * ReminderRecord, so one call never returns the same address and date twice while the caller's
 * record stays as it was. Marking what was shown is left to the caller.
 */
#include "addresses/expiryreminders.h"

#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QStringList>

namespace {

int TwoDigits(QStringView text, qsizetype at)
{
    const QChar a = text.at(at);
    const QChar b = text.at(at + 1);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

QString DateText(const QDate& date)
{
    // The year is written with two digits so the stored text parses back with ParseExpiryDate:
    // 2024 gives "24", 2005 gives "05".
    return date.toString(QStringLiteral("dd.MM.")) + QString::number(date.year() % 100).rightJustified(2, u'0');
}

QString DaysWord(qint64 days)
{
    switch (days) {
    case 0:
        return QStringLiteral("heute");
    case 1:
        return QStringLiteral("morgen");
    case 2:
        return QStringLiteral("übermorgen");
    default:
        // For example 3 gives "in 3 Tagen".
        return QStringLiteral("in %1 Tagen").arg(days);
    }
}

} // namespace

std::optional<QDate> ParseExpiryDate(QStringView text)
{
    const QStringView t = text.trimmed();
    // After trimming the text must be exactly eight characters with dots at positions 2 and 5, as
    // in "05.03.24".
    if (t.size() != 8 || t.at(2) != u'.' || t.at(5) != u'.')
        return std::nullopt;
    const int day = TwoDigits(t, 0);
    const int month = TwoDigits(t, 3);
    const int year = TwoDigits(t, 6);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    const QDate date(2000 + year, month, day);
    // QDate rejects impossible dates such as "31.02.24" or a month of "00".
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QList<ExpiryEntry> ExpiryEntriesFromPayload(const QString& payload)
{
    QList<ExpiryEntry> entries;
    for (const QString& line : payload.split(QChar(10))) {
        if (line.isEmpty())
            continue;
        // A line without a second field gives an empty text, which does not parse, so the line is
        // dropped like one holding "(kein)".
        const std::optional<QDate> expiry = ParseExpiryDate(line.section(u';', 1, 1));
        if (expiry)
            entries.append({line.section(u';', 0, 0), *expiry});
    }
    return entries;
}

QString ExpiryDatesText(const QString& payload)
{
    QStringList lines;
    for (const ExpiryEntry& entry : ExpiryEntriesFromPayload(payload))
        lines.append(entry.address + u';' + DateText(entry.expiry));
    return lines.join(QChar(10));
}

bool StoreExpiryDates(SettingsStore& settings, const QString& payload)
{
    return settings.SavePlainSetting(SettingKey::ExpiryDates, ExpiryDatesText(payload));
}

QList<ExpiryEntry> StoredExpiryDates(const SettingsStore& settings)
{
    return ExpiryEntriesFromPayload(settings.GetPlainSetting(SettingKey::ExpiryDates));
}

bool ExpiryRemindersEnabled(const SettingsStore& settings)
{
    return settings.Flag(SettingKey::ExpiryReminder);
}

bool ExpiresSoon(const QDate& expiry, const QDate& today)
{
    const qint64 days = today.daysTo(expiry);
    // daysTo gives 0 when either date is invalid, so validity is checked separately. With today
    // 10.03, an expiry of 13.03 gives 3 (due), 14.03 gives 4 and 09.03 gives -1 (neither due).
    return expiry.isValid() && today.isValid() && days >= 0 && days <= kReminderDays;
}

QString ReminderRecord::KeyOf(const ExpiryEntry& entry)
{
    // Case folding makes "A@x" and "a@x" with the same date one key; the ISO date keeps the key
    // independent of the display format.
    return entry.address.toCaseFolded() + u';' + entry.expiry.toString(Qt::ISODate);
}

bool ReminderRecord::WasShown(const ExpiryEntry& entry, const QDate& today) const
{
    return today == m_day && m_shown.contains(KeyOf(entry));
}

void ReminderRecord::MarkShown(const ExpiryEntry& entry, const QDate& today)
{
    // A new day discards the previous day's keys, so the set only ever holds today's.
    if (today != m_day) {
        m_day = today;
        m_shown.clear();
    }
    m_shown.insert(KeyOf(entry));
}

QList<ExpiryEntry> DueReminders(const QList<ExpiryEntry>& entries, const QDate& today, const ReminderRecord& record)
{
    QList<ExpiryEntry> due;
    // Working on a copy suppresses duplicate entries within this call without changing the
    // caller's record.
    ReminderRecord taken = record;
    for (const ExpiryEntry& entry : entries) {
        if (!ExpiresSoon(entry.expiry, today) || taken.WasShown(entry, today))
            continue;
        taken.MarkShown(entry, today);
        due.append(entry);
    }
    return due;
}

QString ExpiryReminderOptionText()
{
    return QStringLiteral("An bald verfallende Adressen &erinnern");
}

QString ReminderTitle()
{
    return QStringLiteral("Adresse verfällt bald");
}

QString ReminderBody(const ExpiryEntry& entry, const QDate& today)
{
    return QStringLiteral("Die Adresse %1 verfällt am %2 (%3).\nZum Ändern des Verfallsdatums hier klicken.")
        .arg(entry.address, entry.expiry.toString(QStringLiteral("dd.MM.yyyy")), DaysWord(today.daysTo(entry.expiry)));
}
