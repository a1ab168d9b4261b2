#include "settings/settingsstore.h"

#include "settings/scramble.h"

namespace {

QString tableDefault(SettingKey key)
{
    return QString::fromUtf8(settingKeyInfo(key).defaultValue);
}

} // namespace

SettingsStore::SettingsStore(SettingsBackend& backend, RandomSource& random) : m_backend(backend), m_random(random) {}

SettingsStore::~SettingsStore()
{
    m_problemHandler = nullptr;
    if (!m_pending.isEmpty())
        SavePendingValues();
}

std::optional<QString> SettingsStore::stored(SettingKey key) const
{
    const QString name = settingKeyName(key);
    for (const auto& [pendingKey, value] : m_pending) {
        if (pendingKey == name)
            return value;
    }
    std::optional<QString> value = m_backend.read(name);
    if (const auto problem = m_backend.readProblem())
        report(*problem);
    return value;
}

QString SettingsStore::GetSettingValue(SettingKey key) const
{
    return GetSettingValue(key, tableDefault(key));
}

QString SettingsStore::GetSettingValue(SettingKey key, const QString& defaultValue) const
{
    return stored(key).value_or(defaultValue);
}

bool SettingsStore::HasSetting(SettingKey key) const
{
    return stored(key).has_value();
}

bool SettingsStore::SaveSettingValue(SettingKey key, const QString& value)
{
    return Change(key, value);
}

bool SettingsStore::RemoveSetting(SettingKey key)
{
    return Change(key, std::nullopt);
}

bool SettingsStore::Change(SettingKey key, const std::optional<QString>& value)
{
    const QString name = settingKeyName(key);
    // The new value takes the place of one still waiting for the same key, and waits itself until written.
    bool replaced = false;
    for (auto& [pendingKey, pendingValue] : m_pending) {
        if (pendingKey == name) {
            pendingValue = value;
            replaced = true;
        }
    }
    if (!replaced)
        m_pending.append({name, value});
    SavePendingValues();
    for (const auto& pending : std::as_const(m_pending)) {
        if (pending.first == name)
            return false;
    }
    return true;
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
    const auto value = stored(key);
    if (!value)
        return defaultValue;
    return settingKeyInfo(key).scrambled ? UnscrambleText(*value) : *value;
}

bool SettingsStore::SavePlainSetting(SettingKey key, const QString& plainValue)
{
    if (!settingKeyInfo(key).scrambled)
        return SaveSettingValue(key, plainValue);
    return SaveSettingValue(key, ScrambleText(plainValue, true, m_random));
}

void SettingsStore::setProblemHandler(ProblemHandler handler)
{
    m_problemHandler = std::move(handler);
}

bool SettingsStore::SavePendingValues()
{
    // Oldest first; the first refusal ends the round, the rest is tried with the next change.
    while (!m_pending.isEmpty()) {
        const auto& [key, value] = m_pending.constFirst();
        if (!(value ? m_backend.write(key, *value) : m_backend.remove(key))) {
            report(m_backend.writeProblem().value_or(SettingsProblem{SettingsProblem::Access::Write, {}, {}}));
            return false;
        }
        m_pending.removeFirst();
    }
    // Everything is on disk again: a later trouble is news to the user.
    m_told = false;
    return true;
}

void SettingsStore::report(const SettingsProblem& problem) const
{
    if (m_told || !m_problemHandler)
        return;
    m_told = true;
    m_problemHandler(problem);
}
