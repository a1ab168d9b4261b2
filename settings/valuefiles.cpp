/*
 * Keeps the cached lists and the purpose notes in files of their own and tells the settings store
 * where each one goes. ValueFiles holds two file backends, one for the cache folder and one for
 * the data folder, and hands the store a route per key. Only the purpose notes get a merge,
 * MergePurposeNotes, which joins the entries of both places by address.
 */
#include "settings/valuefiles.h"

#include <QSet>
#include <QStringList>

namespace {

const QChar TAB(9);
const QChar CR(13);

QStringList Entries(const QString& notes)
{
    // An empty text gives no entries at all rather than one empty entry.
    return notes.isEmpty() ? QStringList() : notes.split(CR);
}

// The address of an entry as the lookup compares it; an entry without a TAB is its own key.
QString AddressKey(const QString& entry)
{
    // indexOf gives -1 without a TAB, and left(-1) returns the whole text.
    return entry.left(entry.indexOf(TAB)).toCaseFolded();
}

} // namespace

QString MergePurposeNotes(const QString& fromSettingsFile, const QString& fromNotesFile)
{
    // Entries of the notes file are kept as they are, empty ones and duplicates included; only
    // those from the settings file are filtered.
    QStringList merged = Entries(fromNotesFile);
    QSet<QString> known;
    for (const QString& entry : merged)
        known.insert(AddressKey(entry));
    for (const QString& entry : Entries(fromSettingsFile)) {
        if (entry.isEmpty())
            continue;
        const QString key = AddressKey(entry);
        // First come wins: with notes "a@x TAB 1" and settings "A@X TAB 2 CR b@x TAB 3" the result
        // is "a@x TAB 1 CR b@x TAB 3". A second settings entry for the same address is dropped
        // too.
        if (known.contains(key))
            continue;
        known.insert(key);
        merged.append(entry);
    }
    return merged.join(CR);
}

// Each key name is mapped to a file name inside its backend's folder: the two cache keys share the
// cache folder, and the notes go to the data folder.
ValueFiles::ValueFiles(FileSystem& files, const QString& cacheFolder, const QString& dataFolder)
    : m_cache(files, cacheFolder,
              {{SettingKeyName(SettingKey::MenuCache), QStringLiteral("menu-cache")},
               {SettingKeyName(SettingKey::ExpiryDates), QStringLiteral("expiry-dates")}}),
      m_data(files, dataFolder, {{SettingKeyName(SettingKey::PurposeNotes), QStringLiteral("purpose-notes")}})
{
}

SettingsStore::Routes ValueFiles::Routes()
{
    // The routes point at the members, so this ValueFiles must outlive the store that uses them.
    return {{SettingKey::MenuCache, &m_cache},
            {SettingKey::ExpiryDates, &m_cache},
            {SettingKey::PurposeNotes, &m_data, MergePurposeNotes}};
}
