#pragma once
// Page panel 2: changing or removing the expiry date of an address.

#include "app/basepage.h"

class AddressListView;
class MonthCalendar;

class ChangePage : public BasePage
{
    Q_OBJECT
public:
    ChangePage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent);

    QGroupBox* Frame8 = nullptr;
    AddressListView* ChgList = nullptr;
    MonthCalendar* MyChgCal = nullptr;
};
