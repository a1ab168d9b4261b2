#pragma once
// The settings kept in files of their own rather than in the settings file, so that a change of an option
// rewrites only the small settings file: the address menu's cached list ("Local4PUM") and the expiry dates of
// the last list ("Local4Exp") in the cache folder, as the next list makes them again; the purpose notes
// ("VZ"), the user's own data, in the data folder. The files hold the scrambled text as the settings file
// held it.
//
// An earlier version kept all three in the settings file; the first start that finds one there moves it to
// its file. Where the file exists already (a run of this version before, a return to an earlier version and
// back), the cached list and the expiry dates in the file are the newer ones and win, as the next list makes
// them again anyway; the purpose notes, which nothing can make again, are merged per address.

#include "platform/filevaluebackend.h"
#include "settings/settingsstore.h"

// The notes of both places, "address TAB note" entries joined by CR: every entry of the notes file in its order,
// then those of the settings file for addresses (letter case ignored) the notes file holds none for.
QString MergePurposeNotes(const QString& fromSettingsFile, const QString& fromNotesFile);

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
