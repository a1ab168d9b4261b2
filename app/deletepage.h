#pragma once
// Page panel 3: deleting the addresses ticked in the list.

#include "app/basepage.h"

class AddressListView;

class DeletePage : public BasePage
{
    Q_OBJECT
public:
    DeletePage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent);

    QGroupBox* Frame3 = nullptr;
    AddressListView* DelList = nullptr;
};
