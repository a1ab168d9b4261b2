/*
 * Keeps the notes as a list of "address TAB note" entries in one setting, joined by CR. The free
 * functions load, search, map and store that list. Each store reads the whole list, replaces or
 * appends one entry and writes it all back. PurposeNotes holds the split list between reads and
 * splits it again only when the stored value has changed.
 */
#include "addresses/purposestore.h"

#include "platform/textutil.h"
#include "settings/settingsstore.h"

namespace {

const QChar TAB(9);
const QChar CR(13);

QStringList SplitEntries(const QString& plain)
{
    // QString::split on an empty string gives one empty entry; an empty setting must give none.
    return plain.isEmpty() ? QStringList() : plain.split(CR);
}

} // namespace

QString CleanPurposeText(const QString& text)
{
    QString cleaned = text;
    // CR and TAB separate entries and fields, so no note may keep them. The blank pairs are merged
    // in one pass: three blanks in a row become two, not one.
    cleaned.replace(CR, u' ').replace(QChar(10), u' ').replace(TAB, u' ');
    return cleaned.replace(QStringLiteral("  "), QStringLiteral(" "));
}

QStringList LoadPurposes(const SettingsStore& settings)
{
    return SplitEntries(settings.GetPlainSetting(SettingKey::PurposeNotes, QString()));
}

qsizetype FindPurposeEntry(const QStringList& entries, const QString& address)
{
    const QString key = address + TAB;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).startsWith(key, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString PurposeText(const QStringList& entries, const QString& address)
{
    const qsizetype i = FindPurposeEntry(entries, address);
    if (i < 0)
        return QStringLiteral("(Für ") + address + QStringLiteral(" wurde kein Verwendungszweck angegeben)");
    return GetField(entries.at(i), 2, QString(TAB));
}

QHash<QString, QString> PurposeNoteMap(const QStringList& entries)
{
    QHash<QString, QString> notes;
    notes.reserve(entries.size());
    for (const QString& entry : entries) {
        const qsizetype tab = entry.indexOf(TAB);
        if (tab < 0)
            continue;
        // Lookups must case-fold the address as well. The first entry of an address wins, as in
        // FindPurposeEntry.
        const QString key = entry.left(tab).toCaseFolded();
        if (!notes.contains(key))
            notes.insert(key, GetField(entry, 2, QString(TAB)));
    }
    return notes;
}

bool StorePurpose(SettingsStore& settings, const QString& address, const QString& note)
{
    QStringList entries = LoadPurposes(settings);
    const QString entry = address + TAB + CleanPurposeText(note);
    const qsizetype i = FindPurposeEntry(entries, address);
    if (i < 0)
        entries.append(entry);
    else
        entries[i] = entry;
    return settings.SavePlainSetting(SettingKey::PurposeNotes, entries.join(CR));
}

QString PurposeNotStoredText(const QString& address)
{
    return QStringLiteral("Der Verwendungszweck für ") + address +
           QStringLiteral(" konnte nicht gespeichert werden, weil die Datei der Verwendungszwecke nicht "
                          "beschrieben werden konnte.");
}

QString PurposeNotes::PurposeText(const QString& address)
{
    return ::PurposeText(Entries(), address);
}

const QStringList& PurposeNotes::Entries()
{
    const QString stored = m_settings.GetSettingValue(SettingKey::PurposeNotes, QString());
    // The raw stored value is compared on every call, which is cheap. The plain text is read and
    // split again only on the first call or after a change.
    if (!m_loaded || stored != m_stored) {
        m_stored = stored;
        m_entries = SplitEntries(m_settings.GetPlainSetting(SettingKey::PurposeNotes, QString()));
        m_loaded = true;
    }
    return m_entries;
}
