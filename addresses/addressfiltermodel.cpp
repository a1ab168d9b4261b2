/*
 * Sits between an AddressListModel and its view as a flat proxy that leaves out rows not matching
 * the typed text. m_shown lists the shown source rows in ascending order, and m_proxyRow maps each
 * source row back; RebuildProxyRows keeps the two in step after every change. A keystroke goes
 * through SetText to EvaluateAll, which searches one concatenated folded text. That text is built
 * again only after rows change, either by the RowTexts callback or row by row through the
 * FoldedRow cache. Source resets, insertions, removals and sorts are passed on as the matching
 * proxy signals, with persistent indexes carried over each layout change.
 */
#include "addresses/addressfiltermodel.h"

#include "addresses/addresslistmodel.h"
#include "addresses/purposestore.h"

#include <QStringMatcher>

#include <algorithm>

namespace {

// Ends each row in the folded text. Folded texts hold none, so no match spans two rows or address and note.
constexpr char16_t RowEnd = u'\n';

} // namespace

AddressFilterModel::AddressFilterModel(const SettingsStore& settings, QObject* parent)
    : QAbstractProxyModel(parent), m_settings(settings)
{
}

void AddressFilterModel::setSourceModel(QAbstractItemModel* source)
{
    // The reset begins before the old source is dropped, and the OnReset call at the end closes
    // it, so a view never sees the proxy half switched.
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &AddressFilterModel::OnAboutToBeReset);
        connect(source, &QAbstractItemModel::modelReset, this, &AddressFilterModel::OnReset);
        connect(source, &QAbstractItemModel::dataChanged, this, &AddressFilterModel::OnDataChanged);
        // Header changes pass straight through, because headerData answers from the source.
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        connect(source, &QAbstractItemModel::rowsInserted, this, &AddressFilterModel::OnRowsInserted);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &AddressFilterModel::OnRowsAboutToBeRemoved);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &AddressFilterModel::OnRowsRemoved);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &AddressFilterModel::OnLayoutAboutToBeChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &AddressFilterModel::OnLayoutChanged);
    }
    OnReset();
}

void AddressFilterModel::SetRowTexts(RowTexts rowTexts)
{
    m_rowTexts = std::move(rowTexts);
    // This only marks the text stale; the callback is asked for the text on the next search, not
    // now.
    m_textStale = true;
}

void AddressFilterModel::SetText(const QString& typed)
{
    m_typed = typed;
    const QString needle = FilterNeedle(typed);
    // Texts that differ only in case or in blanks at the ends fold to the same needle and cause no
    // layout change, though m_typed still records what was typed.
    if (needle == m_needle)
        return;
    m_needle = needle;
    BeginLayoutChange();
    EvaluateAll();
    EndLayoutChange();
    emit CountChanged();
}

bool AddressFilterModel::IsShown(int modelRow) const
{
    // Rows outside the source's range count as hidden, as do rows mapped to -1.
    return modelRow >= 0 && modelRow < int(m_proxyRow.size()) && m_proxyRow[size_t(modelRow)] >= 0;
}

QModelIndex AddressFilterModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!m_source || !proxyIndex.isValid() || proxyIndex.row() >= int(m_shown.size()))
        return {};
    // m_shown holds source rows, so proxy row 2 with m_shown {0, 4, 7} maps to source row 7 in the
    // same column.
    return m_source->index(m_shown[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex AddressFilterModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || !IsShown(sourceIndex.row()))
        return {};
    return createIndex(m_proxyRow[size_t(sourceIndex.row())], sourceIndex.column());
}

QModelIndex AddressFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= int(m_shown.size()) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex AddressFilterModel::parent(const QModelIndex&) const
{
    return {};
}

int AddressFilterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int AddressFilterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

Qt::ItemFlags AddressFilterModel::flags(const QModelIndex& index) const
{
    // The lists are flat: a tree view over them need not look for children row by row.
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? m_source->flags(source) | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool AddressFilterModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_shown.empty();
}

QVariant AddressFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The columns are the model's, whatever rows are shown.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

void AddressFilterModel::OnAboutToBeReset()
{
    // The matching endResetModel comes in OnReset, after the rows are evaluated again.
    beginResetModel();
}

