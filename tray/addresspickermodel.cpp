#include "tray/addresspickermodel.h"

#include "addresses/addresslistmodel.h"
#include "addresses/expiryreminders.h"
#include "addresses/menucache.h"
#include "settings/settingsstore.h"
#include "tray/addressmenu.h"

#include <QStringTokenizer>

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kTab = u'\t';

bool IsAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Whether an address is its own key: ASCII without capitals, as nearly every address is.
bool IsOwnKey(QStringView address)
{
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z'))
            return false;
    }
    return true;
}

// An address as a key: in lower case, or case-folded. For ASCII both are the same one pass, without a new
// string; anything else goes through the full Unicode rules.
void AppendKey(QString& keys, QStringView address, bool fold)
{
    if (!IsAscii(address)) {
        keys += fold ? address.toString().toCaseFolded() : address.toString().toLower();
        return;
    }
    const qsizetype at = keys.size();
    keys.resize(at + address.size());
    char16_t* out = reinterpret_cast<char16_t*>(keys.data()) + at;
    for (qsizetype i = 0; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
}

// An address found in a stored text and its key: the address itself, or a place in a text of keys made
// for the addresses that are not their own.
struct KeyedText
{
    QStringView address;
    qsizetype keyAt; // -1: the address is its own key
    qsizetype keyLength;
    QStringView text;
};

KeyedText MakeKeyed(QString& keys, QStringView address, bool fold, QStringView text)
{
    if (IsOwnKey(address))
        return {address, -1, 0, text};
    const qsizetype at = keys.size();
    AppendKey(keys, address, fold);
    return {address, at, keys.size() - at, text};
}

// The key of an entry, once the keys text is complete and its views stay valid.
QStringView KeyOf(const KeyedText& entry, QStringView keys)
{
    return entry.keyAt < 0 ? entry.address : keys.sliced(entry.keyAt, entry.keyLength);
}

// The part of a line up to the separator, or the whole line.
QStringView FieldUpTo(QStringView line, char16_t separator)
{
    const qsizetype at = line.indexOf(separator);
    return at < 0 ? line : line.first(at);
}

} // namespace

AddressPickerModel::AddressPickerModel(const SettingsStore& settings, QObject* parent)
    : QAbstractTableModel(parent), m_settings(settings)
{
}

bool AddressPickerModel::Refresh()
{
    const QString list = StoredMenuCache(m_settings);
    const QString dates = m_settings.GetSettingValue(SettingKey::ExpiryDates, QString());
    const QString notes = m_settings.GetSettingValue(SettingKey::PurposeNotes, QString());
    if (m_read && list == m_storedList && dates == m_storedDates && notes == m_storedNotes)
        return false;

    beginResetModel();
    m_rows.clear();
    // The menu's own rule for order and captions, so picker and menu never disagree.
    m_list = MenuCacheAddresses(list);
    m_rows = SortedAddressEntries(m_list);
    ReadDates(m_settings.GetPlainSetting(SettingKey::ExpiryDates, QString()));
    ReadNotes(m_settings.GetPlainSetting(SettingKey::PurposeNotes, QString()));
    m_storedList = list;
    m_storedDates = dates;
    m_storedNotes = notes;
    m_read = true;
    endResetModel();
    return true;
}

void AddressPickerModel::ReadDates(const QString& plain)
{
    // Lines "address;DD.MM.YY" (the reminders' rule, StoredExpiryDates): a line without a valid date counts
    // for nothing, and of two lines for one address the later one counts.
    m_dates = plain;
    m_expiryOf = {};
    std::vector<KeyedText> entries;
    for (const QStringView line : QStringTokenizer(m_dates, kLineFeed, Qt::SkipEmptyParts)) {
        const QStringView address = FieldUpTo(line, u';');
        if (address.size() == line.size())
            continue;
        const QStringView date = FieldUpTo(line.sliced(address.size() + 1), u';');
        if (ParseExpiryDate(date))
            entries.push_back(MakeKeyed(m_expiryOf.keys, address, false, date.trimmed()));
    }
    m_expiryOf.found.reserve(qsizetype(entries.size()));
    for (const KeyedText& entry : entries)
        m_expiryOf.found.insert(KeyOf(entry, m_expiryOf.keys), entry.text);
}

void AddressPickerModel::ReadNotes(const QString& plain)
{
    // Entries "address TAB note" joined by CR (PurposeNoteMap's rule): the note ends at the next TAB, and
    // the first entry of an address counts.
    m_notes = plain;
    m_noteOf = {};
    std::vector<KeyedText> entries;
    for (const QStringView entry : QStringTokenizer(m_notes, kCarriageReturn)) {
        const QStringView address = FieldUpTo(entry, kTab);
        if (address.size() != entry.size())
            entries.push_back(
                MakeKeyed(m_noteOf.keys, address, true, FieldUpTo(entry.sliced(address.size() + 1), kTab)));
    }
    m_noteOf.found.reserve(qsizetype(entries.size()));
    for (const KeyedText& entry : entries) {
        const QStringView key = KeyOf(entry, m_noteOf.keys);
        if (!m_noteOf.found.contains(key))
            m_noteOf.found.insert(key, entry.text);
    }
}

QString AddressPickerModel::Address(int row) const
{
    return row >= 0 && row < RowCount() ? AddressMenuCaption(m_rows[size_t(row)]) : QString();
}

QString AddressPickerModel::Expiry(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const QString address = Address(row);
    return m_expiryOf.found.value(QStringView(address)).toString();
}

QString AddressPickerModel::Note(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const QString address = Address(row);
    QString key;
    AppendKey(key, address, true);
    return m_noteOf.found.value(QStringView(key)).toString();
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
