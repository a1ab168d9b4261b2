/*
 * A QTreeView over its own AddressListModel, with an optional proxy put between them by
 * SetFilterModel. Row numbers passed in and out are positions in the view, and ModelRow turns them
 * into model rows before every model call. The sort key and order live in the model. The view
 * handles header clicks, so that a second click on the same column reverses the order, and it
 * keeps the header's indicator in step. RowClicked is emitted for mouse clicks and keyboard moves.
 * A click whose release ticked a check box is not emitted: the model's dataChanged sets
 * m_boxToggled during that release.
 */
#include "addresses/widgets/addresslistview.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

AddressListView::AddressListView(bool withCheckBoxes, QWidget* parent)
    : QTreeView(parent), m_model(new AddressListModel(withCheckBoxes, this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own header sorting is left off: its click rule is not ours, and the model sorts itself.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setStretchLastSection(true);
    ShowSortIndicator();
    connect(header(), &QHeaderView::sectionClicked, this, &AddressListView::HeaderClicked);
    // The box is ticked during the release, before clicked is emitted, so the flag is already set
    // for a click that ticked.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !m_boxToggled)
            emit RowClicked(index.row());
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole))
                    m_boxToggled = true;
            });
}

void AddressListView::Fill(const QList<AddressRow>& rows)
{
    m_model->Fill(rows);
}

void AddressListView::ClearRows()
{
    m_model->Clear();
}

void AddressListView::AddRow(const QString& address, const QString& expiry)
{
    m_model->AppendRow(address, expiry);
}

void AddressListView::RemoveRow(int row)
{
    m_model->RemoveRow(ModelRow(row));
}

int AddressListView::RowCount() const
{
    // With a filter, only the rows it lets through are counted, matching the positions used
    // everywhere else.
    return m_filter ? m_filter->rowCount() : m_model->RowCount();
}

QString AddressListView::Address(int row) const
{
    return m_model->Address(ModelRow(row));
}

QString AddressListView::Expiry(int row) const
{
    return m_model->Expiry(ModelRow(row));
}

bool AddressListView::IsChecked(int row) const
{
    return m_model->IsChecked(ModelRow(row));
}

void AddressListView::SetChecked(int row, bool checked)
{
    m_model->SetChecked(ModelRow(row), checked);
}

void AddressListView::SelectRow(int row)
{
    clearSelection();
    // The selection is cleared first, so -1 or a row out of range leaves nothing selected.
    if (row < 0 || row >= RowCount())
        return;
    // model() is the filter when one is set, so row counts view positions.
    const QModelIndex cell = model()->index(row, 0);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell);
}

int AddressListView::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The selection mode is SingleSelection, so at most one row is ever selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AddressListView::SetSortingOn(bool on)
{
    m_model->SetSortingOn(on);
}

void AddressListView::SetSort(int key, Qt::SortOrder order)
{
    m_model->SetSort(key, order);
    ShowSortIndicator();
}

void AddressListView::ShareLastSortColumn(std::optional<int>* lastSortColumn)
{
    // The shared optional is read on every header click, so it must outlive this view; nullptr
    // goes back to the view's own.
    m_lastSortColumn = lastSortColumn ? lastSortColumn : &m_ownLastSortColumn;
}

void AddressListView::HeaderClicked(int column)
{
    // For example, a first click on column 0 sets the last column to 0 and sorts by 0 in the
    // current order. A second click on 0 reverses it. A click on 1 then sorts by expiry in that
    // reversed order.
    if (*m_lastSortColumn == column) {
        SetSort(SortKey(), SortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        *m_lastSortColumn = column;
        SetSort(column, SortOrder());
    }
}

void AddressListView::SetFilterModel(QAbstractProxyModel* filter)
{
    m_filter = filter;
    QItemSelectionModel* old = selectionModel();
    if (filter) {
        filter->setSourceModel(m_model);
        setModel(filter);
    } else {
        setModel(m_model);
    }
    // A new model brings a new selection model; the view leaves the old one to us.
    if (old != selectionModel())
        delete old;
}

void AddressListView::keyPressEvent(QKeyEvent* event)
{
    // The row before and after the base handling is compared, so keys that do not move the current
    // row pick nothing.
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    // Moving to another row with the keyboard picks it like a click.
    if (now.isValid() && now.row() != before.row())
        emit RowClicked(now.row());
}

void AddressListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The view ticks the box before it reports the click: a click that ticked is told apart by that.
    m_boxToggled = false;
    // The flag is cleared before the release, so a tick from an earlier release cannot hide this
    // click. It is cleared after as well, so it does not linger to the next click.
    QTreeView::mouseReleaseEvent(event);
    m_boxToggled = false;
}

int AddressListView::ModelRow(int viewRow) const
{
    if (!m_filter)
        return viewRow;
    // Without a filter the position is passed through unchecked. With one, an out-of-range
    // position gives -1.
    if (viewRow < 0 || viewRow >= m_filter->rowCount())
        return -1;
    return m_filter->mapToSource(m_filter->index(viewRow, 0)).row();
}

void AddressListView::ShowSortIndicator()
{
    // The header's own click handling may have moved its indicator: show ours.
    header()->setSortIndicator(SortKey(), SortOrder());
}