void AddressFilterModel::OnReset()
{
    // A fill: the notes may have grown since the last one (an address created meanwhile). They are read
    // when a search first needs them, not with every fill: most fills see no search.
    m_notesStale = true;
    m_textStale = true;
    EvaluateAll();
    // This endResetModel also closes the reset begun in setSourceModel, which calls OnReset
    // directly.
    endResetModel();
    emit CountChanged();
}

void AddressFilterModel::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    // Ticks: the rows shown in the range are one block here, as the order is the model's.
    const auto lo = std::lower_bound(m_shown.begin(), m_shown.end(), topLeft.row());
    const auto hi = std::upper_bound(m_shown.begin(), m_shown.end(), bottomRight.row());
    if (lo == hi)
        return;
    // The proxy range runs from lo's position to the one before hi; with m_shown {1, 3, 6} and
    // source rows 2 to 6, that is proxy rows 1 to 2.
    emit dataChanged(index(int(lo - m_shown.begin()), topLeft.column()),
                     index(int(hi - m_shown.begin()) - 1, bottomRight.column()), roles);
}

void AddressFilterModel::OnRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    std::vector<int> added;
    // Notes are read only when a needle needs them; with no needle every new row is shown without
    // any folding.
    if (!m_needle.isEmpty())
        ReadNotesIfStale();
    for (int row = first; row <= last; ++row) {
        if (m_needle.isEmpty() || Matches(SourceAddress(row)))
            added.push_back(row);
    }
    // New rows go in before the first shown row at or after first, and that row and every row
    // after it move down by count. Inserting two matching rows at 3 into {1, 4} gives {1, 3, 4,
    // 6}.
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), first);
    const int position = int(at - m_shown.begin());
    if (!added.empty())
        beginInsertRows({}, position, position + int(added.size()) - 1);
    for (auto it = at; it != m_shown.end(); ++it)
        *it += count;
    m_shown.insert(m_shown.begin() + position, added.begin(), added.end());
    RebuildProxyRows();
    // The concatenated text no longer fits the rows, so it is made again on the next EvaluateAll.
    m_textStale = true;
    if (!added.empty())
        endInsertRows();
    emit CountChanged();
}

void AddressFilterModel::OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    // These are cleared first, so a removal that touches no shown row leaves OnRowsRemoved with no
    // removal to end.
    m_removeFirst = m_removeLast = -1;
    if (parent.isValid())
        return;
    const auto lo = std::lower_bound(m_shown.begin(), m_shown.end(), first);
    const auto hi = std::upper_bound(m_shown.begin(), m_shown.end(), last);
    if (lo == hi)
        return;
    // The range is kept for OnRowsRemoved, which must call endRemoveRows only when beginRemoveRows
    // was called here.
    m_removeFirst = int(lo - m_shown.begin());
    m_removeLast = int(hi - m_shown.begin()) - 1;
    beginRemoveRows({}, m_removeFirst, m_removeLast);
}

void AddressFilterModel::OnRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // m_shown still holds the old source rows, so the bounds are the same as before the removal.
    // Removing rows 2 to 3 from {1, 2, 5} erases 2 and moves 5 up by 2, leaving {1, 3}.
    const auto lo = std::lower_bound(m_shown.begin(), m_shown.end(), first);
    const auto hi = std::upper_bound(m_shown.begin(), m_shown.end(), last);
    const auto rest = m_shown.erase(lo, hi);
    for (auto it = rest; it != m_shown.end(); ++it)
        *it -= count;
    RebuildProxyRows();
    m_textStale = true;
    if (m_removeFirst >= 0)
        endRemoveRows();
    m_removeFirst = m_removeLast = -1;
    emit CountChanged();
}

void AddressFilterModel::OnLayoutAboutToBeChanged()
{
    // The persistent indexes are read before the source reorders, while mapToSource still sees the
    // old order.
    BeginLayoutChange();
}

void AddressFilterModel::OnLayoutChanged()
{
    // A sort: the same rows in another order.
    m_textStale = true;
    // m_shown holds row numbers in the old order, so the shown set is found again from the new
    // order.
    EvaluateAll();
    EndLayoutChange();
}

void AddressFilterModel::ReadNotesIfStale()
{
    if (!m_notesStale)
        return;
    // The cache of folded rows is cleared along with the notes, because each cached entry includes
    // a note.
    m_notes = PurposeNoteMap(LoadPurposes(m_settings));
    m_folded.clear();
    m_notesStale = false;
}

bool AddressFilterModel::Matches(const QString& address) const
{
    return FoldedRow(address).contains(m_needle);
}

