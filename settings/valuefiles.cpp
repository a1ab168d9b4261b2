#include "settings/valuefiles.h"

ValueFiles::ValueFiles(FileSystem& files, const QString& cacheFolder, const QString& dataFolder)
    : m_cache(files, cacheFolder,
              {{SettingKeyName(SettingKey::MenuCache), QStringLiteral("menu-cache")},
               {SettingKeyName(SettingKey::ExpiryDates), QStringLiteral("expiry-dates")}}),
      m_data(files, dataFolder, {{SettingKeyName(SettingKey::PurposeNotes), QStringLiteral("purpose-notes")}})
{
}

SettingsStore::Routes ValueFiles::Routes()
{
    return {
        {SettingKey::MenuCache, &m_cache}, {SettingKey::ExpiryDates, &m_cache}, {SettingKey::PurposeNotes, &m_data}};
}
