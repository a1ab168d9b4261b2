#pragma once
// The rows of an address list as a table model: column 0 "Adresse" (with a check box where the list has
// them), column 1 "Verfallsdatum". Built for lists of tens of thousands of rows: a fill is one model reset,
// and sorting orders the rows by collation keys that are computed once per fill and column, so a re-sort
// compares bytes only. Texts compare case-insensitively under the user's locale; rows that compare equal
// keep their payload order.
//
// The model keeps its rows in the sorted order itself, so a view's row position is the model's row. A
// filter plugs in over it without changing the order (AddressFilterModel, reading AddressRole).

#include "addresses/addresslist.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QCollatorSortKey>

#include <optional>
#include <vector>

class AddressListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The address and the date text of a row, whatever the column asked for.
    enum Role
    {
        AddressRole = Qt::UserRole + 1,
        ExpiryRole,
    };

    explicit AddressListModel(bool withCheckBoxes, QObject* parent = nullptr);

    bool HasCheckBoxes() const { return m_checkBoxes; }

    // Replaces all rows (boxes clear); sorted at once when sorting is on.
    void Fill(const QList<AddressRow>& rows);
    void Clear();
    // Appends one row; with sorting on it takes its sorted place at once.
    void AppendRow(const QString& address, const QString& expiry);
    void RemoveRow(int row);
    int RowCount() const { return int(m_rows.size()); }
    QString Address(int row) const;
    QString Expiry(int row) const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);

    // Switched on, the rows stay sorted by SortKey (0 address, 1 expiry) in SortOrder; switched off they
    // keep the order in which they came.
    void SetSortingOn(bool on);
    bool IsSortingOn() const { return m_sortingOn; }
    void SetSort(int key, Qt::SortOrder order);
    int SortKey() const { return m_sortKey; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // "As text": -1, 0 or 1, the comparison the sorting uses.
    int CompareText(const QString& a, const QString& b) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A sort asked for by a view or a proxy: the same as SetSort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Row
    {
        QString text[2]; // address, expiry
        bool checked = false;
        std::optional<QCollatorSortKey> key[2];
    };

    // Sorts the rows by the sort state; answers the new position of every old row, or nothing when no
    // row moved.
    std::vector<int> SortRows();
    // SortRows for views: layout change around it, persistent indexes moved along.
    void ApplySort();
    const QCollatorSortKey& KeyOf(Row& row, int column) const;

    bool m_checkBoxes;
    bool m_sortingOn = true;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
    std::vector<Row> m_rows;
};
