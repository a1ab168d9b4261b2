#pragma once
// Report-style list of addresses with the columns "Adresse" and "Verfallsdatum", optionally with a check
// box in front of each row. A header click sorts by that column; a click on the header clicked last
// reverses the order. Columns compare as text: case-insensitive under the user's locale.
// Rows are addressed by their 0-based position in the current (sorted) order.

#include <QCollator>
#include <QTreeWidget>

class AddressListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit AddressListView(bool withCheckBoxes, QWidget* parent = nullptr);

    bool hasCheckBoxes() const { return m_checkBoxes; }

    void clearRows();
    // Appends a row; with sorting on, the list is sorted again at once.
    void addRow(const QString& address, const QString& expiry);
    void removeRow(int row);
    int rowCount() const;
    QString address(int row) const;
    QString expiry(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    // Makes the row the current and only selected one, without emitting rowClicked; -1 selects nothing.
    void selectRow(int row);
    int selectedRow() const;

    // Sort state: switched on, the rows stay sorted by sortKey (0 address, 1 expiry) in sortOrder.
    // Switched off, rows keep the order in which they were added.
    void setSortingOn(bool on);
    bool isSortingOn() const { return m_sortingOn; }
    void setSort(int key, Qt::SortOrder order);
    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Which header was clicked last (1-based, 0 none). Two lists may share one counter, so that a
    // click on "Adresse" in one list after a click on "Adresse" in the other reverses the order.
    void shareLastSortColumn(qint32* lastSortColumn);
    // A header click: the same header as last time reverses the order, another one sorts by that column
    // keeping the order. column is 0-based.
    void headerClicked(int column);

    // "as text": -1, 0 or 1.
    int compareText(const QString& a, const QString& b) const;

signals:
    // The user clicked a row (0-based position).
    void rowClicked(int row);

private:
    void applySort();

    bool m_checkBoxes;
    bool m_sortingOn = true;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    qint32 m_ownLastSortColumn = 0;
    qint32* m_lastSortColumn = &m_ownLastSortColumn;
    QCollator m_collator;
};
