#pragma once
// Composing a new address: the date text form, the suggestion of a local part and purpose note, and the
// hint for a missing calendar day.

#include <QDate>
#include <QString>

class Dialogs;
class RandomSource;
class SettingsStore;

// Two-digit day, ".", two-digit month, ".", the last two digits of the year: "24.12.04". "" for no date.
QString ExpiryDateText(const QDate& date);
// The date a two-digit date text stands for: year 2000 + the leading number of the third part, then the
// month and the day; a month or day out of range is brought to the nearest one that exists.
QDate DateFromExpiryText(const QString& text);
// Today plus one calendar month; a day the month lacks becomes its last day (31 January: end of February).
QDate OneMonthFromToday(const QDate& today);
// The calendars hold no year before 2000: such a date moves to the same day and month of 2000.
QDate WithYearFloor(const QDate& date);
// The hint beside the new address's calendar: "Die neue Adresse wird zum <date> automatisch gelöscht." and
// the reminder sentence, the date in the user's short date format. Line breaks are CR.
QString VerfallLabelText(const QDate& date);

// A local part from the default prefix and suffix (blanks trimmed) and random digits; with a main domain,
// followed by "@" and that domain (the sample address of the options page).
QString SuggestLocalPart(const QString& prefix, const QString& suffix, RandomSource& random);
QString SuggestLocalPart(const QString& prefix, const QString& suffix, RandomSource& random, const QString& mainDomain);
// The purpose note a suggestion starts with: "Angelegt am <date> für ... wegen ...".
QString SuggestedPurpose(const QDate& today);
// The index of the domain preselected for a new address among domainCount domains: the stored one, or the
// first when the stored one is not among them.
qint32 DefaultDomainIndex(const SettingsStore& settings, qint32 domainCount);
// "Bitte geben Sie im Kalender noch den gewünschten Tag an."
void ShowDayMissingHint(Dialogs& dialogs);
