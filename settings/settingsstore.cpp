#include "settings/settingsstore.h"

#include "platform/settingsbackend.h"
#include "settings/scramble.h"

SettingsStore::SettingsStore(SettingsBackend& backend, RandomSource& random) : m_backend(backend), m_random(random) {}

QString SettingsStore::GetSettingValue(SettingKey key) const
{
    return GetSettingValue(key, QString::fromUtf8(settingKeyInfo(key).defaultValue));
}

QString SettingsStore::GetSettingValue(SettingKey key, const QString& defaultValue) const
{
    return m_backend.read(settingKeyName(key)).value_or(defaultValue);
}

bool SettingsStore::HasSetting(SettingKey key) const
{
    return m_backend.read(settingKeyName(key)).has_value();
}

void SettingsStore::SaveSettingValue(SettingKey key, const QString& value)
{
    m_backend.write(settingKeyName(key), value);
}

void SettingsStore::SaveSettingValue(SettingKey key, qint64 value)
{
    SaveSettingValue(key, QString::number(value));
}

QString SettingsStore::GetPlainSetting(SettingKey key, const QString& defaultValue) const
{
    const auto stored = m_backend.read(settingKeyName(key));
    if (!stored)
        return defaultValue;
    return UnscrambleText(*stored);
}

void SettingsStore::SavePlainSetting(SettingKey key, const QString& plainValue)
{
    SaveSettingValue(key, ScrambleText(plainValue, true, m_random));
}
