#pragma once
// A settings backend in memory whose file "cannot be read" or "cannot be written" on demand, as the INI
// backend reports it: an unreadable file gives no values and refuses every write.

#include "platform/settingsbackend.h"

#include <QMap>
#include <QStringList>

class TroubledSettingsBackend final : public SettingsBackend
{
public:
    QMap<QString, QString> values;
    QStringList writes; // keys written, in order; refused writes are not listed
    int refusedWrites = 0;
    std::optional<SettingsProblem> readTrouble;  // set: reads give nothing, writes are refused with it
    std::optional<SettingsProblem> writeTrouble; // set: writes are refused with it

    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& value) override;
    bool Remove(const QString& key) override;
    std::optional<SettingsProblem> ReadProblem() const override { return readTrouble; }
    std::optional<SettingsProblem> WriteProblem() const override { return m_lastWriteProblem; }

private:
    std::optional<SettingsProblem> m_lastWriteProblem;
};
