#pragma once
// Purpose notes of created addresses, kept in the setting "VZ": entries "address TAB note" joined by CR,
// scrambled. Entries are only added or overwritten, never removed. The service never sees them.

#include <QHash>
#include <QString>
#include <QStringList>

class SettingsStore;

// CR, LF and TAB become blanks; then each pair of blanks becomes one blank in one pass.
QString CleanPurposeText(const QString& text);
// The entries as stored: "VZ" unscrambled and split at CR; nothing stored gives no entries.
QStringList LoadPurposes(const SettingsStore& settings);
// The index of the first entry that starts with the address and TAB, letter case ignored; -1 when none.
qsizetype FindPurposeEntry(const QStringList& entries, const QString& address);
// The note of the address (possibly empty), or "(Für <address> wurde kein Verwendungszweck angegeben)".
QString PurposeText(const QStringList& entries, const QString& address);
// Every note by its address, case-folded, for looking up many at once; the first entry of an address counts,
// as for FindPurposeEntry.
QHash<QString, QString> PurposeNoteMap(const QStringList& entries);
// Stores the note under the address (letter case ignored); an existing entry keeps its place.
// False when the file of the notes could not be written: the note then waits in memory for the store's next
// save (see SettingsStore), and the caller tells the user (PurposeNotStoredText).
bool StorePurpose(SettingsStore& settings, const QString& address, const QString& note);
// What the user is told when a note could not be written.
QString PurposeNotStoredText(const QString& address);

// The notes as the window reads them on every row click: the stored text is read each time (a note
// stored by reply handling shows at once), but unscrambled again only when it changed.
class PurposeNotes
{
public:
    explicit PurposeNotes(const SettingsStore& settings) : m_settings(settings) {}

    QString PurposeText(const QString& address);
    const QStringList& Entries();

private:
    const SettingsStore& m_settings;
    QString m_stored;
    bool m_loaded = false;
    QStringList m_entries;
};
