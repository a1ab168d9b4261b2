#pragma once
// Purpose notes of created addresses, kept in the setting "VZ": entries "address TAB note" joined by CR,
// scrambled. Entries are only added or overwritten, never removed.

#include <QString>

class SettingsStore;

// CR, LF and TAB become blanks; then each pair of blanks becomes one blank in one pass.
QString CleanPurposeText(const QString& text);
// Stores the note under the address (letter case ignored); an existing entry keeps its place.
void StorePurpose(SettingsStore& settings, const QString& address, const QString& note);