const QString& AddressFilterModel::FoldedRow(const QString& address) const
{
    auto it = m_folded.constFind(address);
    if (it == m_folded.constEnd())
        it = m_folded.insert(address,
                             FoldForFilter(address) + RowEnd + FoldForFilter(m_notes.value(address.toCaseFolded())));
    return *it;
}

QString AddressFilterModel::SourceAddress(int sourceRow) const
{
    // AddressRole is read from column 0, so the match is on the address whatever the columns
    // display.
    return m_source->index(sourceRow, 0).data(AddressListModel::AddressRole).toString();
}

void AddressFilterModel::EvaluateAll()
{
    const int rows = m_source ? m_source->rowCount() : 0;
    m_shown.clear();
    // Without a needle every source row is shown, m_shown being 0 to rows-1, and the text is left
    // as it is.
    if (m_needle.isEmpty()) {
        m_shown.resize(size_t(rows));
        for (int row = 0; row < rows; ++row)
            m_shown[size_t(row)] = row;
        RebuildProxyRows();
        return;
    }
    // When a RowTexts callback is set, it builds the text, and the row-by-row path below then
    // finds the text fresh and is skipped.
    if (m_textStale && m_rowTexts) {
        m_text.clear();
        m_rowEnds.clear();
        m_rowTexts(m_text, m_rowEnds);
        m_textStale = false;
    }
    if (m_textStale) {
        ReadNotesIfStale();
        m_text.clear();
        m_rowEnds.clear();
        // m_rowEnds[i] is the offset just past row i's closing LF. For rows "ab" and "c" without
        // notes, the text is "ab\n\nc\n\n" and the ends are 4 and 7.
        m_rowEnds.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            m_text += FoldedRow(SourceAddress(row));
            m_text += RowEnd;
            m_rowEnds.push_back(m_text.size());
        }
        m_textStale = false;
    }
    // Hits come in row order: walk forward to the row of each one, take it, and go on at the next row.
    const QStringMatcher matcher(m_needle, Qt::CaseSensitive);
    const QStringView text(m_text);
    size_t row = 0;
    qsizetype from = 0;
    while (row < m_rowEnds.size()) {
        const qsizetype at = matcher.indexIn(text, from);
        if (at < 0)
            break;
        // A hit belongs to the first row whose end lies past it. No hit crosses into the next row,
        // because folding turned every LF in the needle into a blank.
        while (m_rowEnds[row] <= at)
            ++row;
        m_shown.push_back(int(row));
        // The search resumes at the next row's start, so a row with several hits is taken only
        // once and m_shown stays ascending.
        from = m_rowEnds[row];
        ++row;
    }
    RebuildProxyRows();
}

void AddressFilterModel::RebuildProxyRows()
{
    // The map is sized to the source's rows, all -1, and then each shown row writes its proxy
    // position; TotalCount reads this size.
    m_proxyRow.assign(size_t(m_source ? m_source->rowCount() : 0), -1);
    for (size_t i = 0; i < m_shown.size(); ++i)
        m_proxyRow[size_t(m_shown[i])] = int(i);
}

void AddressFilterModel::BeginLayoutChange()
{
    emit layoutAboutToBeChanged();
    // The proxy indexes and their source indexes are saved before the shown rows change, so
    // EndLayoutChange can move each index to its new proxy row.
    m_layoutProxy = persistentIndexList();
    m_layoutSource.clear();
    for (const QModelIndex& proxy : std::as_const(m_layoutProxy))
        m_layoutSource.append(QPersistentModelIndex(mapToSource(proxy)));
}

void AddressFilterModel::EndLayoutChange()
{
    QModelIndexList now;
    now.reserve(m_layoutSource.size());
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSource))
        now.append(mapFromSource(source));
    changePersistentIndexList(m_layoutProxy, now);
    m_layoutProxy.clear();
    m_layoutSource.clear();
    emit layoutChanged();
}

MarkedRows CountMarkedRows(const AddressListModel& model, const AddressFilterModel* filter)
{
    MarkedRows rows;
    // Every model row is counted, not only the shown ones; with a null filter nothing counts as
    // hidden.
    for (int row = 0; row < model.RowCount(); ++row) {
        if (!model.IsChecked(row))
            continue;
        ++rows.marked;
        if (filter && !filter->IsShown(row))
            ++rows.hidden;
    }
    return rows;
}
