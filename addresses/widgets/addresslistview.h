#pragma once
// Report-style list of addresses with the columns "Adresse" and "Verfallsdatum", optionally with a check
// box in front of each row: a QTreeView over an AddressListModel, so a fill of tens of thousands of rows
// costs one model reset and no item objects. A header click sorts by that column; a click on the header
// clicked last reverses the order. Columns compare as text: case-insensitive under the user's locale.
// Rows are addressed by their 0-based position in the current (sorted) order.
//
// A filter fits between model and view: SetFilterModel puts a proxy that leaves the order to the model
// (AddressFilterModel) over the list's model; positions then count the rows the filter lets through.

#include "addresses/addresslistmodel.h"

#include <QTreeView>
#include <optional>

class QAbstractProxyModel;

class AddressListView : public QTreeView
{
    Q_OBJECT
public:
    explicit AddressListView(bool withCheckBoxes, QWidget* parent = nullptr);

    bool HasCheckBoxes() const { return m_model->HasCheckBoxes(); }
    AddressListModel& ListModel() { return *m_model; }
    const AddressListModel& ListModel() const { return *m_model; }

    // Replaces all rows by the rows of a list payload, sorted by the current sort state.
    void Fill(const QList<AddressRow>& rows);
    void ClearRows();
    // Appends a row; with sorting on, the list is sorted again at once.
    void AddRow(const QString& address, const QString& expiry);
    void RemoveRow(int row);
    int RowCount() const;
    QString Address(int row) const;
    QString Expiry(int row) const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // Makes the row the current and only selected one, without emitting rowClicked; -1 selects nothing.
    void SelectRow(int row);
    int SelectedRow() const;

    // Sort state: switched on, the rows stay sorted by SortKey (0 address, 1 expiry) in SortOrder.
    // Switched off, rows keep the order in which they were added.
    void SetSortingOn(bool on);
    bool IsSortingOn() const { return m_model->IsSortingOn(); }
    void SetSort(int key, Qt::SortOrder order);
    int SortKey() const { return m_model->SortKey(); }
    Qt::SortOrder SortOrder() const { return m_model->SortOrder(); }

    // Which column's header was clicked last (none before the first click). Two lists may share it, so
    // that a click on "Adresse" in one list after a click on "Adresse" in the other reverses the order.
    void ShareLastSortColumn(std::optional<int>* lastSortColumn);
    // A header click: the same header as last time reverses the order, another one sorts by that column
    // keeping the order. column is 0-based.
    void HeaderClicked(int column);

    // "as text": -1, 0 or 1.
    int CompareText(const QString& a, const QString& b) const { return m_model->CompareText(a, b); }

    // Shows the rows through a filter (nullptr: all rows again). The proxy's source is set here.
    void SetFilterModel(QAbstractProxyModel* filter);

signals:
    // The user picked a row (0-based position): a mouse click on it, or moving to it with the keyboard.
    // A click that only ticks or clears the row's box is no pick.
    void RowClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The model row shown at a position of the view.
    int ModelRow(int viewRow) const;
    void ShowSortIndicator();

    AddressListModel* m_model;
    QAbstractProxyModel* m_filter = nullptr;
    bool m_boxToggled = false;
    std::optional<int> m_ownLastSortColumn;
    std::optional<int>* m_lastSortColumn = &m_ownLastSortColumn;
};
