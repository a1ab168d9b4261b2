#pragma once
// Composing a new address: the date text form, the expiry of the new address, the suggestion of a local
// part and the hint for a missing calendar day.

#include <QDate>
#include <QString>

struct AppContext;
class Dialogs;
class Form1;
class MonthCalendar;

// Two-digit day, ".", two-digit month, ".", the last two digits of the year: "24.12.04".
QString ExpiryDateText(const QDate& date);
// ExpiryDateText of the calendar's selected date ("" when no day is selected).
QString CalendarDateText(const MonthCalendar* calendar);
// The expiry text of the new address: that of MyCal, or "" when "Mit Verfallsdatum" is clear.
QString NewAddressExpiryText(const Form1& form);

// "Vorschlag ändern": a suggested local part, the next domain and a purpose template.
void SuggestNewAddress(AppContext& context, Form1& form);
// "Bitte geben Sie im Kalender noch den gewünschten Tag an."
void ShowDayMissingHint(Dialogs& dialogs);
