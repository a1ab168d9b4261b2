#pragma once
// Page panel 3: deleting the addresses ticked in the list.

#include "app/basepage.h"

class AddressFilterBar;
class AddressListView;

class DeletePage : public BasePage
{
    Q_OBJECT
public:
    DeletePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    QGroupBox* deleteFrame = nullptr;
    AddressListView* deleteList = nullptr;
    AddressFilterBar* deleteFilter = nullptr;

signals:
    // The user picked an address in the list (its purpose note is to be shown).
    void AddressPicked(const QString& address);
    // "Markierte Adressen löschen"; asked first when the filter hides ticked rows.
    void DeleteRequested();
    // "Adressliste exportieren …"
    void ExportRequested();

private:
    void OnDeleteClicked();
};
