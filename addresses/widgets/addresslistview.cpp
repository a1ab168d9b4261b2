#include "addresses/widgets/addresslistview.h"

#include <QHeaderView>

namespace {

// Rows compare through their view's text comparison on its current sort key.
class AddressRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* view = qobject_cast<const AddressListView*>(treeWidget());
        const int key = view ? view->sortKey() : 0;
        if (!view)
            return text(key) < other.text(key);
        return view->compareText(text(key), other.text(key)) < 0;
    }
};

} // namespace

AddressListView::AddressListView(bool withCheckBoxes, QWidget* parent)
    : QTreeWidget(parent), m_checkBoxes(withCheckBoxes)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Adresse"), QStringLiteral("Verfallsdatum")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own header sorting is left off: its click rule and its character-code order are not ours.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sortKey, m_sortOrder);
    header()->setStretchLastSection(true);
    connect(header(), &QHeaderView::sectionClicked, this, &AddressListView::headerClicked);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { emit rowClicked(indexOfTopLevelItem(item)); });
}

void AddressListView::clearRows()
{
    clear();
}

void AddressListView::addRow(const QString& address, const QString& expiry)
{
    auto* row = new AddressRow(QStringList{address, expiry});
    if (m_checkBoxes)
        row->setCheckState(0, Qt::Unchecked);
    addTopLevelItem(row);
    if (m_sortingOn)
        applySort();
}

void AddressListView::removeRow(int row)
{
    delete takeTopLevelItem(row);
}

int AddressListView::rowCount() const
{
    return topLevelItemCount();
}

QString AddressListView::address(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

QString AddressListView::expiry(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(1) : QString();
}

bool AddressListView::isChecked(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return m_checkBoxes && item && item->checkState(0) != Qt::Unchecked;
}

void AddressListView::setChecked(int row, bool checked)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (m_checkBoxes && item)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void AddressListView::selectRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    clearSelection();
    if (!item)
        return;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

int AddressListView::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void AddressListView::setSortingOn(bool on)
{
    m_sortingOn = on;
    if (on)
        applySort();
}

void AddressListView::setSort(int key, Qt::SortOrder order)
{
    m_sortKey = qBound(0, key, 1);
    m_sortOrder = order;
    header()->setSortIndicator(m_sortKey, m_sortOrder);
    if (m_sortingOn)
        applySort();
}

void AddressListView::shareLastSortColumn(qint32* lastSortColumn)
{
    m_lastSortColumn = lastSortColumn ? lastSortColumn : &m_ownLastSortColumn;
}

void AddressListView::headerClicked(int column)
{
    const qint32 clicked = column + 1;
    if (clicked == *m_lastSortColumn) {
        setSort(m_sortKey, m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        *m_lastSortColumn = clicked;
        setSort(column, m_sortOrder);
    }
}

int AddressListView::compareText(const QString& a, const QString& b) const
{
    const int c = m_collator.compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void AddressListView::applySort()
{
    // The header's own click handling may have moved its indicator: show ours.
    header()->setSortIndicator(m_sortKey, m_sortOrder);
    sortItems(m_sortKey, m_sortOrder);
}
