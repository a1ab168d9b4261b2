/*
 * Turns the cached address text into the data of the tray's address menu. The text overload hands
 * the text to SortedAddressEntries, and every entry is then lowered into its caption. In flat mode
 * the captions go straight into the item list. In cascading mode all 27 heads are created in fixed
 * order, and the first letter of each caption picks the head whose submenu it joins. Each address
 * is numbered by its 1-based place in the sorted list, and both modes end the item list with a
 * separator and the open and cancel commands.
 */
#include "tray/addressmenu.h"

#include "platform/codepage.h"
#include "platform/textutil.h"

#include <vector>

namespace {

const QString OpenCaption = QStringLiteral("&Öffnen");
const QString CancelCaption = QStringLiteral("&Abbrechen");

void AppendCommands(QList<AddressMenuItem>& items)
{
    // The three commands are always appended last and carry no position, so DefaultItemIndex,
    // which is size minus 2, always lands on the open command.
    items.append({QStringLiteral("-"), std::nullopt, AddressMenuItemKind::Separator});
    items.append({OpenCaption, std::nullopt, AddressMenuItemKind::Open});
    items.append({CancelCaption, std::nullopt, AddressMenuItemKind::Cancel});
}

// The caption of an address: the text in lower case. Addresses are nearly always ASCII, which is lowered
// here in one pass into one new string; anything else goes through the full Unicode rules.
QString LowerCaption(QStringView entry)
{
    // The buffer is left uninitialized because every slot is written in the loop below. At the
    // first character at or above 0x80 the partial buffer is dropped and the whole entry is
    // lowered by toLower instead. For example, "Shop-5" becomes "shop-5" in the ASCII pass, since
    // only A to Z are shifted by 32.
    QString caption(entry.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(caption.data());
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const char16_t c = entry[i].unicode();
        if (c >= 0x80)
            return entry.toString().toLower();
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return caption;
}

} // namespace

QString AddressMenuHeadCaption(int group)
{
    // Any group out of range falls back to the digits head. Group 3 gives 'A' + 2, which is "&C",
    // and group 26 gives "&Z".
    if (group <= 0 || group >= kAddressMenuGroupCount)
        return QStringLiteral("&0-9");
    return QStringLiteral("&") + QChar(u'A' + (group - 1));
}

int AddressMenuGroup(const QString& caption)
{
    if (caption.isEmpty())
        return 0;
    // The first character is lowered before it is mapped, so "Shop" and "shop" share a group. For
    // "m…" the code is 'm', which gives 'm' - 'a' + 1 = 13. An umlaut maps outside a to z and goes
    // to group 0.
    const int code = CharToWindows1252(caption.front().toLower());
    return code >= 'a' && code <= 'z' ? code - 'a' + 1 : 0;
}

QStringList AddressMenuEntries(const QString& cacheText)
{
    // For example, " a  b " gives ["a", "b"], and a text of only blanks gives an empty list.
    return cacheText.split(u' ', Qt::SkipEmptyParts);
}

QString AddressMenuCaption(QStringView entry)
{
    return LowerCaption(entry);
}

AddressMenuModel BuildAddressMenuModel(const QString& cacheText, AddressMenuMode mode)
{
    return BuildAddressMenuModel(SortedAddressEntries(cacheText), mode);
}

AddressMenuModel BuildAddressMenuModel(const std::vector<QStringView>& entries, AddressMenuMode mode)
{
    AddressMenuModel model;
    model.mode = mode;
    if (mode == AddressMenuMode::Flat) {
        // The plus 3 makes room for the separator and the two commands appended at the end.
        model.items.reserve(entries.size() + 3);
        int position = 0;
        for (const QStringView entry : entries)
            model.items.append({LowerCaption(entry), ++position, AddressMenuItemKind::Address});
    } else {
        model.heads.reserve(kAddressMenuGroupCount);
        // All 27 heads are created even when empty, so a head is found by indexing with its group
        // number.
        for (int group = 0; group < kAddressMenuGroupCount; ++group)
            model.heads.append({AddressMenuHeadCaption(group), {}});
        int position = 0;
        for (const QStringView entry : entries) {
            QString caption = LowerCaption(entry);
            const int group = AddressMenuGroup(caption);
            // The position counter runs across all groups, so an address keeps its number from the
            // sorted list whichever head it lands under. With sorted entries "abc" and "1x", for
            // example, the numbers are 1 and 2 even though "1x" sits under "&0-9".
            model.heads[group].items.append({std::move(caption), ++position, AddressMenuItemKind::Address});
        }
    }
    // In cascading mode the item list holds only these three, because the addresses live in the
    // heads.
    AppendCommands(model.items);
    return model;
}
