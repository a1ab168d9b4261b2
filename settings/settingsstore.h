#pragma once
// The program's settings: application "Orvikon Software", section "Tarnpost". Every save goes to disk at
// once; there is no delete and no enumeration.

#include "settings/settingkeys.h"

#include <QString>

class SettingsBackend;
class RandomSource;

class SettingsStore
{
public:
    SettingsStore(SettingsBackend& backend, RandomSource& random);

    // The stored text, or the table's default when the key is absent.
    QString GetSettingValue(SettingKey key) const;
    // The stored text, or the given default when the key is absent.
    QString GetSettingValue(SettingKey key, const QString& defaultValue) const;
    bool HasSetting(SettingKey key) const;
    void SaveSettingValue(SettingKey key, const QString& value);
    void SaveSettingValue(SettingKey key, qint64 value);

    // Scrambled keys ("9455", "LoginPW", "Local4PUM", "VZ"): stored scrambled, handed out plain.
    QString GetPlainSetting(SettingKey key, const QString& defaultValue = {}) const;
    void SavePlainSetting(SettingKey key, const QString& plainValue);

    SettingsBackend& backend() { return m_backend; }

private:
    SettingsBackend& m_backend;
    RandomSource& m_random;
};
