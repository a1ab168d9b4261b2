#pragma once
// The address menu's cached list ("Local4PUM"): the addresses of the last list reply, kept so the menu and
// the address picker can be built without asking the service; beside it the expiry dates of that reply
// ("Local4Exp"), and the purpose notes ("VZ") the picker shows next to each address.
//
// The program holds one MenuCache, shared by the menu and the picker: the stored texts are read and
// unscrambled once per run (when first asked for, or when the program loads them ahead of need) and parsed
// again only when a stored text is no longer the one the copy was made from. A new list reply makes the copy
// from the reply itself, while the files are written as before.

#include <QHash>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class SettingsStore;

// The cached addresses: the text (addresses separated by blanks) and its addresses as views into it, in the
// order of SortedAddressEntries.
struct CachedAddressList
{
    QString text;
    std::vector<QStringView> entries;
};

// Texts found by an address key (see AppendAddressKey): views into the stored text; the keys are views into
// it too, or into a text of keys of their own for the addresses that are not their own key.
struct CachedLookup
{
    QString text;
    QString keys;
    QHash<QStringView, QStringView> found;

    QStringView Find(QStringView key) const { return found.value(key); }
};

// The parsed cache, never changed once made: a reader may keep it as long as it shows its rows. A part that
// did not change is shared with the copy before.
struct MenuCacheCopy
{
    std::shared_ptr<const CachedAddressList> list;
    // Address in lower case -> "DD.MM.YY": lines "address;DD.MM.YY" (the reminders' rule, StoredExpiryDates):
    // a line without a valid date counts for nothing, and of two lines for one address the later one counts.
    std::shared_ptr<const CachedLookup> expiry;
    // Case-folded address -> purpose note: entries "address TAB note" joined by CR (PurposeNoteMap's rule):
    // the note ends at the next TAB, and the first entry of an address counts.
    std::shared_ptr<const CachedLookup> notes;

    const std::vector<QStringView>& Entries() const { return list->entries; }
};

class MenuCache
{
public:
    explicit MenuCache(SettingsStore& settings);
    MenuCache(const MenuCache&) = delete;
    MenuCache& operator=(const MenuCache&) = delete;

    // Stores a list reply as StoreMenuCache does (a file is not written again when its text is unchanged)
    // and makes the copy's list and dates from the reply.
    void Store(const QString& payload);
    // The copy of the stored texts; a part whose stored text is not the one it was made from (at the first
    // call, or after a write that did not come through Store, such as a new purpose note) is read and parsed
    // now. The same object while nothing changed.
    std::shared_ptr<const MenuCacheCopy> Current();

private:
    SettingsStore& m_settings;
    std::shared_ptr<const MenuCacheCopy> m_copy;
    // The Stored (scrambled) texts the copy stands for. Kept, so that a stored text that is still the same
    // shared text is known unchanged without comparing it.
    QString m_storedList;
    QString m_storedDates;
    QString m_storedNotes;
};

// An address as a key of CachedLookup: in lower case (fold false), or case-folded (fold true). For ASCII
// both are one pass without a new string; anything else goes through the full Unicode rules.
void AppendAddressKey(QString& keys, QStringView address, bool fold);

// The text stored for a list reply: the first field of every non-empty line, joined by blanks, as a
// scrambled text reads back.
QString MenuCacheText(const QString& payload);

// Stores the addresses of a list reply scrambled, and the expiry dates of the payload for the reminders
// ("Local4Exp"). A MenuCache over the same store sees the change at its next Current().
void StoreMenuCache(SettingsStore& settings, const QString& payload);
