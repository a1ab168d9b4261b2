#include "settings/valuefiles.h"

ValueFiles::ValueFiles(FileSystem& files, const QString& cacheFolder, const QString& dataFolder)
    : m_cache(files, cacheFolder,
              {{settingKeyName(SettingKey::Local4PUM), QStringLiteral("menu-cache")},
               {settingKeyName(SettingKey::Local4Exp), QStringLiteral("expiry-dates")}}),
      m_data(files, dataFolder, {{settingKeyName(SettingKey::VZ), QStringLiteral("purpose-notes")}})
{
}

SettingsStore::Routes ValueFiles::Routes()
{
    return {{SettingKey::Local4PUM, &m_cache}, {SettingKey::Local4Exp, &m_cache}, {SettingKey::VZ, &m_data}};
}
