#pragma once
// A month calendar that also knows the state "no day selected": then the month is still shown, but no
// day is marked and selectedDay() answers 0. Picking a day (by the user or with setSelectedDate)
// selects one again. Dates before the year 2000 cannot be reached.

#include <QCalendarWidget>

class MonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    bool hasSelectedDay() const { return m_hasDay; }
    // The day of the month of the selected date, 0 when no day is selected.
    int selectedDay() const;
    // The selected date; an invalid date when no day is selected.
    QDate selectedDayDate() const;
    // Selects the date's day, also when the date is the one still stored while no day was selected.
    // (Hides the base class's function of the same name, which reports no change in that case.)
    void setSelectedDate(QDate date);
    // Keeps the shown month and forgets the day.
    void clearSelectedDay();

    // Fonts of the day grid, the month/year title and the weekday header, in points.
    void setFontSizes(double days, double title, double weekdays);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    bool m_hasDay = true;
};
