#pragma once
// The settings kept in files of their own rather than in the settings file, so that a change of an option
// rewrites only the small settings file: the address menu's cached list ("Local4PUM") and the expiry dates of
// the last list ("Local4Exp") in the cache folder, as the next list makes them again; the purpose notes
// ("VZ"), the user's own data, in the data folder. The files hold the scrambled text as the settings file
// held it.

#include "platform/filevaluebackend.h"
#include "settings/settingsstore.h"

class ValueFiles
{
public:
    // Folders as FileValueBackend::cacheFolder() and dataFolder() give them for the running program.
    ValueFiles(FileSystem& files, const QString& cacheFolder, const QString& dataFolder);
    ValueFiles(const ValueFiles&) = delete;
    ValueFiles& operator=(const ValueFiles&) = delete;

    // For the store's constructor: each key with the backend of its file. The store must go before this.
    SettingsStore::Routes Routes();

    FileValueBackend& Cache() { return m_cache; }
    FileValueBackend& Data() { return m_data; }

private:
    FileValueBackend m_cache;
    FileValueBackend m_data;
};
