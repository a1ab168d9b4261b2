#include "settings/valuefiles.h"

ValueFiles::ValueFiles(FileSystem& files, const QString& cacheFolder, const QString& dataFolder)
    : m_cache(files, cacheFolder,
              {{settingKeyName(SettingKey::MenuCache), QStringLiteral("menu-cache")},
               {settingKeyName(SettingKey::ExpiryDates), QStringLiteral("expiry-dates")}}),
      m_data(files, dataFolder, {{settingKeyName(SettingKey::PurposeNotes), QStringLiteral("purpose-notes")}})
{
}

SettingsStore::Routes ValueFiles::Routes()
{
    return {{SettingKey::MenuCache, &m_cache}, {SettingKey::ExpiryDates, &m_cache}, {SettingKey::PurposeNotes, &m_data}};
}
