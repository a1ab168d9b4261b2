#include "addresses/addressfiltermodel.h"

#include "addresses/addresslistmodel.h"
#include "addresses/purposestore.h"

AddressFilterModel::AddressFilterModel(const SettingsStore& settings, QObject* parent)
    : QSortFilterProxyModel(parent), m_settings(settings)
{
    setDynamicSortFilter(false);
}

void AddressFilterModel::setSourceModel(QAbstractItemModel* source)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Before the proxy's own handlers run: rows of the new fill are matched against the notes of now.
    if (source)
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &AddressFilterModel::ReadNotes);
    ReadNotes();
    QSortFilterProxyModel::setSourceModel(source);
    // After the proxy's handlers: the counts are those of the changed rows. Hidden rows come and go
    // without a signal of the proxy, so the model's own signals are followed.
    if (source) {
        connect(source, &QAbstractItemModel::modelReset, this, &AddressFilterModel::countChanged);
        connect(source, &QAbstractItemModel::rowsInserted, this, &AddressFilterModel::countChanged);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &AddressFilterModel::countChanged);
    }
    emit countChanged();
}

void AddressFilterModel::SetText(const QString& typed)
{
    const QString needle = FilterNeedle(typed);
    m_typed = typed;
    if (needle == m_needle)
        return;
    m_needle = needle;
    m_matcher.setPattern(needle);
    invalidateRowsFilter();
    emit countChanged();
}

int AddressFilterModel::TotalCount() const
{
    return sourceModel() ? sourceModel()->rowCount() : 0;
}

bool AddressFilterModel::IsShown(int modelRow) const
{
    return sourceModel() && mapFromSource(sourceModel()->index(modelRow, 0)).isValid();
}

bool AddressFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_needle.isEmpty())
        return true;
    const QString address =
        sourceModel()->index(sourceRow, 0, sourceParent).data(AddressListModel::AddressRole).toString();
    return m_matcher.indexIn(FoldedRow(address)) >= 0;
}

void AddressFilterModel::ReadNotes()
{
    m_notes = PurposeNoteMap(LoadPurposes(m_settings));
    m_folded.clear();
}

const QString& AddressFilterModel::FoldedRow(const QString& address) const
{
    auto it = m_folded.constFind(address);
    if (it == m_folded.constEnd())
        it = m_folded.insert(address, FoldForFilter(address) + QChar(10) +
                                          FoldForFilter(m_notes.value(address.toCaseFolded())));
    return *it;
}

MarkedRows CountMarkedRows(const AddressListModel& model, const AddressFilterModel* filter)
{
    MarkedRows rows;
    for (int row = 0; row < model.RowCount(); ++row) {
        if (!model.IsChecked(row))
            continue;
        ++rows.marked;
        if (filter && !filter->IsShown(row))
            ++rows.hidden;
    }
    return rows;
}
