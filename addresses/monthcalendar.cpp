#include "addresses/monthcalendar.h"

#include <QPainter>
#include <QTextCharFormat>

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setMinimumDate(QDate(2000, 1, 1));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar is small: one letter per weekday is what fits.
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setGridVisible(false);
    // Any selection, by the user or by the program, selects a day again. A click on the day that is
    // still stored as selected changes no selection, so it is caught as a click.
    const auto daySelected = [this] {
        if (!m_hasDay) {
            m_hasDay = true;
            updateCells();
        }
    };
    connect(this, &QCalendarWidget::selectionChanged, this, daySelected);
    connect(this, &QCalendarWidget::clicked, this, daySelected);
    connect(this, &QCalendarWidget::activated, this, daySelected);
}

int MonthCalendar::selectedDay() const
{
    return m_hasDay ? selectedDate().day() : 0;
}

QDate MonthCalendar::selectedDayDate() const
{
    return m_hasDay ? selectedDate() : QDate();
}

void MonthCalendar::setSelectedDate(QDate date)
{
    QCalendarWidget::setSelectedDate(date);
    if (!m_hasDay && date.isValid()) {
        m_hasDay = true;
        updateCells();
    }
}

void MonthCalendar::clearSelectedDay()
{
    if (m_hasDay) {
        m_hasDay = false;
        updateCells();
    }
}

void MonthCalendar::setFontSizes(double days, double title, double weekdays)
{
    QFont dayFont = font();
    dayFont.setPointSizeF(days);
    setFont(dayFont);
    if (auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QFont titleFont = dayFont;
        titleFont.setPointSizeF(title);
        bar->setFont(titleFont);
    }
    QTextCharFormat header = headerTextFormat();
    QFont headerFont = dayFont;
    headerFont.setPointSizeF(weekdays);
    header.setFont(headerFont);
    setHeaderTextFormat(header);
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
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
