#pragma once
// The address menu's cached list ("Local4PUM"): the addresses of the last list reply, kept so the menu can
// be built without asking the service.

#include <QString>

class SettingsStore;

// Stores the first field of every non-empty payload line, joined by blanks, scrambled; and the expiry dates
// of the payload for the reminders ("Local4Exp").
void StoreMenuCache(SettingsStore& settings, const QString& payload);
