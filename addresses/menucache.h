#pragma once
// The address menu's cached list ("Local4PUM"): the addresses of the last list reply, kept so the menu can
// be built without asking the service.

#include <QString>

class SettingsStore;

// Stores the first field of every non-empty payload line, joined by blanks, scrambled; and the expiry dates
// of the payload for the reminders ("Local4Exp").
void StoreMenuCache(SettingsStore& settings, const QString& payload);

// The cached list as stored: cheap to read and to compare, so a reader can tell whether it changed since it
// last looked before paying for MenuCacheAddresses.
QString StoredMenuCache(const SettingsStore& settings);
// The addresses, separated by blanks, of a text StoredMenuCache gave; empty for a missing or empty cache.
QString MenuCacheAddresses(const QString& stored);
