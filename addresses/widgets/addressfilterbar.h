#pragma once
// The filter box above an address list: "Suchen …" with a clear button, and the count "n von m Adressen"
// beside it. Ctrl+F moves the focus to the box of the page shown; Escape in the box empties it.
//
// The bar puts its filter between the list's model and the view. The selected row stays selected while the
// filter hides it and shows again when it comes back into view. A refill of the list keeps the pick by its
// address, wherever the sort puts it now; when the address is no longer in the list, nothing is selected.

#include <QPersistentModelIndex>
#include <QWidget>

class AddressFilterModel;
class AddressListView;
class QLabel;
class QLineEdit;
class SettingsStore;

class AddressFilterBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressFilterBar)
public:
    AddressFilterBar(AddressListView* list, const SettingsStore& settings, QWidget* parent = nullptr);

    QLineEdit* Box() const { return m_box; }
    QLabel* CountLabel() const { return m_count; }
    AddressFilterModel& Filter() const { return *m_filter; }

    // Gives the box the focus with its text selected, so typing replaces the old search.
    void FocusBox();
    // Empties the box: every row shows again.
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyText(const QString& text);
    void RememberSelection();
    // Around a refill of the list's model: the picked address before, the same address picked again after.
    void KeepPickedAddress();
    void PickAgain();
    // Selects the remembered row in the view when the filter shows it, nothing otherwise; reports no pick.
    void ShowRememberedSelection();

    AddressListView* m_list;
    QLineEdit* m_box;
    QLabel* m_count;
    AddressFilterModel* m_filter;
    QPersistentModelIndex m_selected; // in the list's model
    QString m_pickedBeforeRefill;
    bool m_applying = false;
};
