#include "addresses/newaddress.h"

#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QLocale>
#include <QStringList>

QString ExpiryDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.")) + QString::number(date.year()).right(2) : QString();
}

QDate DateFromExpiryText(const QString& text)
{
    const QStringList parts = text.split(u'.');
    const auto part = [&parts](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    const int year = RoundToInt(LeadingNumber(part(2)) + 2000);
    const int month = qBound(1, RoundToInt(LeadingNumber(part(1))), 12);
    const int day = qBound(1, RoundToInt(LeadingNumber(part(0))), QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

QDate OneMonthFromToday(const QDate& today)
{
    // QDate::addMonths keeps the day where the month has it and takes the month's last day otherwise.
    return today.addMonths(1);
}

QDate WithYearFloor(const QDate& date)
{
    if (!date.isValid() || date.year() >= 2000)
        return date;
    // 2000 is a leap year: every day and month exists in it.
    return QDate(2000, date.month(), date.day());
}

QString VerfallLabelText(const QDate& date)
{
    return FormatText(QStringLiteral("Die neue Adresse wird zum %1 automatisch gelöscht.\\n\\n3 Tage zuvor erhalten "
                                     "Sie eine Erinnerung."),
                      {QLocale().toString(date, QLocale::ShortFormat)});
}

QString SuggestLocalPart(const QString& prefix, const QString& suffix, RandomSource& random, const QString& mainDomain)
{
    return SuggestLocalPart(prefix, suffix, random) + u'@' + mainDomain;
}

QString SuggestLocalPart(const QString& prefixText, const QString& suffixText, RandomSource& random)
{
    const QString prefix = TrimBlanks(prefixText);
    const QString suffix = TrimBlanks(suffixText);
    // The digits are drawn left to right: each draw in a statement of its own, as the operands of one
    // expression may be evaluated in any order.
    if (prefix.isEmpty() && suffix.isEmpty()) {
        const QString first = RandomDigits(4, random);
        return first + u'-' + RandomDigits(4, random);
    }
    if (suffix.isEmpty())
        return prefix + u'-' + RandomDigits(5, random);
    if (prefix.isEmpty())
        return RandomDigits(5, random) + u'-' + suffix;
    return prefix + u'-' + RandomDigits(3, random) + u'-' + suffix;
}

QString SuggestedPurpose(const QDate& today)
{
    return QStringLiteral("Angelegt am ") + QLocale().toString(today, QLocale::ShortFormat) +
           QStringLiteral(" für ... wegen ...");
}

void ShowDayMissingHint(Dialogs& dialogs)
{
    dialogs.MessageBox(QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."), MsgIcon::Information,
                       MsgButtons::Ok, MsgAnswer::Ok);
}

qint32 DefaultDomainIndex(const SettingsStore& settings, qint32 domainCount)
{
    return InRangeOr(settings.Number(SettingKey::DefaultDomain), 0, domainCount - 1, 0);
}
