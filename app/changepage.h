#pragma once
// Page panel 2: changing or removing the expiry date of an address.

#include "app/basepage.h"

class AddressFilterBar;
class AddressListView;
class MonthCalendar;

class ChangePage : public BasePage
{
    Q_OBJECT
public:
    ChangePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    QGroupBox* changeFrame = nullptr;
    AddressListView* changeList = nullptr;
    AddressFilterBar* changeFilter = nullptr;
    MonthCalendar* changeCalendar = nullptr;

    // A row picked by the user: the calendar shows its date (or one month ahead), its position is kept.
    void OnRowClicked(int row);

signals:
    // The user picked an address in the list (its purpose note is to be shown).
    void AddressPicked(const QString& address);
    // "Übernehmen": the chosen day becomes the expiry date; "Datum löschen": the date is removed.
    void ExpiryChangeRequested();
    void ExpiryRemovalRequested();
    // "Adressliste exportieren …" from the list's context menu.
    void ExportRequested();

private:
    // "Übernehmen" and "Datum löschen" act on the picked row: enabled only while a row is selected.
    void UpdateDateCommands();
    // A day picked in the calendar: no year before 2000.
    void OnCalendarChanged();

    QPushButton* m_applyDate = nullptr;
    QPushButton* m_removeDate = nullptr;
};
