#pragma once
// Settings kept in an INI file under the user's XDG config folder:
// $XDG_CONFIG_HOME/Orvikon Software/Tarnpost.conf, section [Tarnpost]. Readable by its owner only.

#include "platform/settingsbackend.h"

class IniSettingsBackend final : public SettingsBackend
{
public:
    explicit IniSettingsBackend(const QString& filePath);
    ~IniSettingsBackend() override;

    // $XDG_CONFIG_HOME (default ~/.config) + "/Orvikon Software/Tarnpost.conf".
    static QString defaultFilePath();

    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    QString takeOpenProblem() override;

    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QString m_openProblem;
};
