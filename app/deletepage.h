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
    // The user picked an address in the list (its purpose note is to be shown).
    void addressPicked(const QString& address);
    // "Markierte Adressen löschen"
    void deleteRequested();
};
