#pragma once
// Composing a new address: the date text form, the suggestion of a local part and purpose note, and the
// hint for a missing calendar day.

#include <QDate>
#include <QString>

class Dialogs;
class RandomSource;

// Two-digit day, ".", two-digit month, ".", the last two digits of the year: "24.12.04". "" for no date.
QString ExpiryDateText(const QDate& date);
// A local part from the default prefix and suffix (blanks trimmed) and random digits.
QString SuggestLocalPart(const QString& prefix, const QString& suffix, RandomSource& random);
// The purpose note a suggestion starts with: "Angelegt am <date> für ... wegen ...".
QString SuggestedPurpose(const QDate& today);
// "Bitte geben Sie im Kalender noch den gewünschten Tag an."
void ShowDayMissingHint(Dialogs& dialogs);
