/*
 * Holds the rows of an address list as a two-column table, and keeps them sorted itself while
 * sorting is on. Fill replaces all rows in one reset and sorts inside it. AppendRow, SetSort and
 * SetSortingOn go through ApplySort, which wraps SortRows in a layout change and moves persistent
 * indexes to each row's new place. Collation keys are cached per row and column in Row::key, so a
 * repeated sort compares stored keys only. Ticks live in the rows and are announced through
 * dataChanged for the check-state role.
 */
#include "addresses/addresslistmodel.h"

#include <algorithm>
#include <numeric>

AddressListModel::AddressListModel(bool withCheckBoxes, QObject* parent)
    : QAbstractTableModel(parent), m_checkBoxes(withCheckBoxes)
{
    // The "C" locale (no language set) would compare by character code, capitals first: it gets the
    // neutral Unicode order instead, in which letter case does not count either.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    m_collator = QCollator(locale);
    // Case-insensitive comparison makes "anna" and "Anna" tie, and the stable sort then keeps them
    // in their current order.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void AddressListModel::Fill(const QList<AddressRow>& rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(size_t(rows.size()));
    for (const AddressRow& row : rows) {
        Row r;
        r.text[0] = row.address;
        r.text[1] = row.expiry;
        // New rows carry no ticks and no sort keys; each key is made on the first sort that needs
        // it.
        m_rows.push_back(std::move(r));
    }
    // Sorting inside the reset needs no layout change of its own.
    if (m_sortingOn)
        SortRows();
    endResetModel();
}

void AddressListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void AddressListModel::AppendRow(const QString& address, const QString& expiry)
{
    const int at = RowCount();
    // The row is first inserted at the end and then moved by a layout change, so with sorting on a
    // view sees both steps.
    beginInsertRows({}, at, at);
    Row r;
    r.text[0] = address;
    r.text[1] = expiry;
    m_rows.push_back(std::move(r));
    endInsertRows();
    if (m_sortingOn)
        ApplySort();
}

void AddressListModel::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    beginRemoveRows({}, row, row);
    // The removed row's cached keys go with it, and the other rows' keys stay as they are.
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

QString AddressListModel::Address(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].text[0] : QString();
}

QString AddressListModel::Expiry(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].text[1] : QString();
}

bool AddressListModel::IsChecked(int row) const
{
    return m_checkBoxes && row >= 0 && row < RowCount() && m_rows[size_t(row)].checked;
}

void AddressListModel::SetChecked(int row, bool checked)
{
    // Only a real change emits; a list without check boxes ignores every tick.
    if (!m_checkBoxes || row < 0 || row >= RowCount() || m_rows[size_t(row)].checked == checked)
        return;
    m_rows[size_t(row)].checked = checked;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void AddressListModel::SetSortingOn(bool on)
{
    m_sortingOn = on;
    if (on)
        ApplySort();
}

void AddressListModel::SetSort(int key, Qt::SortOrder order)
{
    // Keys outside 0 to 1 are clamped, so a key of 5 sorts by the expiry.
    m_sortKey = qBound(0, key, 1);
    m_sortOrder = order;
    if (m_sortingOn)
        ApplySort();
}

int AddressListModel::CompareText(const QString& a, const QString& b) const
{
    const int c = m_collator.compare(a, b);
    // QCollator may answer any negative or positive number; this reduces the answer to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const QCollatorSortKey& AddressListModel::KeyOf(Row& row, int column) const
{
    if (!row.key[column])
        row.key[column].emplace(m_collator.sortKey(row.text[column]));
    return *row.key[column];
}

std::vector<int> AddressListModel::SortRows()
{
    const size_t n = m_rows.size();
    if (n < 2)
        return {};
    const int column = m_sortKey;
    // Keys of this column once per fill; the order is found on a permutation, then the rows move once.
    std::vector<const QCollatorSortKey*> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = &KeyOf(m_rows[i], column);
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Sorting row numbers stably keeps equal keys in their current order. Descending order only
    // flips the comparison, so ties keep that order too.
    std::stable_sort(order.begin(), order.end(), [&keys, ascending](int a, int b) {
        const int c = keys[size_t(a)]->compare(*keys[size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    bool moved = false;
    // When the permutation is the identity nothing moves, and the empty answer tells ApplySort to
    // leave persistent indexes alone.
    for (size_t i = 0; i < n && !moved; ++i)
        moved = order[i] != int(i);
    if (!moved)
        return {};

    std::vector<Row> sorted;
    sorted.reserve(n);
    std::vector<int> newPosition(n);
    for (size_t i = 0; i < n; ++i) {
        // newPosition is the inverse of order: with order {2, 0, 1}, old row 2 goes to position 0,
        // so newPosition is {1, 2, 0}.
        newPosition[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
    }
    m_rows = std::move(sorted);
    return newPosition;
}

void AddressListModel::ApplySort()
{
    // The layout change is announced even when no row ends up moving.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> newPosition = SortRows();
    if (!newPosition.empty()) {
        // Selection and current row follow their rows.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after.append(this->index(newPosition[size_t(index.row())], index.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int AddressListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int AddressListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AddressListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display and tooltip show the column's own text, while AddressRole and ExpiryRole answer
        // the same two texts whatever the column.
        return row.text[index.column()];
    case Qt::CheckStateRole:
        if (m_checkBoxes && index.column() == 0)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case AddressRole:
        return row.text[0];
    case ExpiryRole:
        return row.text[1];
    default:
        return {};
    }
}

bool AddressListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkBoxes || index.column() != 0)
        return false;
    // Any check state other than Unchecked ticks the box.
    SetChecked(index.row(), value.toInt() != Qt::Unchecked);
    return true;
}

Qt::ItemFlags AddressListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only column 0 carries the check box.
    if (m_checkBoxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant AddressListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Adresse");
    if (section == 1)
        return QStringLiteral("Verfallsdatum");
    return {};
}

void AddressListModel::sort(int column, Qt::SortOrder order)
{
    // The view's column becomes the sort key, which SetSort clamps to 0 or 1.
    SetSort(column, order);
}
