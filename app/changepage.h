#pragma once
// Page panel 2: changing or removing the expiry date of an address.

#include "app/basepage.h"

class AddressListView;
class MonthCalendar;

class ChangePage : public BasePage
{
    Q_OBJECT
public:
    ChangePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    QGroupBox* changeFrame = nullptr;
    AddressListView* changeList = nullptr;
    MonthCalendar* changeCalendar = nullptr;

    // "Übernehmen" and "Datum löschen".
    void SetDateCommandsEnabled(bool enabled);

signals:
    // "Übernehmen": the chosen day becomes the expiry date; "Datum löschen": the date is removed.
    void expiryChangeRequested();
    void expiryRemovalRequested();

private:
    QPushButton* m_applyDate = nullptr;
    QPushButton* m_removeDate = nullptr;
};
