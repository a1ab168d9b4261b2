/*
 * Keeps settings in the public map and fails on demand: read trouble hides every value and refuses
 * writes, write trouble refuses writes only. Each refused write or removal is counted and kept as
 * the last write problem; a successful one clears it.
 */
#include "troubledsettingsbackend.h"

std::optional<QString> TroubledSettingsBackend::Read(const QString& key)
{
    if (readTrouble)
        return std::nullopt;
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

bool TroubledSettingsBackend::Write(const QString& key, const QString& value)
{
    m_lastWriteProblem = readTrouble ? readTrouble : writeTrouble;
    if (m_lastWriteProblem) {
        ++refusedWrites;
        return false;
    }
    values.insert(key, value);
    writes.append(key);
    return true;
}

bool TroubledSettingsBackend::Remove(const QString& key)
{
    m_lastWriteProblem = readTrouble ? readTrouble : writeTrouble;
    if (m_lastWriteProblem) {
        ++refusedWrites;
        return false;
    }
    values.remove(key);
    writes.append(QStringLiteral("-") + key);
    return true;
}
