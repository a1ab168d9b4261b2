#include "addresses/newaddress.h"

#include "platform/dialogs.h"
#include "settings/textutil.h"

#include <QLocale>

QString ExpiryDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.")) + QString::number(date.year()).right(2) : QString();
}

QString SuggestLocalPart(const QString& prefixText, const QString& suffixText, RandomSource& random)
{
    const QString prefix = TrimBlanks(prefixText);
    const QString suffix = TrimBlanks(suffixText);
    auto r = [&random](int n) { return RandomDigits(n, random); };
    if (prefix.isEmpty() && suffix.isEmpty())
        return r(4) + u'-' + r(4);
    if (suffix.isEmpty())
        return prefix + u'-' + r(5);
    if (prefix.isEmpty())
        return r(5) + u'-' + suffix;
    return prefix + u'-' + r(3) + u'-' + suffix;
}

QString SuggestedPurpose(const QDate& today)
{
    return QStringLiteral("Angelegt am ") + QLocale().toString(today, QLocale::ShortFormat) +
           QStringLiteral(" für ... wegen ...");
}

void ShowDayMissingHint(Dialogs& dialogs)
{
    dialogs.messageBox(QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."), MsgIcon::Information,
                       MsgButtons::Ok, MsgAnswer::Ok);
}
