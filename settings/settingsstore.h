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

    // The stored text, or the table's default when the key is absent. Reading never creates a key.
    QString GetSettingValue(SettingKey key) const;
    // The stored text, or the given default when the key is absent.
    QString GetSettingValue(SettingKey key, const QString& defaultValue) const;
    bool HasSetting(SettingKey key) const;
    // Stores the text as it stands. False when it could not be written (the previous file is kept).
    bool SaveSettingValue(SettingKey key, const QString& value);
    // Integers are stored in plain decimal form.
    bool SaveSettingValue(SettingKey key, qint64 value);

    // Scrambled keys ("9455", "LoginPW", "Local4PUM", "VZ"): stored scrambled with a fresh seed,
    // handed out plain. Keys the table does not mark as scrambled pass through unchanged.
    // Without a default, an absent key gives the table's default ("807419" for "LoginPW").
    QString GetPlainSetting(SettingKey key) const;
    QString GetPlainSetting(SettingKey key, const QString& defaultValue) const;
    bool SavePlainSetting(SettingKey key, const QString& plainValue);

    SettingsBackend& backend() { return m_backend; }

private:
    SettingsBackend& m_backend;
    RandomSource& m_random;
};
