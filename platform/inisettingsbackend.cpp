// Placeholder implementation; replaced by the full module.
#include "platform/inisettingsbackend.h"

#include <QDir>

IniSettingsBackend::IniSettingsBackend(const QString& filePath) : m_filePath(filePath) {}
IniSettingsBackend::~IniSettingsBackend() = default;
QString IniSettingsBackend::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Orvikon Software/Tarnpost.conf");
}
std::optional<QString> IniSettingsBackend::read(const QString&) { return std::nullopt; }
bool IniSettingsBackend::write(const QString&, const QString&) { return true; }
QString IniSettingsBackend::takeOpenProblem() { return {}; }
