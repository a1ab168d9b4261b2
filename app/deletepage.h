#pragma once
// Page panel 3: deleting the addresses ticked in the list.

#include "app/basepage.h"

#include <optional>

class AddressFilterBar;
class AddressListModel;
class AddressListView;
struct AddressRow;

class DeletePage : public BasePage
{
    Q_OBJECT
public:
    DeletePage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // One fill, sorted once by the list's sort state; every box clear.
    void ShowList(const QList<AddressRow>& rows);
    void ClearList();
    // The address of the first ticked row, also of one the filter hides (the user was asked about those).
    std::optional<QString> NextTickedAddress() const;
    // Takes the first ticked row of the address off the list (its deletion has begun).
    void RemoveTickedAddress(const QString& address);
    const AddressListModel& Rows() const;
    AddressFilterBar& Filter() { return *m_filter; }
    // The list, for tests that work it as the user does.
    AddressListView& List() { return *m_list; }
    // "Adressliste exportieren …" beside the list.
    QPushButton& ExportButton() { return *m_exportButton; }

signals:
    // "Markierte Adressen löschen"; asked first when the filter hides ticked rows.
    void DeleteRequested();
    // "Adressliste exportieren …"
    void ExportRequested();

private:
    void OnDeleteClicked();

    QGroupBox* m_frame = nullptr;
    AddressListView* m_list = nullptr;
    AddressFilterBar* m_filter = nullptr;
    QPushButton* m_exportButton = nullptr;
};
