#pragma once
// The address menu as data: from the cached address list and the menu mode, the items with their captions
// and tags, the letter heads of the cascading menu and the default item. No widgets, so every rule of the
// menu is testable on its own; AddressMenuWidget turns this into QMenus.

#include "addresses/addressorder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

enum class AddressMenuMode
{
    Flat,
    Cascading, // grouped by initial under the heads "&0-9", "&A" ... "&Z"
};

enum class AddressMenuItemKind
{
    Address,
    Separator,
    Open,   // "&Öffnen", the default item
    Cancel, // "&Abbrechen"
};

struct AddressMenuItem
{
    QString caption; // an address in lower case, "-" for the separator, or the command's text
    // An address's 1-based position in the sorted list; the separator and the commands have none.
    std::optional<int> position;
    AddressMenuItemKind kind = AddressMenuItemKind::Address;

    bool operator==(const AddressMenuItem&) const = default;
};

// One letter head of the cascading menu and the addresses of its submenu; shown only when it has some.
struct AddressMenuHead
{
    QString caption;
    QList<AddressMenuItem> items;

    bool IsVisible() const { return !items.isEmpty(); }
};

struct AddressMenuModel
{
    AddressMenuMode mode = AddressMenuMode::Flat;
    // Flat: the addresses, then the separator, "&Öffnen" and "&Abbrechen". Cascading: only those three,
    // which follow the heads.
    QList<AddressMenuItem> items;
    // Cascading: all 27 heads in their fixed order, visible or not. Flat: none.
    QList<AddressMenuHead> heads;

    // The position of "&Öffnen" in items.
    qsizetype DefaultItemIndex() const { return items.size() - 2; }
};

constexpr int kAddressMenuGroupCount = 27;

// "&0-9" for group 0, "&A" ... "&Z" for groups 1 ... 26.
QString AddressMenuHeadCaption(int group);

// The group of a menu caption: 1 ... 26 when its first character, in lower case, is the Windows-1252 letter
// a ... z, otherwise 0 ("&0-9": digits, punctuation, umlauts and every other character). One decision for
// the head and the submenu, so an address always lands in exactly one place.
int AddressMenuGroup(const QString& caption);

// The cached text split at blanks. Empty entries (two blanks in a row, blanks at the ends) are left out:
// they stand for no address.
QStringList AddressMenuEntries(const QString& cacheText);

// The caption of an entry: the entry in lower case.
QString AddressMenuCaption(QStringView entry);

// The whole menu for one press.
AddressMenuModel BuildAddressMenuModel(const QString& cacheText, AddressMenuMode mode);
// The same from the cached entries sorted already (SortedAddressEntries).
AddressMenuModel BuildAddressMenuModel(const std::vector<QStringView>& sortedEntries, AddressMenuMode mode);
