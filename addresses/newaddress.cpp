#include "addresses/newaddress.h"

#include "addresses/monthcalendar.h"
#include "app/appcontext.h"
#include "app/basepage.h"
#include "app/form1.h"
#include "platform/dialogs.h"
#include "settings/textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

// The local part from the default prefix and suffix of the options page and random digits.
QString SuggestLocalPart(AppContext& context, const Form1& form)
{
    const QString prefix = TrimBlanks(form.NeuAdrPrefixTB->text());
    const QString suffix = TrimBlanks(form.NeuAdrSuffixTB->text());
    auto r = [&context](int n) { return RandomDigits(n, context.random); };
    if (prefix.isEmpty() && suffix.isEmpty())
        return r(4) + u'-' + r(4);
    if (suffix.isEmpty())
        return prefix + u'-' + r(5);
    if (prefix.isEmpty())
        return r(5) + u'-' + suffix;
    return prefix + u'-' + r(3) + u'-' + suffix;
}

} // namespace

QString ExpiryDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.")) + QString::number(date.year()).right(2) : QString();
}

QString CalendarDateText(const MonthCalendar* calendar)
{
    return ExpiryDateText(calendar->selectedDayDate());
}

QString NewAddressExpiryText(const Form1& form)
{
    return form.VerfallChk->isChecked() ? CalendarDateText(form.MyCal) : QString();
}

void SuggestNewAddress(AppContext& context, Form1& form)
{
    form.PrefixTB->setText(SuggestLocalPart(context, form));
    const int count = form.HostList->count();
    if (count > 0)
        form.HostList->setCurrentIndex((form.HostList->currentIndex() + 1) % count);
    form.ZweckTB->setPlainText(QStringLiteral("Angelegt am ") +
                               QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) +
                               QStringLiteral(" für ... wegen ..."));
}

void ShowDayMissingHint(Dialogs& dialogs)
{
    dialogs.messageBox(QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."), MsgIcon::Information,
                       MsgButtons::Ok, MsgAnswer::Ok);
}
