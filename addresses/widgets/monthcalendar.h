#pragma once
// A month calendar that also knows the state "no day selected": then the month is still shown, but no
// day is marked and selectedDay() answers 0. Picking a day (by the user or with setSelectedDate)
// selects one again. Dates before the year 2000 cannot be reached. The user reaches "no day selected" by
// turning to another month: the day marked before is then out of view, and a day of the month in view
// has to be picked.
//
// The month view itself (a QCalendarWidget with its navigation bar, icons and day table) is built when
// the calendar is first shown or its view is asked for: building it costs more than the rest of a page,
// and both calendars sit on pages that are hidden when the window opens. Until then the selected date
// is kept here and answered from here.

#include <QDate>
#include <QWidget>

class QCalendarWidget;

class MonthCalendar;

// Selects the day a date text ("05.03.04") stands for; a year before 2000 becomes 2000.
void SetCalendarFromDateText(MonthCalendar& calendar, const QString& text);
// The date text of the selected day; "" when no day is selected.
QString CalendarDateText(const MonthCalendar& calendar);

class MonthCalendar : public QWidget
{
    Q_OBJECT
public:
    // Shows the month of today (the program's clock), with today picked.
    explicit MonthCalendar(QDate today, QWidget* parent = nullptr);

    bool HasSelectedDay() const { return m_hasDay; }
    // The day of the month of the selected date, 0 when no day is selected.
    int SelectedDay() const;
    // The selected date; an invalid date when no day is selected.
    QDate SelectedDayDate() const;
    // The date the calendar holds, also while no day is selected.
    QDate SelectedDate() const;
    // Selects the date's day, also when the date is the one still stored while no day was selected.
    void SetSelectedDate(QDate date);
    // Keeps the shown month and forgets the day.
    void ClearSelectedDay();
    // The month (1..12) and year in view.
    int MonthShown() const;
    int YearShown() const;

    // Fonts of the day grid, the month/year title and the weekday header, in points.
    void SetFontSizes(double days, double title, double weekdays);

    // The month view, built on this call if not built yet.
    QCalendarWidget* View();

signals:
    // The user picked a day, or turned to a month without the selected day (no day selected now).
    // Not emitted for the program's own setSelectedDate or clearSelectedDay.
    void UserChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class DayView;
    void ApplyFontSizes();

    DayView* m_view = nullptr;
    bool m_hasDay = true;
    bool m_programChange = false;
    QDate m_date;
    int m_month = 0;
    int m_year = 0;
    double m_daySize = 0;
    double m_titleSize = 0;
    double m_weekdaySize = 0;
};
