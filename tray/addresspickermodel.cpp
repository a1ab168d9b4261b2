#include "tray/addresspickermodel.h"

#include "addresses/addresslistmodel.h"
#include "addresses/expiryreminders.h"
#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "settings/settingsstore.h"
#include "tray/addressmenu.h"

#include <QHash>

AddressPickerModel::AddressPickerModel(const SettingsStore& settings, QObject* parent)
    : QAbstractTableModel(parent), m_settings(settings)
{
}

bool AddressPickerModel::Refresh()
{
    const QString list = StoredMenuCache(m_settings);
    const QString dates = m_settings.GetSettingValue(SettingKey::Local4Exp, QString());
    const QString notes = m_settings.GetSettingValue(SettingKey::VZ, QString());
    if (m_read && list == m_storedList && dates == m_storedDates && notes == m_storedNotes)
        return false;

    // The menu's own rule for order and captions, so picker and menu never disagree.
    const AddressMenuModel menu = BuildAddressMenuModel(MenuCacheAddresses(list), AddressMenuMode::Flat);
    QHash<QString, QString> expiryOf;
    for (const ExpiryEntry& entry : StoredExpiryDates(m_settings))
        expiryOf.insert(entry.address.toLower(), entry.expiry.toString(QStringLiteral("dd.MM.yy")));
    const QHash<QString, QString> noteOf = PurposeNoteMap(LoadPurposes(m_settings));

    beginResetModel();
    m_rows.clear();
    m_rows.reserve(size_t(menu.items.size()));
    for (const AddressMenuItem& item : menu.items) {
        if (item.kind != AddressMenuItemKind::Address)
            continue;
        m_rows.push_back({item.caption, expiryOf.value(item.caption), noteOf.value(item.caption.toCaseFolded())});
    }
    m_storedList = list;
    m_storedDates = dates;
    m_storedNotes = notes;
    m_read = true;
    endResetModel();
    return true;
}

QString AddressPickerModel::Address(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].address : QString();
}

QString AddressPickerModel::Expiry(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].expiry : QString();
}

QString AddressPickerModel::Note(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].note : QString();
}

int AddressPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int AddressPickerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AddressPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    if (role == AddressListModel::AddressRole)
        return row.address;
    if (role == AddressListModel::ExpiryRole)
        return row.expiry;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case AddressColumn:
        return row.address;
    case ExpiryColumn:
        return row.expiry;
    case NoteColumn:
        return row.note;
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
