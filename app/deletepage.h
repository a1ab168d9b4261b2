#pragma once
// Page panel 3: deleting the addresses ticked in the list.

#include "app/basepage.h"

class AddressListView;

class DeletePage : public BasePage
{
    Q_OBJECT
public:
    DeletePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    QGroupBox* deleteFrame = nullptr;
    AddressListView* deleteList = nullptr;

signals:
    // "Markierte Adressen löschen"
    void deleteRequested();
};
