#include "addresses/widgets/monthcalendar.h"

#include "addresses/newaddress.h"

#include <QCalendarWidget>
#include <QPainter>
#include <QTextCharFormat>

namespace {

const QDate FirstReachableDate(2000, 1, 1);

} // namespace

void SetCalendarFromDateText(MonthCalendar& calendar, const QString& text)
{
    calendar.SetSelectedDate(WithYearFloor(DateFromExpiryText(text)));
}

QString CalendarDateText(const MonthCalendar& calendar)
{
    return ExpiryDateText(calendar.SelectedDayDate());
}

// The month view: draws the stored date as an ordinary day while the calendar has no selected day.
class MonthCalendar::DayView : public QCalendarWidget
{
public:
    DayView(const bool& hasDay, QWidget* parent) : QCalendarWidget(parent), m_hasDay(hasDay) {}

    void RefreshCells() { updateCells(); }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        if (m_hasDay || date != selectedDate()) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        // The stored date without a selected day: drawn like any other day of the month.
        QTextCharFormat format = weekdayTextFormat(Qt::DayOfWeek(date.dayOfWeek()));
        format.merge(dateTextFormat(date));
        const QColor text =
            format.foreground().style() != Qt::NoBrush ? format.foreground().color() : palette().color(QPalette::Text);
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Base));
        painter->setPen(text);
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->restore();
    }

private:
    const bool& m_hasDay;
};

MonthCalendar::MonthCalendar(QDate today, QWidget* parent) : QWidget(parent), m_date(today)
{
    if (m_date < FirstReachableDate)
        m_date = FirstReachableDate;
    m_month = m_date.month();
    m_year = m_date.year();
    setFocusPolicy(Qt::StrongFocus);
}

QCalendarWidget* MonthCalendar::View()
{
    if (m_view)
        return m_view;
    m_view = new DayView(m_hasDay, this);
    m_view->setMinimumDate(FirstReachableDate);
    m_view->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar is small: one letter per weekday is what fits.
    m_view->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_view->setGridVisible(false);
    m_view->setSelectedDate(m_date);
    m_view->setCurrentPage(m_year, m_month);
    m_view->setAccessibleName(accessibleName());
    m_view->setGeometry(rect());
    ApplyFontSizes();
    setFocusProxy(m_view);
    // Any selection, by the user or by the program, selects a day again. A click on the day that is
    // still stored as selected changes no selection, so it is caught as a click.
    const auto daySelected = [this] {
        m_date = m_view->selectedDate();
        if (!m_hasDay) {
            m_hasDay = true;
            m_view->RefreshCells();
        }
        if (!m_programChange)
            emit UserChanged();
    };
    // Turning to a month without the selected day leaves no day selected.
    connect(m_view, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (m_programChange || !m_hasDay)
            return;
        const QDate selected = m_view->selectedDate();
        if (selected.year() != year || selected.month() != month) {
            m_hasDay = false;
            m_view->RefreshCells();
            emit UserChanged();
        }
    });
    connect(m_view, &QCalendarWidget::selectionChanged, this, daySelected);
    connect(m_view, &QCalendarWidget::clicked, this, daySelected);
    connect(m_view, &QCalendarWidget::activated, this, daySelected);
    if (isVisible())
        m_view->show();
    return m_view;
}

int MonthCalendar::SelectedDay() const
{
    return m_hasDay ? SelectedDate().day() : 0;
}

QDate MonthCalendar::SelectedDayDate() const
{
    return m_hasDay ? SelectedDate() : QDate();
}

QDate MonthCalendar::SelectedDate() const
{
    return m_view ? m_view->selectedDate() : m_date;
}

int MonthCalendar::MonthShown() const
{
    return m_view ? m_view->monthShown() : m_month;
}

int MonthCalendar::YearShown() const
{
    return m_view ? m_view->yearShown() : m_year;
}

void MonthCalendar::SetSelectedDate(QDate date)
{
    if (!date.isValid())
        return;
    if (m_view) {
        m_programChange = true;
        m_view->setSelectedDate(date);
        m_view->setCurrentPage(m_view->selectedDate().year(), m_view->selectedDate().month());
        m_programChange = false;
        m_date = m_view->selectedDate();
    } else {
        // As the month view does it: a date before the first reachable one selects that one, and the
        // selected date's month comes into view.
        m_date = qMax(date, FirstReachableDate);
        m_month = m_date.month();
        m_year = m_date.year();
    }
    if (!m_hasDay) {
        m_hasDay = true;
        if (m_view)
            m_view->RefreshCells();
    }
}

void MonthCalendar::ClearSelectedDay()
{
    if (m_hasDay) {
        m_hasDay = false;
        if (m_view)
            m_view->RefreshCells();
    }
}

void MonthCalendar::SetFontSizes(double days, double title, double weekdays)
{
    m_daySize = days;
    m_titleSize = title;
    m_weekdaySize = weekdays;
    QFont dayFont = font();
    dayFont.setPointSizeF(days);
    setFont(dayFont);
    if (m_view)
        ApplyFontSizes();
}

void MonthCalendar::ApplyFontSizes()
{
    if (m_daySize <= 0)
        return;
    const QFont dayFont = font();
    if (auto* bar = m_view->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QFont titleFont = dayFont;
        titleFont.setPointSizeF(m_titleSize);
        bar->setFont(titleFont);
    }
    QTextCharFormat header = m_view->headerTextFormat();
    QFont headerFont = dayFont;
    headerFont.setPointSizeF(m_weekdaySize);
    header.setFont(headerFont);
    m_view->setHeaderTextFormat(header);
}

void MonthCalendar::showEvent(QShowEvent* event)
{
    View();
    QWidget::showEvent(event);
}

void MonthCalendar::resizeEvent(QResizeEvent* event)
{
    if (m_view)
        m_view->setGeometry(rect());
    QWidget::resizeEvent(event);
}
