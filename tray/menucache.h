#pragma once
// The address menu's cached list ("Local4PUM") and its refresh before the program hides or ends.

#include <QString>

struct AppContext;
class AppShell;
class ServiceRequests;
class SettingsStore;

// Stores the first field of every non-empty payload line, joined by blanks, scrambled.
void StoreMenuCache(SettingsStore& settings, const QString& payload);
// The cached addresses, in payload order.
QString MenuCacheText(SettingsStore& settings);

// Fetches the list once more when an address page was visited and the connection allows it (the reply then
// stores it and, with exitFlag 1, ends the program); otherwise ends the program at once when exitFlag is 1.
void RefreshMenuCacheThen(AppContext& context, ServiceRequests& requests, AppShell& shell, int exitFlag);
