#pragma once
// Page panel 2: changing or removing the expiry date of an address.

#include "app/basepage.h"

class AddressFilterBar;
class AddressListModel;
class AddressListView;
class MonthCalendar;
struct AddressRow;

class ChangePage : public BasePage
{
    Q_OBJECT
public:
    ChangePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // Startup: the calendar's fonts.
    void InitControls() override;
    // One fill, sorted once by the list's sort state. The address picked before stays picked wherever the
    // sort puts it (the filter bar keeps it), not as a click: calendar and status bar stay.
    void ShowList(const QList<AddressRow>& rows);
    void ClearList();
    // The next fill selects this address (as if clicked), whatever the filter: its box is emptied then.
    void SelectAfterNextFill(const QString& address) { m_selectAfterFill = address; }
    // Empties the filter and picks the address's row as a click would.
    void PickAddress(const QString& address);
    // The address of the selected row; "" when no row is selected.
    QString SelectedAddress() const;
    // The date text of the day chosen in the calendar; "" when no day is chosen.
    QString ChosenDateText() const;
    bool DayChosen() const;
    const AddressListModel& Rows() const;
    AddressFilterBar& Filter() { return *m_filter; }
    // The list and the calendar, for tests that work them as the user does.
    AddressListView& List() { return *m_list; }
    MonthCalendar& Calendar() { return *m_calendar; }

signals:
    // "Übernehmen": the chosen day becomes the expiry date; "Datum löschen": the date is removed.
    void ExpiryChangeRequested();
    void ExpiryRemovalRequested();
    // "Adressliste exportieren …" from the list's context menu.
    void ExportRequested();

private:
    // A row picked by the user: the calendar shows its date (or one month ahead), its position is kept.
    void OnRowClicked(int row);
    // "Übernehmen" and "Datum löschen" act on the picked row: enabled only while a row is selected.
    void UpdateDateCommands();
    // A day picked in the calendar: no year before 2000.
    void OnCalendarChanged();

    QGroupBox* m_frame = nullptr;
    AddressListView* m_list = nullptr;
    AddressFilterBar* m_filter = nullptr;
    MonthCalendar* m_calendar = nullptr;
    QPushButton* m_applyDate = nullptr;
    QPushButton* m_removeDate = nullptr;
    QString m_selectAfterFill;
};
