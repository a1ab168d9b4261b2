#include "settings/settingsstore.h"

#include "platform/settingsbackend.h"
#include "settings/scramble.h"

namespace {

QString tableDefault(SettingKey key)
{
    return QString::fromUtf8(settingKeyInfo(key).defaultValue);
}

} // namespace

SettingsStore::SettingsStore(SettingsBackend& backend, RandomSource& random) : m_backend(backend), m_random(random) {}

QString SettingsStore::GetSettingValue(SettingKey key) const
{
    return GetSettingValue(key, tableDefault(key));
}

QString SettingsStore::GetSettingValue(SettingKey key, const QString& defaultValue) const
{
    return m_backend.read(settingKeyName(key)).value_or(defaultValue);
}

bool SettingsStore::HasSetting(SettingKey key) const
{
    return m_backend.read(settingKeyName(key)).has_value();
}

bool SettingsStore::SaveSettingValue(SettingKey key, const QString& value)
{
    return m_backend.write(settingKeyName(key), value);
}

bool SettingsStore::SaveSettingValue(SettingKey key, qint64 value)
{
    return SaveSettingValue(key, QString::number(value));
}

QString SettingsStore::GetPlainSetting(SettingKey key) const
{
    return GetPlainSetting(key, tableDefault(key));
}

QString SettingsStore::GetPlainSetting(SettingKey key, const QString& defaultValue) const
{
    const auto stored = m_backend.read(settingKeyName(key));
    if (!stored)
        return defaultValue;
    return settingKeyInfo(key).scrambled ? UnscrambleText(*stored) : *stored;
}

bool SettingsStore::SavePlainSetting(SettingKey key, const QString& plainValue)
{
    if (!settingKeyInfo(key).scrambled)
        return SaveSettingValue(key, plainValue);
    return SaveSettingValue(key, ScrambleText(plainValue, true, m_random));
}
