#include "tray/addresspickermodel.h"

#include "addresses/addressfilter.h"
#include "addresses/addresslistmodel.h"
#include "tray/addressmenu.h"

namespace {

constexpr char16_t kLineFeed = u'\n';

bool IsAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

AddressPickerModel::AddressPickerModel(MenuCache& cache, QObject* parent) : QAbstractTableModel(parent), m_cache(cache)
{
}

bool AddressPickerModel::Refresh()
{
    std::shared_ptr<const MenuCacheCopy> copy = m_cache.Current();
    if (copy == m_copy && m_fresh.isEmpty())
        return false;
    beginResetModel();
    m_fresh.clear();
    // The menu's own order, from the copy the menu shares, so picker and menu never disagree.
    m_copy = std::move(copy);
    m_rows = &m_copy->Entries();
    endResetModel();
    return true;
}

void AddressPickerModel::SetFreshAddress(const QString& address)
{
    beginResetModel();
    m_copy = m_cache.Current();
    m_rows = &m_copy->Entries();
    m_fresh = address;
    endResetModel();
}

void AddressPickerModel::AppendSearchTexts(QString& text, std::vector<qsizetype>& rowEnds) const
{
    if (!m_copy)
        return;
    QString key;
    if (!m_fresh.isEmpty()) {
        AppendSearchText(text, m_fresh, key);
        rowEnds.push_back(text.size());
    }
    // What the filter makes of a row on its own: the folded caption (AddressRole), LF, the folded note found
    // under the case-folded caption, LF. An ASCII entry is its caption, its key and, folded, its search text
    // in lower case: one lowering serves all three.
    text.reserve(text.size() + m_copy->list->text.size() + m_copy->notes->text.size() + 2 * RowCount());
    rowEnds.reserve(rowEnds.size() + m_rows->size());
    for (const QStringView entry : *m_rows) {
        AppendSearchText(text, entry, key);
        rowEnds.push_back(text.size());
    }
}

void AddressPickerModel::AppendSearchText(QString& text, QStringView entry, QString& key) const
{
    key.resize(0);
    if (IsAscii(entry)) {
        AppendAddressKey(key, entry, true);
        AppendFoldedForFilter(text, key);
    } else {
        const QString caption = AddressMenuCaption(entry);
        AppendFoldedForFilter(text, caption);
        AppendAddressKey(key, caption, true);
    }
    text += kLineFeed;
    AppendFoldedForFilter(text, m_copy->notes->Find(key));
    text += kLineFeed;
}

QString AddressPickerModel::Address(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    if (row < FreshRows())
        return AddressMenuCaption(m_fresh);
    return AddressMenuCaption((*m_rows)[size_t(row - FreshRows())]);
}

QString AddressPickerModel::Expiry(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    return m_copy->expiry->Find(Address(row)).toString();
}

QString AddressPickerModel::Note(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    QString key;
    AppendAddressKey(key, Address(row), true);
    return m_copy->notes->Find(key).toString();
}

QModelIndex AddressPickerModel::index(int row, int column, const QModelIndex& parent) const
{
    // Asked for every row when a view lays the rows out: no calls back into the model.
    const bool inside = row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount && !parent.isValid();
    return inside ? createIndex(row, column) : QModelIndex();
}

int AddressPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int AddressPickerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags AddressPickerModel::flags(const QModelIndex& index) const
{
    // A flat list: the view need not ask for children row by row.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant AddressPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    const int row = index.row();
    if (role == AddressListModel::AddressRole)
        return Address(row);
    if (role == AddressListModel::ExpiryRole)
        return Expiry(row);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case AddressColumn:
        return Address(row);
    case ExpiryColumn:
        return Expiry(row);
    case NoteColumn:
        return Note(row);
    default:
        return {};
    }
}

QVariant AddressPickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case AddressColumn:
        return QStringLiteral("Adresse");
    case ExpiryColumn:
        return QStringLiteral("Verfällt");
    case NoteColumn:
        return QStringLiteral("Verwendungszweck");
    default:
        return {};
    }
}
